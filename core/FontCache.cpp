#include "FontCache.h"

// Only for the types of the functions looked up at run time: kadrix does not link fontconfig,
// so that a start that does not ask it loads neither it nor freetype, expat, png and brotli
// behind it.
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string_view>

#include <dlfcn.h>
#include <link.h>

namespace {

// The few fontconfig functions kadrix uses, from the library loaded at run time.
struct TFontconfig {
    decltype(&FcConfigGetCurrent) ConfigGetCurrent = nullptr;
    decltype(&FcNameParse) NameParse = nullptr;
    decltype(&FcConfigSubstitute) ConfigSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) DefaultSubstitute = nullptr;
    decltype(&FcFontMatch) FontMatch = nullptr;
    decltype(&FcPatternGetString) PatternGetString = nullptr;
    decltype(&FcPatternDestroy) PatternDestroy = nullptr;
    decltype(&FcConfigGetConfigFiles) ConfigGetConfigFiles = nullptr;
    decltype(&FcConfigGetConfigDirs) ConfigGetConfigDirs = nullptr;
    decltype(&FcConfigGetFontDirs) ConfigGetFontDirs = nullptr;
    decltype(&FcConfigGetCacheDirs) ConfigGetCacheDirs = nullptr;
    decltype(&FcStrListNext) StrListNext = nullptr;
    decltype(&FcStrListDone) StrListDone = nullptr;

    bool Load(void* library)
    {
        return Find(library, "FcConfigGetCurrent", ConfigGetCurrent) && Find(library, "FcNameParse", NameParse)
            && Find(library, "FcConfigSubstitute", ConfigSubstitute)
            && Find(library, "FcDefaultSubstitute", DefaultSubstitute) && Find(library, "FcFontMatch", FontMatch)
            && Find(library, "FcPatternGetString", PatternGetString)
            && Find(library, "FcPatternDestroy", PatternDestroy)
            && Find(library, "FcConfigGetConfigFiles", ConfigGetConfigFiles)
            && Find(library, "FcConfigGetConfigDirs", ConfigGetConfigDirs)
            && Find(library, "FcConfigGetFontDirs", ConfigGetFontDirs)
            && Find(library, "FcConfigGetCacheDirs", ConfigGetCacheDirs)
            && Find(library, "FcStrListNext", StrListNext) && Find(library, "FcStrListDone", StrListDone);
    }

    template <typename Function>
    static bool Find(void* library, const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(dlsym(library, name));
        return function != nullptr;
    }

    void AddAll(std::vector<std::string>& to, FcStrList* list) const
    {
        if (!list)
            return;
        while (const FcChar8* item = StrListNext(list))
            to.emplace_back(reinterpret_cast<const char*>(item));
        StrListDone(list);
    }
};

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Configuration files fontconfig looks for but does not list while they are absent: the main
// file wherever FONTCONFIG_FILE and FONTCONFIG_PATH put it, and the user's own. Creating one
// changes the answer.
void AddUnlisted(std::vector<std::string>& to)
{
    const std::string file = Environment("FONTCONFIG_FILE"), home = Environment("HOME");
    if (file.starts_with('/')) {
        to.push_back(file);
    } else {
        const std::string search = Environment("FONTCONFIG_PATH") + ":/etc/fonts";
        for (std::string_view rest = search; !rest.empty();) {
            const std::size_t colon = rest.find(':');
            if (const std::string_view folder = rest.substr(0, colon); !folder.empty())
                to.push_back(std::string(folder) + "/" + (file.empty() ? "fonts.conf" : file));
            rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        }
    }
    std::vector<std::string> configHomes;
    if (const std::string xdg = Environment("XDG_CONFIG_HOME"); !xdg.empty())
        configHomes.push_back(xdg);
    if (!home.empty()) {
        configHomes.push_back(home + "/.config");
        to.push_back(home + "/.fonts.conf");
        to.push_back(home + "/.fonts.conf.d");
    }
    for (const std::string& configHome : configHomes) {
        to.push_back(configHome + "/fontconfig/fonts.conf");
        to.push_back(configHome + "/fontconfig/conf.d");
    }
}

} // namespace

std::optional<TFontMatch> LiveFontMatch(const std::string& family, const char* libraryName)
{
    void* library = dlopen(libraryName, RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return std::nullopt;
    TFontconfig fc;
    if (!fc.Load(library)) {
        dlclose(library);
        return std::nullopt;
    }
    // Kept loaded: the configuration made here is the process's own, and the window toolkit
    // finds it ready if it uses fontconfig later.
    TFontMatch found;
    FcConfig* config = fc.ConfigGetCurrent();
    if (FcPattern* pattern = fc.NameParse(reinterpret_cast<const FcChar8*>(family.c_str()))) {
        fc.ConfigSubstitute(config, pattern, FcMatchPattern);
        fc.DefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = fc.FontMatch(config, pattern, &result)) {
            FcChar8* name = nullptr;
            if (fc.PatternGetString(match, FC_FILE, 0, &name) == FcResultMatch && name)
                found.File = reinterpret_cast<const char*>(name);
            fc.PatternDestroy(match);
        }
        fc.PatternDestroy(pattern);
    }
    // The font folders come with every folder below them that fontconfig found, so a font
    // added to a subfolder changes a recorded folder.
    if (config) {
        fc.AddAll(found.Inputs, fc.ConfigGetConfigFiles(config));
        fc.AddAll(found.Inputs, fc.ConfigGetConfigDirs(config));
        fc.AddAll(found.Inputs, fc.ConfigGetFontDirs(config));
        fc.AddAll(found.Inputs, fc.ConfigGetCacheDirs(config));
    }
    AddUnlisted(found.Inputs);
    // The library itself, and what the loader would find under its name next time.
    if (link_map* map = nullptr; dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        found.Inputs.emplace_back(map->l_name);
    found.Inputs.emplace_back("/etc/ld.so.cache");
    return found;
}
