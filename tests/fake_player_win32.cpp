// A stand-in for the player on Windows: writes the command line it was given, exactly as
// GetCommandLineA has it, then a line feed and the folder it was started in, to the file
// %FAKE_PLAYER_OUT%. With FAKE_PLAYER_WAIT set, it stays alive until that file exists (at most
// ten seconds), then writes %FAKE_PLAYER_OUT%.done.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <windows.h>

namespace {

// Written whole and then renamed, so whoever sees the file sees all of it.
void WriteFile(const std::string& path, const std::string& bytes)
{
    const std::string part = path + ".part";
    std::ofstream(part, std::ios::binary) << bytes;
    std::filesystem::rename(part, path);
}

} // namespace

int main()
{
    const char* out = std::getenv("FAKE_PLAYER_OUT");
    if (!out)
        return 2;
    char folder[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    WriteFile(out, std::string(GetCommandLineA()) + "\n" + folder);
    if (const char* wait = std::getenv("FAKE_PLAYER_WAIT")) {
        for (int i = 0; i < 1000 && !std::filesystem::exists(wait); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ofstream(std::string(out) + ".done") << "done";
    }
    return 0;
}
