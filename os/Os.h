#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Everything kadrix asks of the operating system. One source file per platform implements it.

enum TSystemDirKind { sdWindows, sdTemp, sdSystem, sdCurrent };

// What came of a program StartProgram, OpenDocument or OpenLink started, when it came to
// nothing: it could not be started (Reason says why, in words), or it ended with a failure status
// within its first seconds (Status; for the player also the end of what it printed, Output).
struct TProgramFailure {
    enum TWhat { Player, Opener };
    TWhat What = Player;
    // The program for the player; for the opener, the document or link it was handed.
    std::string Target;
    std::string Reason;
    int Status = 0;
    std::string Output;
    bool operator==(const TProgramFailure&) const = default;
};

// Where failures go from now on. A receiver is called from any thread, so it only hands the
// report on to its own thread; those that came while there was none are handed to the next one
// (the player a start-up plays can fail before any window stands). After this returns, the
// receiver before is no longer being called. An empty receiver keeps them again.
void ReceiveProgramFailures(std::function<void(const TProgramFailure&)> receiver);

// A player that ends with a failure this soon after it started never played for the user.
inline constexpr std::chrono::milliseconds kFirstSeconds{5000};

// Starts program and returns at once; a failure is reported, never waited for. Each system takes
// the command line in its own form: Windows the parameters string, handed to ShellExecuteA as it
// stands; POSIX the arguments, exactly these, never through a shell, a bare name looked up on
// PATH. The player's output still reaches ours, where a terminal user sees it.
void StartProgram(const std::string& program, const std::string& parameters,
                  const std::vector<std::string>& arguments, std::chrono::milliseconds firstSeconds = kFirstSeconds);

// Hands a document to the desktop's opener and returns at once. The manual page's name comes
// in double quotes: Windows takes it so, POSIX takes them off and opens only what exists.
void OpenDocument(const std::string& document, std::chrono::milliseconds firstSeconds = kFirstSeconds);

// Hands a link such as "man:mplayer" to the desktop's opener and returns at once.
void OpenLink(const std::string& link, std::chrono::milliseconds firstSeconds = kFirstSeconds);

// Whether the desktop names a program for links of this link's scheme. Asks the desktop and
// waits for its answer, so it is for a click, not for a loop.
bool HasLinkHandler(const std::string& link);

// A well-known folder; empty where this system has none.
std::string GetSystemDir(TSystemDirKind kind);

// The file the subtitle font option names. Looked up once per process; on Linux kept between
// runs until anything fontconfig reads changes (FontCache.h).
std::string SubtitleFontFile();
// The family of that file, as mpv names its subtitle font: found with it, from one lookup.
std::string SubtitleFontFamily();

// The player kadrix uses when the settings name none: mplayer beside the program, else the first
// on PATH, and where there is no mplayer, mpv the same way. On Windows a portable copy, whose
// settings are beside it, takes only one beside it, as it always has; POSIX looks on PATH
// either way.
std::string DefaultPlayerPath(const std::string& programDir, bool portable = false);

// The file this process was started from.
std::string ExecutablePath();

// Whether a regular file (not a folder) exists at path; an empty path names nothing.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Whether anything at all is at path: what OpenDocument asks before it hands a document on.
bool PathExists(const std::string& path);
// Whether the name is taken in its folder, by a link that leads nowhere too.
bool NameExists(const std::string& path);

// A whole file read at once, and why not when it could not be. A file longer than the limit is
// not read at all (TooLarge), so that nothing is ever kept or written back in part.
struct TFileRead {
    enum TOutcome { Read, Missing, Unreadable, NotAFile, TooLarge };
    TOutcome Outcome = Missing;
    std::string Bytes;
    // The system's words for Unreadable, where it gave any.
    std::string Reason;
};
TFileRead ReadWholeFile(const std::string& path, std::size_t limit = static_cast<std::size_t>(-1));

// Makes an empty file where none is, with the folders it needs; false when the file was not
// made, one already there included.
bool CreateEmptyFile(const std::string& path);

