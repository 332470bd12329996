// The first half of kadrix: no toolkit. It reads the settings, starts the player when the
// command line names a video, and only then loads the windows from kadrix-qt.so.
#include "core/AppState.h"
#include "core/Launcher.h"
#include "core/Startup.h"
#include "firststage/Display.h"
#include "firststage/Module.h"
#include "os/Os.h"
#include "qt/Windows.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

// Beside the program in the build tree; installed, in the library folder, found from where the
// program is, so a moved install still finds its own.
std::vector<std::filesystem::path> ModuleCandidates(const std::string& executable)
{
    const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
    return {folder / "kadrix-qt.so", folder / KADRIX_MODULE_FROM_BINDIR};
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = ArgumentsThatCount(argc, argv);
    // Asked from a terminal, where there may be no display; a text that cannot be written is
    // no success.
    const std::string asked = InformationAsked(arguments, GetSystemDir(sdCurrent));
    if (!asked.empty())
        return std::fputs(asked.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    if (!DisplayAvailable()) {
        std::fputs(kNoDisplayMessage, stderr);
        return 1;
    }

    // From here on there are settings to save: a logout or a closed terminal that comes before
    // the window is served once it stands.
    CatchEndSignals();
    // The player starts before the toolkit is even loaded: that is most of the time a user waits.
    TAppState state;
    TOsLauncher launcher;
    const std::string executable = ExecutablePath();
    const TEarlyStart start = StartBeforeWindows(state, executable, arguments, launcher, true);

    void* module = nullptr;
    for (const std::filesystem::path& candidate : ModuleCandidates(executable)) {
        if (!std::filesystem::exists(candidate))
            continue;
        // The first one there is this program's; a broken one is told of, not passed over.
        if (const std::string problem = ModuleProblem(candidate); !problem.empty()) {
            std::fprintf(stderr, "kadrix: cannot load its windows (%s): %s\n", candidate.c_str(), problem.c_str());
            return 1;
        }
        module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        break;
    }
    const auto run = module ? reinterpret_cast<TRunWindows>(dlsym(module, "KadrixRunWindows")) : nullptr;
    if (!run) {
        // A player already started goes on playing.
        const char* error = dlerror();
        std::fprintf(stderr, "kadrix: cannot load its windows (kadrix-qt.so): %s\n",
                     error ? error : "not found beside the program or in its library folder");
        return 1;
    }
    // The module is never unloaded: the toolkit's threads and exit handlers live in it.
    return run(state, start, argv[0]);
}
