#include "os/FontCache.h"

#include "os/Os.h"

// Only for the types of the functions looked up at run time: kadrix does not link fontconfig,
// so that a start that finds its answer cached loads neither it nor freetype, expat, png and
// brotli behind it.
#include <fontconfig/fontconfig.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another version's file, whatever it holds, reads as a miss: raise it when a line changes
// its meaning.
constexpr std::string_view kVersionLine = "kadrix subtitle font cache 2";

// A file changed in the same tick of its file system's clock as our look at it can change
// again without a new time (FAT counts in 2 seconds, others in timer ticks), so an input that
// changed this close to the check, or after it, is not trusted.
constexpr time_t kSettleSeconds = 2;

// A cache file is a few kilobytes; anything far larger was not written by us.
constexpr std::size_t kMaxCacheBytes = 1 << 20;

// The environment fontconfig 2.14 reads (the names in its library, and LANG, where its default
// language comes from last), and what the loader finds the library by. FC_DEBUG only prints,
// but whoever sets it wants to see a live match.
constexpr const char* kEnvironment[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FONTCONFIG_USE_MMAP",
    "FC_LANG", "LC_ALL", "LC_CTYPE", "LANG",
    "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS",
    "FC_DEBUG", "FC_DBG_MATCH_FILTER", "SOURCE_DATE_EPOCH",
    "LD_LIBRARY_PATH", "LD_PRELOAD",
};

// Paths and values may hold any byte but NUL; each record is one line.
std::string Escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> Unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
        } else if (i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == 'n')) {
            out += text[++i] == 'n' ? '\n' : '\\';
        } else {
            return std::nullopt;
        }
    }
    return out;
}

bool Before(const timespec& a, const timespec& b)
{
    return std::pair(a.tv_sec, a.tv_nsec) < std::pair(b.tv_sec, b.tv_nsec);
}

// The name fontconfig knows this program by: the last part of /proc/self/exe.
std::string ProgramName()
{
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe);
    std::string_view program(exe, length > 0 ? static_cast<std::size_t>(length) : 0);
    if (const std::size_t slash = program.rfind('/'); slash != std::string_view::npos)
        program.remove_prefix(slash + 1);
    return std::string(program);
}

// What the answer depends on besides files: the family asked for, the user, the program's
// name (fontconfig's rules may test it, and it takes it from /proc/self/exe) and the
// environment.
std::vector<std::string> Context(const std::string& family)
{
    std::vector<std::string> lines;
    lines.push_back("family " + Escaped(family));
    lines.push_back("uid " + std::to_string(getuid()));
    lines.push_back("program " + Escaped(ProgramName()));
    for (const char* name : kEnvironment) {
        const char* value = std::getenv(name);
        lines.push_back(value ? "env " + std::string(name) + '=' + Escaped(value) : "unset " + std::string(name));
    }
    return lines;
}

// One file or folder as one line: what it is and its times, or that nothing is there.
struct TRecord {
    std::string Line;
    bool Present = false;
    timespec Changed {}; // its content or its status, whichever changed last
};

TRecord Describe(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return {"none " + Escaped(path)};
    // The status time catches what keeps the modification time: a copy with its times kept,
    // a rename, a change of permissions.
    const auto number = [](auto value) { return std::to_string(value) + ' '; };
    std::string line = "stat " + number(st.st_dev) + number(st.st_ino) + number(st.st_mode) + number(st.st_size)
        + number(st.st_mtim.tv_sec) + number(st.st_mtim.tv_nsec) + number(st.st_ctim.tv_sec)
        + number(st.st_ctim.tv_nsec) + Escaped(path);
    return {std::move(line), true, Before(st.st_mtim, st.st_ctim) ? st.st_ctim : st.st_mtim};
}