// Puts contents in the file at path, or leaves it as it was. The new file takes the old one's
// place only once it is whole and on disk; where no temporary file can be made beside it, the
// file is rewritten where it is and gets its old bytes back if that comes up short. An existing
// read-only file is left alone, and so is anything that is not a file (a device, a pipe). On
// Windows the file keeps its attributes (hidden, say); on POSIX, through a link, the file it
// names is saved, and it stays the same file to everyone else: where a new one could not carry
// its owner, group, mode, ACL and extended attributes, or it has other names, it is rewritten
// where it is. Gives why the file was left as it was, in the system's words ("No space left on
// device"), or nothing when it holds contents (or was left alone on purpose, as above).
std::string SaveWholeFile(const std::string& path, const std::string& contents);

// What a save leaves as it is on purpose (see SaveWholeFile): a read-only file, or something
// that is no file in its place. None when a save would try to write.
enum class TLeftAlone { None, ReadOnly, NotAFile };
TLeftAlone SaveLeavesAlone(const std::string& path);

// A rewrite in place first puts the new contents whole beside the file, so that a kill in the
// middle of it can be made good: this finishes such a rewrite, if one was cut short, and
// removes the copy. Run before the file is read. Only a copy this user made is taken.
void FinishInterruptedSave(const std::string& path);

#ifndef _WIN32
// From now on SIGTERM, SIGHUP and SIGINT end kadrix only once it has saved: each is noted, and
// the descriptor given becomes readable, for the window's loop to watch. Safe to call again.
int CatchEndSignals();
// The signal that came, read from that descriptor; 0 when none is there.
int TakeEndSignal();
// Ends the process as the signal would have had it not been caught: its status is the signal's.
[[noreturn]] void EndBySignal(int signal);

// Who may use the file a replace puts in place: whoever the old file let (a file made new gets
// what the umask leaves), or its owner alone.
enum class TNewFileAccess { AsTheOldFile, OwnerOnly };
enum class TReplaced { Whole, Unchanged, NoTemporaryFile, CannotCarry };
// The file at path becomes contents at once: they go to a new file beside it, which is renamed
// over it once whole and on disk, so a reader finds the old file or the new one, never a part. A
// link at path is itself replaced. The new file has no name until it is whole, so a kill leaves
// nothing behind, and what an earlier replace left (a file system without unnamed files) goes
// at the next. Unchanged when a write or the rename failed; NoTemporaryFile when nothing could be
// made beside it; CannotCarry, with AsTheOldFile, when the new file could not be the old one to
// others (see SaveWholeFile), and nothing was replaced. Whatever failed, errno says why.
TReplaced ReplaceWholeFile(const std::string& path, const std::string& contents, TNewFileAccess access);
#else
// The two things a save on Windows asks of the disk, apart so that a test can refuse the
// temporary file or let a write come up short, as a full disk does.
class TSaveDisk {
public:
    virtual ~TSaveDisk() = default;
    // Makes an empty file of a new name in folder and gives its name; empty when none was made.
    virtual std::string MakeTemporary(const std::string& folder);
    // One WriteFile call at the file's position: false on an error, else the count that went.
    virtual bool Write(void* file, const char* bytes, unsigned long count, unsigned long& written);
};
std::string SaveWholeFile(const std::string& path, const std::string& contents, TSaveDisk& disk);

// Why ShellExecuteA's answer means the program did not start, in words; nothing when it started.
std::string ShellOpenFailure(std::intptr_t answer);

// The ANSI code page's bytes as UTF-16, for a wide call; NULs within are kept.
std::wstring WidenedAnsi(const std::string& ansi);

// A path a wide call gave, as kadrix names paths: in the ANSI code page as it stands, else by its
// short name; empty when the code page cannot say either (the file is not there, or the disk
// keeps no short names).
std::string AnsiPathName(const std::wstring& path);

// The file this process was started from, as the system names it; ExecutablePath is this as
// AnsiPathName gives it, so it is empty where kadrix cannot name its own folder.
std::wstring ExecutableWidePath();
#endif

// The user's folders: home, the one programs keep their settings in, and Videos (which need
// not exist).
std::string HomeFolder();
std::string ConfigFolder();
std::string VideosFolder();
