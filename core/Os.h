#pragma once

#include <string>

// Everything kadrix asks of the operating system. One source file per platform implements it.

enum TSystemDirKind { sdWindows, sdTemp, sdSystem, sdCurrent };

// Starts Target with Parameters and returns at once; nothing is reported back. An executable
// target is started directly with the parameters split by SplitCommandLine, never through a
// shell; any other existing target (the quoted manual page) is handed to the desktop's opener.
void ShellOpen(const std::string& target, const std::string& parameters);

// A well-known folder; empty where this system has none.
std::string GetSystemDir(TSystemDirKind kind);

// The file the subtitle font option names. Looked up once per process.
std::string SubtitleFontFile();

// The player kadrix uses when the settings name none: one beside the program, else one on PATH.
std::string DefaultPlayerPath(const std::string& programDir);

// Whether a regular file (not a folder) exists at path; an empty path names nothing.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