// The path a record names: after "none", or after "stat" and its eight numbers.
std::optional<std::string> RecordPath(std::string_view line)
{
    int fields = 0;
    if (line.starts_with("none "))
        fields = 1;
    else if (line.starts_with("stat "))
        fields = 9;
    if (fields == 0)
        return std::nullopt;
    for (int i = 0; i < fields; ++i) {
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        line.remove_prefix(space + 1);
    }
    return Unescaped(line);
}

std::optional<timespec> CheckedTime(std::string_view line)
{
    if (!line.starts_with("checked "))
        return std::nullopt;
    line.remove_prefix(8);
    const char* const end = line.data() + line.size();
    timespec time {};
    auto [seconds, error] = std::from_chars(line.data(), end, time.tv_sec);
    if (error != std::errc() || seconds == end || *seconds != ' ')
        return std::nullopt;
    auto [nanoseconds, error2] = std::from_chars(seconds + 1, end, time.tv_nsec);
    if (error2 != std::errc() || nanoseconds != end || time.tv_nsec < 0 || time.tv_nsec > 999'999'999)
        return std::nullopt;
    return time;
}

std::string FolderOf(const std::string& file)
{
    const std::size_t slash = file.rfind('/');
    return slash == 0 ? "/" : file.substr(0, slash);
}

