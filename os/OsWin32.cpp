// The OS layer on Win32. Every name kadrix holds is the bytes of the ANSI code page, as kadrix.ini
// and the fields hold them; the files themselves are reached through the wide calls, which take a
// path of any length. A name the code page cannot hold (a folder in Cyrillic on a Western
// system) is taken by its short name, which is plain ASCII and names the same file.
#include "os/Os.h"
#include "os/ProgramFailures.h"

#include "core/PlayerArgs.h"

#include <cstdio>
#include <cwctype>
#include <optional>
#include <string>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

namespace {

// The ANSI code page's bytes as UTF-16, for the wide calls.
std::wstring Widened(const std::string& ansi)
{
    if (ansi.empty())
        return {};
    const int size = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), size);
    return wide;
}

// The name in the ANSI code page, or nothing when a character of it has no byte there: a name
// with a stand-in character would name another file, or none.
std::optional<std::string> Narrowed(const std::wstring& wide)
{
    if (wide.empty())
        return std::string();
    BOOL lost = FALSE;
    // A UTF-8 code page holds every character, and takes no question about lost ones.
    BOOL* asked = GetACP() == CP_UTF8 ? nullptr : &lost;
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, nullptr, asked);
    if (size <= 0 || lost)
        return std::nullopt;
    std::string ansi(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), length, ansi.data(), size, nullptr, asked);
    if (lost)
        return std::nullopt;
    return ansi;
}

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";

// The name a wide call takes for path. A short path goes as it stands, so that NUL, CON and
// \\.\pipe\ keep naming their devices. A longer one than the plain calls take goes whole, with
// the prefix that lifts the limit; that prefix takes the path exactly as written, so it is made
// whole first (C:\\kadrix.ini, a relative name, / for \).
std::wstring FileName(const std::string& path)
{
    std::wstring wide = Widened(path);
    if (wide.size() < MAX_PATH - 12 || wide.starts_with(kLongPrefix))
        return wide;
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return wide;
    std::wstring full(size, L'\0');
    full.resize(GetFullPathNameW(wide.c_str(), size, full.data(), nullptr));
    if (full.starts_with(L"\\\\.\\"))
        return full;
    if (full.starts_with(L"\\\\"))
        return std::wstring(kLongPrefix) + L"UNC" + full.substr(1);
    return std::wstring(kLongPrefix) + full;
}

