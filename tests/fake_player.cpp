// A stand-in for the player: records its arguments so a test can see the exact argv.
// With FAKE_PLAYER_WAIT set, it stays alive until that file exists (at most ten seconds).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char** argv)
{
    const char* out = std::getenv("FAKE_PLAYER_OUT");
    if (!out)
        return 2;
    {
        const std::string tmp = std::string(out) + ".part";
        std::ofstream file(tmp, std::ios::binary);
        for (int i = 1; i < argc; ++i)
            file << argv[i] << '\0';
        file.close();
        std::filesystem::rename(tmp, out);
    }
    if (const char* wait = std::getenv("FAKE_PLAYER_WAIT")) {
        for (int i = 0; i < 1000 && !std::filesystem::exists(wait); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ofstream(std::string(out) + ".done") << "done";
    }
    return 0;
}