// The cache names the file the player is handed as its font, so one that another user could
// have written is not taken: it and its folder must be ours, and no one else may write them.
bool OursAlone(const struct stat& st)
{
    return st.st_uid == geteuid() && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

bool FolderOursAlone(const std::string& folder)
{
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && OursAlone(st);
}

// The cache's bytes where the cache can be trusted. Opened without waiting and without following
// a link: anything but a file of ours at its name is a miss.
std::optional<std::string> ReadTrusted(const std::string& cacheFile)
{
    if (cacheFile.find('/') == std::string::npos || !FolderOursAlone(FolderOf(cacheFile)))
        return std::nullopt;
    const int fd = open(cacheFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> bytes;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && OursAlone(st) && st.st_size <= static_cast<off_t>(kMaxCacheBytes)) {
        bytes.emplace();
        char buffer[16384];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || bytes->size() + static_cast<std::size_t>(n) > kMaxCacheBytes) {
                bytes.reset();
                break;
            }
            bytes->append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return bytes;
}

// The cached font, while the cache is ours, whole, of this version and context, and every input
// is as recorded and had settled when it was recorded.
std::optional<TFoundFont> ReadCache(const std::string& cacheFile, const std::string& family, timespec now)
{
    const std::optional<std::string> bytes = ReadTrusted(cacheFile);
    if (!bytes)
        return std::nullopt;
    std::vector<std::string_view> lines;
    for (std::string_view rest = *bytes; !rest.empty();) {
        const std::size_t newline = rest.find('\n');
        if (newline == std::string_view::npos)
            return std::nullopt; // cut short in its last line
        lines.push_back(rest.substr(0, newline));
        rest.remove_prefix(newline + 1);
    }
    const std::vector<std::string> context = Context(family);
    const std::size_t first = 4 + context.size();
    // Only the last line says the file was written to its end.
    if (lines.size() < first + 1 || lines[0] != kVersionLine || lines.back() != "end"
        || !lines[2].starts_with("font ") || !lines[3].starts_with("face "))
        return std::nullopt;
    const std::optional<timespec> checked = CheckedTime(lines[1]);
    std::optional<std::string> file = Unescaped(lines[2].substr(5));
    std::optional<std::string> face = Unescaped(lines[3].substr(5));
    if (!checked || !file || !face)
        return std::nullopt;
    for (std::size_t i = 0; i < context.size(); ++i)
        if (lines[4 + i] != context[i])
            return std::nullopt;
    // A clock set back since the check makes the recorded times look older than they are.
    const timespec trusted = Before(now, *checked) ? now : *checked;
    const timespec settled {trusted.tv_sec - kSettleSeconds, trusted.tv_nsec};
    for (std::size_t i = first; i + 1 < lines.size(); ++i) {
        const std::optional<std::string> path = RecordPath(lines[i]);
        if (!path)
            return std::nullopt;
        const TRecord record = Describe(*path);
        if (record.Line != lines[i] || (record.Present && Before(settled, record.Changed)))
            return std::nullopt;
    }
    return TFoundFont {std::move(*file), std::move(*face)};
}

// Any failure only leaves the next start to ask fontconfig again.
void WriteCache(const std::string& cacheFile, const std::string& family, const TFontMatch& match, timespec now)
{
    if (cacheFile.find('/') == std::string::npos)
        return;
    // Made before the inputs are described: making it changes its parent, which may be one. Made
    // for us alone, whatever the umask, or it would not be trusted.
    const std::string folder = FolderOf(cacheFile);
    std::error_code error;
    std::filesystem::create_directories(FolderOf(folder), error);
    mkdir(folder.c_str(), 0700);
    // Nothing is written where another user could swap the cache, nor over what is no file of
    // ours (a pipe, a device, a link): those stay as they are, and every start asks fontconfig.
    struct stat st {};
    if (!FolderOursAlone(folder)
        || (lstat(cacheFile.c_str(), &st) == 0 && !(S_ISREG(st.st_mode) && OursAlone(st))))
        return;

    std::string text(kVersionLine);
    text += "\nchecked " + std::to_string(now.tv_sec) + ' ' + std::to_string(now.tv_nsec) + '\n';
    text += "font " + Escaped(match.File) + '\n';
    // A family without a file names no font the player could be handed.
    text += "face " + Escaped(match.File.empty() ? std::string() : match.Family) + '\n';
    for (const std::string& line : Context(family))
        text += line + '\n';
    std::unordered_set<std::string> seen;
    const auto record = [&](const std::string& path) {
        if (path.empty() || !seen.insert(path).second)
            return false;
        const TRecord described = Describe(path);
        text += described.Line + '\n';
        return described.Present;
    };
    std::vector<std::string> inputs = match.Inputs;
    if (!match.File.empty())
        inputs.push_back(match.File);
    for (const std::string& input : inputs)
        // The folder holding an input changes when a file is added beside it (a new file in
        // conf.d, a local.conf an include looks for); an absent input's own line already
        // changes when it appears.
        if (record(input))
            if (const std::size_t end = input.rfind('/'); end != std::string::npos)
                record(end == 0 ? "/" : input.substr(0, end));
    text += "end\n";

    // Never rewritten where it is: a reader that found a part could take it for a whole cache.
    // Its lines name the user's files and environment, so only the user reads it.
    ReplaceWholeFile(cacheFile, text, TNewFileAccess::OwnerOnly);
}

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
            if (fc.PatternGetString(match, FC_FILE, 0, &name) == FcResultMatch && name) {
                found.File = reinterpret_cast<const char*>(name);
                // A font may carry its family's name in several languages; the match puts the
                // one of the language asked for first.
                if (fc.PatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
                    found.Family = reinterpret_cast<const char*>(name);
            }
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

std::string FontCachePath()
{
    std::string folder = Environment("XDG_CACHE_HOME");
    if (!folder.starts_with('/')) {
        const std::string home = Environment("HOME");
        if (!home.starts_with('/'))
            return {};
        folder = home + "/.cache";
    }
    // One file per program: fontconfig's rules may test the program's name, and two programs
    // sharing one file would keep replacing each other's answer.
    return folder + "/kadrix/subtitle-font-" + ProgramName();
}

TFoundFont CachedFont(const std::string& cacheFile, const std::string& family, const TLiveFontMatch& live,
    timespec now)
{
    if (!cacheFile.empty())
        if (std::optional<TFoundFont> cached = ReadCache(cacheFile, family, now))
            return *cached;
    const std::optional<TFontMatch> match = live(family);
    if (!match)
        return {};
    if (!cacheFile.empty())
        WriteCache(cacheFile, family, *match, now);
    return {match->File, match->File.empty() ? std::string() : match->Family};
}
