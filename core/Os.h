#pragma once

#include <string>
#include <vector>

// Everything kadrix asks of the operating system. One source file per platform implements it.

enum TSystemDirKind { sdWindows, sdTemp, sdSystem, sdCurrent };

// Starts program with exactly these arguments, never through a shell, and returns at once;
// nothing is reported back. A bare name is looked up on PATH.
void StartProgram(const std::string& program, const std::vector<std::string>& arguments);

// Hands an existing document to the desktop's opener and returns at once. Surrounding double
// quotes, as the manual page's name comes, are taken off first.
void OpenDocument(const std::string& document);

// Hands a link such as "man:mplayer" to the desktop's opener and returns at once.
void OpenLink(const std::string& link);

// Whether the desktop names a program for links of this link's scheme. Asks the desktop and
// waits for its answer, so it is for a click, not for a loop.
bool HasLinkHandler(const std::string& link);

// A well-known folder; empty where this system has none.
std::string GetSystemDir(TSystemDirKind kind);

// The file the subtitle font option names. Looked up once per process, and kept between runs
// until anything fontconfig reads changes (FontCache.h).
std::string SubtitleFontFile();

// The player kadrix uses when the settings name none: one beside the program, else one on PATH.
std::string DefaultPlayerPath(const std::string& programDir);

// Whether a regular file (not a folder) exists at path; an empty path names nothing.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Whether anything at all is at path: what OpenDocument asks before it hands a document on.
bool PathExists(const std::string& path);