// What a wide call gave back, as kadrix names it: as it is where the code page holds it, else by
// its short name; nothing when neither can be said in the code page.
std::string AnsiName(std::wstring wide)
{
    if (wide.starts_with(std::wstring(kLongPrefix) + L"UNC\\"))
        wide = L"\\\\" + wide.substr(kLongPrefix.size() + 4);
    else if (wide.starts_with(kLongPrefix))
        wide = wide.substr(kLongPrefix.size());
    if (std::optional<std::string> ansi = Narrowed(wide))
        return *ansi;
    const std::wstring name = wide.size() < MAX_PATH - 12 ? wide : std::wstring(kLongPrefix) + wide;
    const DWORD size = GetShortPathNameW(name.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring shortName(size, L'\0');
    shortName.resize(GetShortPathNameW(name.c_str(), shortName.data(), size));
    if (shortName.starts_with(kLongPrefix))
        shortName = shortName.substr(kLongPrefix.size());
    return Narrowed(shortName).value_or(std::string());
}

// A program past the plain calls' limit is handed to the shell by its short name: the shell and
// the programs it starts take no longer one.
std::string ShellTarget(const std::string& target)
{
    if (target.size() < MAX_PATH || target.starts_with('"'))
        return target;
    const std::wstring name = FileName(target);
    const DWORD size = GetShortPathNameW(name.c_str(), nullptr, 0);
    if (size == 0)
        return target;
    std::wstring shortName(size, L'\0');
    shortName.resize(GetShortPathNameW(name.c_str(), shortName.data(), size));
    const std::string ansi = AnsiName(shortName);
    return ansi.empty() || ansi.size() >= MAX_PATH ? target : ansi;
}

// What ShellExecuteA's answer of 32 or less means, in the words its message box uses.
std::string WhyNotStarted(INT_PTR code)
{
    switch (code) {
    case 0:
    case SE_ERR_OOM:
        return "Windows is out of memory or resources";
    case ERROR_FILE_NOT_FOUND:
        return "there is no such file";
    case ERROR_PATH_NOT_FOUND:
        return "there is no such folder";
    case ERROR_BAD_FORMAT:
        return "it is not a program Windows can run";
    case SE_ERR_ACCESSDENIED:
        return "Windows refused access to it";
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
        return "no program is associated with it";
    case SE_ERR_DLLNOTFOUND:
        return "a library it needs is missing";
    case SE_ERR_SHARE:
        return "it is in use";
    default:
        return "Windows gave error " + std::to_string(code);
    }
}

// No owner window, and the process's own working folder for the program, as the player has
// always been started on Windows. The shell answers at once whether it could start it; what
// becomes of the program after that is not watched.
void ShellOpen(TProgramFailure::TWhat what, const std::string& target, const std::string& parameters)
{
    const auto code = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", ShellTarget(target).c_str(), parameters.c_str(), "", SW_SHOWNORMAL));
    if (const std::string failure = ShellOpenFailure(code); !failure.empty())
        ReportProgramFailure({what, target, failure, 0, {}});
}

DWORD Attributes(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(FileName(path).c_str());
}

// The folder part with its separator kept, so that a drive root stays C:\ and never becomes C:,
// which names the current folder on drive C.
std::string FolderWithSeparator(const std::string& path)
{
    const std::size_t last = path.find_last_of("\\/:");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

void CreateFolders(const std::string& folder)
{
    for (std::size_t at = folder.find_first_of("\\/"); at != std::string::npos;
         at = folder.find_first_of("\\/", at + 1)) {
        const std::string part = folder.substr(0, at);
        // A drive, the start of a share name, or an existing folder: nothing to make.
        if (!part.empty() && part.back() != ':' && part.back() != '\\' && part.back() != '/')
            CreateDirectoryW(FileName(part).c_str(), nullptr);
    }
    CreateDirectoryW(FileName(folder).c_str(), nullptr);
}

// A full disk takes a write only in part; every count is compared.
bool WriteAll(TSaveDisk& disk, HANDLE file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t left = bytes.size() - done;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!disk.Write(file, bytes.data() + done, chunk, written))
            return false;
        // A full disk writes less and says nothing.
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += written;
    }
    return true;
}

// Why the last write stopped: what the system said, or a full disk when it said nothing.
DWORD WriteError()
{
    const DWORD error = GetLastError();
    return error ? error : ERROR_DISK_FULL;
}

bool WriteFromStart(TSaveDisk& disk, HANDLE file, const std::string& bytes)
{
    return SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER
        && WriteAll(disk, file, bytes) && SetEndOfFile(file);
}

std::optional<std::string> ReadAll(HANDLE file)
{
    std::string bytes;
    char buffer[65536];
    while (true) {
        DWORD read = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr))
            return std::nullopt;
        if (read == 0)
            return bytes;
        bytes.append(buffer, read);
    }
}

// For a writable file in a folder where we may not make one. Gives the error that kept the file
// as it was, or 0.
DWORD RewriteInPlace(TSaveDisk& disk, const std::string& path, const std::string& contents)
{
    const HANDLE file = CreateFileW(FileName(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    DWORD error = 0;
    if (const std::optional<std::string> old = ReadAll(file)) {
        if (!WriteFromStart(disk, file, contents)) {
            error = WriteError();
            WriteFromStart(disk, file, *old);
        }
        FlushFileBuffers(file);
    } else {
        error = GetLastError();
    }
    CloseHandle(file);
    return error;
}

// The system's own words for an error, without the line end it puts after them.
std::string ErrorText(DWORD error)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string words = length ? std::string(text, length) : "error " + std::to_string(error);
    if (text)
        LocalFree(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' '))
        words.pop_back();
    return words;
}

