#pragma once

// Whole files the tests write, and what the programs they start leave behind.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Asks done() again until it holds, and says whether it did. The limit, a minute by the clock,
// only keeps a broken run from hanging: a busy machine may take many seconds for what a quiet
// one does at once.
template <class TDone>
bool WaitUntil(TDone done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Waits for a file another process writes.
inline bool WaitForFile(const std::filesystem::path& path)
{
    return WaitUntil([&] { return std::filesystem::exists(path); });
}

// The arguments the fake player recorded, each ended by a NUL.
inline std::vector<std::string> RecordedArgv(const std::filesystem::path& file)
{
    std::vector<std::string> args;
    std::string current;
    for (const char c : ReadBytes(file)) {
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return args;
}
