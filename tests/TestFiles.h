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

// Waits for a file another process writes; the limit only keeps a broken run from hanging.
inline bool WaitForFile(const std::filesystem::path& path)
{
    for (int i = 0; i < 3000 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path);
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
