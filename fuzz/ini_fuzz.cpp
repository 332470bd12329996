// For any file: loading never crashes or hangs, and what a load gives, once saved, loads again
// to the same values.
#include "core/IniFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class TSilentBoxes : public IMessageBoxes {
public:
    void Show(const TMessage&) override {}
};

// On /dev/shm where there is one: every save syncs to disk, and there that costs nothing.
// Never destroyed, so that the clean-up at exit can still name it.
const std::string& ProgramDir()
{
    static const std::string* const dir = [] {
        std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        pattern += "/kadrix-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] { std::filesystem::remove_all(ProgramDir()); });
        return new std::string(pattern);
    }();
    return *dir;
}

struct TLoaded {
    TAppState State;
    TRecentParameters Recent;
};

TLoaded Load()
{
    TLoaded loaded;
    loaded.State.ProgramDir = ProgramDir();
    TSilentBoxes boxes;
    LoadIniFile(loaded.State, loaded.Recent, boxes);
    return loaded;
}

bool Same(const TLoaded& a, const TLoaded& b)
{
    const TAppState& s = a.State;
    const TAppState& t = b.State;
    const TRecentParameters& r = a.Recent;
    const TRecentParameters& q = b.Recent;
    return s.PlayerPath == t.PlayerPath && s.MovieDir == t.MovieDir &&
           s.CacheSize == t.CacheSize && s.SaveRecent == t.SaveRecent &&
           s.IniUsable == t.IniUsable && r.Video == q.Video && r.Subtitle == q.Subtitle &&
           r.Extra == q.Extra && r.Url == q.Url && r.Fullscreen == q.Fullscreen &&
           r.OnTop == q.OnTop && r.Deinterlace == q.Deinterlace;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string ini = ProgramDir() + "/kadrix.ini";
    std::ofstream(ini, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    TLoaded first = Load();
    // Past the largest size read, the file is left alone, unread.
    if (size > kMaxIniBytes) {
        if (first.State.IniUsable)
            std::abort();
        return 0;
    }
    if (!first.State.IniUsable)
        std::abort();
    SaveIniFile(first.State, first.Recent);
    const TLoaded second = Load();
    if (!Same(first, second)) {
        std::fprintf(stderr, "a saved load did not load back the same\n");
        std::abort();
    }
    return 0;
}
