// Stands in for the player in the benchmarks: writes the moment it started (CLOCK_MONOTONIC,
// in nanoseconds) to $STAMP_OUT, or adds a line to $COUNT_OUT, and exits.
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* count = std::getenv("COUNT_OUT")) {
        // Appends of one short line are atomic, so players running at once are all counted.
        FILE* file = std::fopen(count, "a");
        if (!file)
            return 1;
        std::fputs("1\n", file);
        return std::fclose(file) == 0 ? 0 : 1;
    }
    const char* out = std::getenv("STAMP_OUT");
    if (!out)
        return 2;
    char tmp[4096];
    std::snprintf(tmp, sizeof tmp, "%s.part", out);
    FILE* file = std::fopen(tmp, "w");
    if (!file)
        return 1;
    std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fclose(file);
    return std::rename(tmp, out) == 0 ? 0 : 1;
}