std::string ShellFolder(int folder)
{
    wchar_t buffer[MAX_PATH + 1] = {};
    if (SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK)
        return {};
    return AnsiName(buffer);
}

// Whether name is one GetTempFileName gives, and so one a save of ours made: kdx, one to four
// hexadecimal digits, .tmp.
bool IsTemporaryName(const std::wstring& name)
{
    const auto lower = [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); };
    if (name.size() < 8 || name.size() > 11)
        return false;
    std::wstring folded;
    for (const wchar_t c : name)
        folded += lower(c);
    if (!folded.starts_with(L"kdx") || !folded.ends_with(L".tmp"))
        return false;
    for (std::size_t at = 3; at < folded.size() - 4; ++at)
        if (!std::iswxdigit(folded[at]))
            return false;
    return true;
}

// What a save that was ended halfway left beside the file (a kill, a power cut): the temporary
// files of ours that were last written before this process started. A save of another kadrix
// running now writes its own after that, and holds it open, unshared, while it does.
void RemoveLeftTemporaries(const std::string& folder)
{
    FILETIME started{}, unused{};
    if (!GetProcessTimes(GetCurrentProcess(), &started, &unused, &unused, &unused))
        return;
    WIN32_FIND_DATAW found{};
    const std::string in = folder.empty() ? std::string(".\\") : folder;
    const HANDLE search = FindFirstFileW(FileName(in + "kdx*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0
            && IsTemporaryName(found.cFileName) && CompareFileTime(&found.ftLastWriteTime, &started) < 0)
            if (const std::optional<std::string> name = Narrowed(found.cFileName))
                DeleteFileW(FileName(in + *name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// The first program of this name in a folder of PATH, as the shell would find it typed by name;
// an entry may be quoted, and an empty one names no folder.
std::string PlayerOnPath(const std::string& name)
{
    const DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (size == 0)
        return {};
    std::string path(size, '\0');
    path.resize(GetEnvironmentVariableA("PATH", path.data(), size));
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(';', start);
        if (end == std::string::npos)
            end = path.size();
        std::string folder = path.substr(start, end - start);
        if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
            folder = folder.substr(1, folder.size() - 2);
        if (!folder.empty()) {
            if (folder.back() != '\\' && folder.back() != '/')
                folder += '\\';
            if (const std::string player = folder + name; FileExists(player))
                return player;
        }
        start = end + 1;
    }
    return {};
}

} // namespace

void StartProgram(const std::string& program, const std::string& parameters, const std::vector<std::string>&,
                  std::chrono::milliseconds)
{
    if (!program.empty())
        ShellOpen(TProgramFailure::Player, program, parameters);
}

void OpenDocument(const std::string& document, std::chrono::milliseconds)
{
    if (!document.empty())
        ShellOpen(TProgramFailure::Opener, document, "");
}

void OpenLink(const std::string& link, std::chrono::milliseconds)
{
    if (!link.empty())
        ShellOpen(TProgramFailure::Opener, link, "");
}

// A scheme the shell opens is a key of its name that says "URL Protocol".
bool HasLinkHandler(const std::string& link)
{
    const std::string::size_type colon = link.find(':');
    if (colon == 0 || colon == std::string::npos || link.find('\0') != std::string::npos)
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, link.substr(0, colon).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const bool protocol = RegQueryValueExA(key, "URL Protocol", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return protocol;
}

std::string GetSystemDir(TSystemDirKind kind)
{
    char buffer[MAX_PATH + 1] = {};
    DWORD length = 0;
    switch (kind) {
    case sdWindows:
        length = GetWindowsDirectoryA(buffer, sizeof buffer);
        break;
    case sdTemp:
        length = GetTempPathA(sizeof buffer, buffer);
        break;
    case sdSystem:
        length = GetSystemDirectoryA(buffer, sizeof buffer);
        break;
    case sdCurrent: {
        // The folder a user started kadrix in may be of any length, as may the paths in it.
        std::wstring current(GetCurrentDirectoryW(0, nullptr), L'\0');
        current.resize(GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
        return AnsiName(current);
    }
    }
    // A folder too long for the buffer gives its needed size and no text.
    if (length == 0 || length >= sizeof buffer)
        return {};
    return buffer;
}

std::string SubtitleFontFile()
{
    static const std::string file = WindowsFontFile(GetSystemDir(sdWindows));
    return file;
}

// The family of that file, which every Windows has.
std::string SubtitleFontFamily()
{
    return "Arial";
}

std::string DefaultPlayerPath(const std::string& programDir, bool portable)
{
    for (const char* name : {"mplayer.exe", "mpv.exe"}) {
        if (const std::string beside = WindowsPlayerBeside(programDir, name); FileExists(beside))
            return beside;
        if (!portable)
            if (std::string found = PlayerOnPath(name); !found.empty())
                return found;
    }
    return {};
}

std::string ShellOpenFailure(std::intptr_t answer)
{
    return answer <= 32 ? WhyNotStarted(answer) : std::string();
}

std::wstring ExecutableWidePath()
{
    // A path cut to the buffer comes back as long as the buffer.
    for (DWORD size = MAX_PATH + 1; size <= 65536; size *= 2) {
        std::wstring path(size, L'\0');
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0)
            return {};
        if (length < size) {
            path.resize(length);
            return path;
        }
    }
    return {};
}

std::string ExecutablePath()
{
    return AnsiName(ExecutableWidePath());
}

std::wstring WidenedAnsi(const std::string& ansi)
{
    return Widened(ansi);
}

std::string AnsiPathName(const std::wstring& path)
{
    return AnsiName(path);
}

bool FileExists(const std::string& path)
{
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path)
{
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const std::string& path)
{
    return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool NameExists(const std::string& path)
{
    return PathExists(path);
}

// Whether what stands at path is a device and no file on a disk: CON, NUL, COM1 and the like name
// one in every folder. Reading the console waits for a key, and what is written to NUL is gone.
bool IsDevice(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    const HANDLE file = CreateFileW(FileName(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool device = GetFileType(file) != FILE_TYPE_DISK;
    CloseHandle(file);
    return device;
}

TFileRead ReadWholeFile(const std::string& path, std::size_t limit)
{
    if (path.empty())
        return {TFileRead::Missing, {}, {}};
    if (IsDevice(path))
        return {TFileRead::NotAFile, {}, {}};
    const DWORD attributes = GetFileAttributesW(FileName(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {missing ? TFileRead::Missing : TFileRead::Unreadable, {}, missing ? std::string() : ErrorText(error)};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return {TFileRead::NotAFile, {}, {}};
    const HANDLE file = CreateFileW(FileName(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {TFileRead::Unreadable, {}, ErrorText(GetLastError())};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return {TFileRead::NotAFile, {}, {}};
    }
    // Nothing past the limit is kept, a file that grows past it while it is read included.
    LARGE_INTEGER size {};
    std::optional<std::string> bytes;
    const bool tooLarge = !GetFileSizeEx(file, &size) || static_cast<unsigned long long>(size.QuadPart) > limit
        || ((bytes = ReadAll(file)) && bytes->size() > limit);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (tooLarge)
        return {TFileRead::TooLarge, {}, {}};
    if (!bytes)
        return {TFileRead::Unreadable, {}, ErrorText(error)};
    return {TFileRead::Read, std::move(*bytes), {}};
}

bool CreateEmptyFile(const std::string& path)
{
    if (const std::string folder = FolderWithSeparator(path); !folder.empty())
        CreateFolders(folder);
    const HANDLE file = CreateFileW(FileName(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// The names GetTempFileName gives, made here: it takes no folder longer than MAX_PATH - 14.
std::string TSaveDisk::MakeTemporary(const std::string& folder)
{
    std::string base = folder.empty() ? std::string(".") : folder;
    if (base.back() != '\\' && base.back() != '/' && base.back() != ':')
        base += '\\';
    const DWORD start = GetTickCount() + GetCurrentProcessId();
    for (DWORD tried = 0; tried < 0xFFFF; ++tried) {
        const DWORD number = (start + tried) % 0xFFFF + 1;
        char name[16];
        std::snprintf(name, sizeof name, "kdx%lX.tmp", static_cast<unsigned long>(number));
        const HANDLE file = CreateFileW(FileName(base + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return base + name;
        }
        // Anything but a name taken is the folder's answer (it refuses, it is not there).
        if (const DWORD error = GetLastError(); error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return {};
    }
    SetLastError(ERROR_FILE_EXISTS);
    return {};
}

bool TSaveDisk::Write(void* file, const char* bytes, unsigned long count, unsigned long& written)
{
    return WriteFile(file, bytes, count, &written, nullptr);
}

std::string SaveWholeFile(const std::string& path, const std::string& contents)
{
    TSaveDisk disk;
    return SaveWholeFile(path, contents, disk);
}

TLeftAlone SaveLeavesAlone(const std::string& path)
{
    // A folder or a device in its place is never replaced, and a read-only file says to keep it.
    if (IsDevice(path))
        return TLeftAlone::NotAFile;
    const DWORD attributes = GetFileAttributesW(FileName(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return TLeftAlone::None;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return TLeftAlone::NotAFile;
    return attributes & FILE_ATTRIBUTE_READONLY ? TLeftAlone::ReadOnly : TLeftAlone::None;
}

// Windows rewrites in place only in a folder that takes no new file, where no copy could stand
// beside it either; a file is otherwise always replaced whole.
void FinishInterruptedSave(const std::string&) {}

std::string SaveWholeFile(const std::string& path, const std::string& contents, TSaveDisk& disk)
{
    if (SaveLeavesAlone(path) != TLeftAlone::None)
        return {};
    const std::wstring name = FileName(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    RemoveLeftTemporaries(FolderWithSeparator(path));
    const std::string temporaryName = disk.MakeTemporary(FolderWithSeparator(path));
    if (temporaryName.empty()) {
        const DWORD error = GetLastError();
        // A file that is not there cannot be rewritten: why the folder took no file says more.
        if (!exists)
            return ErrorText(error ? error : ERROR_ACCESS_DENIED);
        const DWORD rewritten = RewriteInPlace(disk, path, contents);
        return rewritten ? ErrorText(rewritten) : std::string();
    }
    const std::wstring temporaryWide = FileName(temporaryName);
    const wchar_t* temporary = temporaryWide.c_str();
    const HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    DWORD error = 0;
    bool whole = false;
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
    } else {
        whole = WriteAll(disk, file, contents) && FlushFileBuffers(file);
        if (!whole)
            error = WriteError();
        CloseHandle(file);
    }
    // ReplaceFileA keeps what the old file had: its attributes, its owner and who may read it.
    // wine's keeps the new file's attributes, so a hidden kadrix.ini would come out shown: the
    // new file gets the old one's first.
    if (whole && exists)
        SetFileAttributesW(temporary, attributes);
    const bool replaced = whole
        && (exists ? ReplaceFileW(name.c_str(), temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                   : MoveFileExW(temporary, name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    if (whole && !replaced)
        error = GetLastError();
    if (!replaced)
        DeleteFileW(temporary);
    return replaced ? std::string() : ErrorText(error ? error : ERROR_WRITE_FAULT);
}

std::string HomeFolder()
{
    return ShellFolder(CSIDL_PROFILE);
}

std::string ConfigFolder()
{
    return ShellFolder(CSIDL_APPDATA);
}

std::string VideosFolder()
{
    return ShellFolder(CSIDL_MYVIDEO);
}
