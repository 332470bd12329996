// Runs the settings file code on a program folder and prints what it saw, so that a test can
// run it as an unprivileged user: file permissions mean nothing to root.
//   ini_probe location <programDir>
//   ini_probe loadsave <programDir> <cache size to save> [<file size limit for the save> [killed]]
// With "killed" a write past the limit kills the probe (SIGXFSZ), as a kill during the save would.
#include "core/IniFile.h"

#include <csignal>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

class TPrintedBoxes : public IMessageBoxes {
public:
    void Show(const TMessage& m) override
    {
        std::printf("Message=%s|%s|%s|%s\n", m.Owner == TMessageOwner::MainWindow ? "main" : "none",
                    m.Caption.c_str(), m.Text.c_str(),
                    m.Icon == TMessageIcon::Warning ? "warning" : "none");
    }
};

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "location") {
        const TIniLocation location = IniFileLocation(args[1]);
        std::printf("Path=%s\nPortable=%d\n", location.Path.c_str(), location.Portable ? 1 : 0);
        return 0;
    }
    if (args.size() >= 3 && args.size() <= 5 && args[0] == "loadsave") {
        TAppState state;
        TRecentParameters recent;
        TPrintedBoxes boxes;
        state.ProgramDir = args[1];
        LoadIniFile(state, recent, boxes);
        std::printf("PlayerPath=%s\nMovieDir=%s\nCacheSize=%d\nSaveRecent=%d\nIniUsable=%d\n",
                    state.PlayerPath.c_str(), state.MovieDir.c_str(), state.CacheSize,
                    state.SaveRecent, state.IniUsable ? 1 : 0);
        state.CacheSize = std::stoi(args[2]);
        if (args.size() >= 4) {
            // Past the limit a write comes up short, and with SIGXFSZ ignored the next one fails.
            std::signal(SIGXFSZ, args.size() == 5 && args[4] == "killed" ? SIG_DFL : SIG_IGN);
            const rlimit limit{std::stoul(args[3]), RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // What the close would tell the user, as the load's boxes are printed.
        if (const std::optional<TMessage> message = SaveIniFile(state, recent))
            boxes.Show(*message);
        return 0;
    }
    std::fprintf(stderr, "usage: ini_probe location <dir> | loadsave <dir> <cache> [<limit> [killed]]\n");
    return 2;
}
