// The Windows OS layer against the system under it: saves while others hold kadrix.ini, devices
// and pipes where a file is looked for, the reasons a failed save gives, what a killed save left,
// the player on PATH, the shell's answers, the user's folders, and names of any length or
// alphabet.
#include "core/IniFile.h"
#include "os/Os.h"
#include "tests/TestFiles.h"
#include "tests/ini_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

using namespace std::string_literals;

namespace {

// The system's own words for an error, as a failed save gives them.
std::string SystemWords(DWORD error)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string words(text, length);
    LocalFree(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' '))
        words.pop_back();
    return words;
}

std::size_t Entries(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// The files a save of ours makes beside kadrix.ini. (wine's own ReplaceFile, failing, leaves one
// of its own there, rf and digits, which Windows' does not.)
std::size_t TemporariesOfOurs(const fs::path& folder)
{
    return static_cast<std::size_t>(std::count_if(fs::directory_iterator(folder), {}, [](const auto& entry) {
        return entry.path().filename().string().starts_with("kdx");
    }));
}

struct THeldRow {
    const char* name;
    DWORD share; // what the other program lets others do with the file meanwhile
    bool saved;
    DWORD reason; // the error whose words the failed save gives
};

// Another program holds kadrix.ini open for reading (a second kadrix, an editor). One that lets
// others delete it meanwhile does not keep the save from replacing it; one that does not keeps the
// old file, and the save says why in the system's words, not in a general one.
TEST(OsWin32Save, ReplacesAFileOthersHoldOpenWhereTheyLetIt)
{
    const THeldRow rows[] = {
        {"held, anything shared", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true, 0},
        {"held, deleting not shared", FILE_SHARE_READ | FILE_SHARE_WRITE, false, ERROR_SHARING_VIOLATION},
        {"held, nothing shared", 0, false, ERROR_SHARING_VIOLATION},
    };
    for (const THeldRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TTempDir dir;
        const std::string ini = dir / "kadrix.ini";
        WriteBytes(ini, "old\r\n");
        const HANDLE held = CreateFileA(ini.c_str(), GENERIC_READ, row.share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);

        const std::string failure = SaveWholeFile(ini, "new\r\n");

        CloseHandle(held);
        EXPECT_EQ(failure, row.saved ? "" : SystemWords(row.reason));
        EXPECT_EQ(ReadBytes(ini), row.saved ? "new\r\n" : "old\r\n");
        EXPECT_EQ(TemporariesOfOurs(dir.Path()), 0u) << "a temporary file was left";
    }
}

// A folder that takes no new file: what the disk answered when the temporary file was asked
// for, as in a folder the user may not write to (Program Files to an ordinary user).
class TRefusingFolder final : public TSaveDisk {
public:
    explicit TRefusingFolder(DWORD error) : Error(error) {}
    std::string MakeTemporary(const std::string&) override
    {
        SetLastError(Error);
        return {};
    }

private:
    DWORD Error;
};

struct TRefusedRow {
    const char* name;
    bool fileThere;
    DWORD refusal;
    std::string expected; // the words the save gives
};

// Where no temporary file can be made beside it, a file that is there is rewritten in place; one
// that is not there is not found, but that is not why the save failed: the folder's refusal is.
TEST(OsWin32Save, AFolderThatRefusesSaysSoAndNotThatTheFileIsMissing)
{
    const TRefusedRow rows[] = {
        {"no file, the folder refuses", false, ERROR_ACCESS_DENIED, SystemWords(ERROR_ACCESS_DENIED)},
        {"no file, the disk is write-protected", false, ERROR_WRITE_PROTECT, SystemWords(ERROR_WRITE_PROTECT)},
        {"no file, the folder gives no reason", false, 0, SystemWords(ERROR_ACCESS_DENIED)},
        {"the file is there: rewritten in place", true, ERROR_ACCESS_DENIED, ""},
    };
    for (const TRefusedRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TTempDir dir;
        const std::string ini = dir / "kadrix.ini";
        if (row.fileThere)
            WriteBytes(ini, "old\r\n");
        TRefusingFolder disk(row.refusal);

        const std::string failure = SaveWholeFile(ini, "new\r\n", disk);

        EXPECT_EQ(failure, row.expected);
        EXPECT_NE(failure, SystemWords(ERROR_FILE_NOT_FOUND));
        EXPECT_EQ(ReadBytes(ini), row.fileThere ? "new\r\n" : "");
        EXPECT_EQ(Entries(dir.Path()), row.fileThere ? 1u : 0u);
    }
}

// Sets a file's last write to an hour before now: as left by a run before this one.
void MadeEarlier(const std::string& path)
{
    const HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{};
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    time.QuadPart -= 3600ull * 10000000ull;
    const FILETIME earlier{time.LowPart, time.HighPart};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &earlier));
    CloseHandle(file);
}

// A save that was killed halfway leaves its temporary file, kdx and up to four hexadecimal
// digits; the next save removes those an earlier run left, and nothing else: not the user's own
// files, not one a kadrix running now is writing.
TEST(OsWin32Save, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    const struct {
        const char* name;
        bool earlier;
        bool removed;
    } rows[] = {
        {"kdx1A2B.tmp", true, true},
        {"KDXF.TMP", true, true},
        {"kdx0.tmp", true, true},
        {"kdx1A2B.tmp.txt", true, false},
        {"kdxnotes.tmp", true, false},
        {"kdx12345.tmp", true, false},
        {"kdx.tmp", true, false},
        {"notes.tmp", true, false},
        {"kdxBEEF.tmp", false, false},
    };
    const TTempDir dir;
    const std::string ini = dir / "kadrix.ini";
    WriteBytes(ini, "old\r\n");
    for (const auto& row : rows) {
        WriteBytes(dir / row.name, "left");
        if (row.earlier)
            MadeEarlier(dir / row.name);
    }

    EXPECT_EQ(SaveWholeFile(ini, "new\r\n"), "");

    EXPECT_EQ(ReadBytes(ini), "new\r\n");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PathExists(dir / row.name), !row.removed);
    }
    EXPECT_EQ(Entries(dir.Path()), 1u + std::count_if(std::begin(rows), std::end(rows), [](const auto& row) {
                                       return !row.removed;
                                   }));
}

// A named pipe of the test's own, with a few instances that take clients as they come (a check of
// what stands at a path opens it, and so connects): what the clients wrote to it.
class TPipe {
public:
    explicit TPipe(std::string name) : Name(std::move(name))
    {
        for (HANDLE& instance : Instances)
            instance = CreateNamedPipeA(Name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_NOWAIT,
                                        PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    }
    ~TPipe()
    {
        for (const HANDLE instance : Instances)
            CloseHandle(instance);
    }
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;

    bool Made() const
    {
        return std::none_of(std::begin(Instances), std::end(Instances),
                            [](HANDLE instance) { return instance == INVALID_HANDLE_VALUE; });
    }
    std::string Written() const
    {
        std::string bytes;
        for (const HANDLE instance : Instances) {
            char buffer[4096];
            DWORD got = 0;
            while (ReadFile(instance, buffer, sizeof buffer, &got, nullptr) && got > 0)
                bytes.append(buffer, got);
        }
        return bytes;
    }

    std::string Name;

private:
    HANDLE Instances[4]{};
};

// A device or a pipe where kadrix.ini is looked for is no file: nothing is read from it, nothing
// is written to it, nothing is made beside it, and the save leaves it alone without a word.
TEST(OsWin32Devices, ADeviceOrAPipeIsNoFileToReadOrSave)
{
    const TTempDir dir;
    const TPipe pipe("\\\\.\\pipe\\kadrix-test-" + std::to_string(GetCurrentProcessId()));
    ASSERT_TRUE(pipe.Made());
    const struct {
        const char* name;
        std::string path;
    } rows[] = {
        {"NUL in the program's folder", dir / "NUL"},
        {"nul, any case", dir / "nul"},
        {"a named pipe", pipe.Name},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadWholeFile(row.path).Outcome, TFileRead::NotAFile);
        EXPECT_EQ(SaveWholeFile(row.path, "new\r\n"), "");
        EXPECT_EQ(Entries(dir.Path()), 0u) << "something was made beside it";
    }
    EXPECT_EQ(pipe.Written(), "") << "written to the pipe";
}

// PATH set for the test, and the working folder moved, both put back at the end.
class OsWin32PlayerOnPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        char old[32768];
        const DWORD length = GetEnvironmentVariableA("PATH", old, sizeof old);
        SavedPath = std::string(old, length < sizeof old ? length : 0);
        char current[MAX_PATH];
        GetCurrentDirectoryA(sizeof current, current);
        SavedCurrent = current;
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("PATH", SavedPath.c_str());
        SetCurrentDirectoryA(SavedCurrent.c_str());
    }
    std::string SavedPath, SavedCurrent;
};

// The player the shell would find typed by name: a folder of PATH may be quoted (as installers
// write those with a ; or blanks in them), and an empty entry (PATH ending in ;, or ;; within)
// names no folder, not the root of the current drive.
TEST_F(OsWin32PlayerOnPath, QuotedFoldersAreSearchedAndEmptyEntriesAreNot)
{
    const TTempDir dir;
    const std::string program = dir / "program", players = dir / "players dir", none = dir / "none";
    const std::string current = dir / "current";
    for (const std::string& folder : {program, players, none, current})
        fs::create_directory(folder);
    WriteBytes(players + "\\mplayer.exe", "");
    // Players in the working folder and at the root of its drive, which an empty entry must not
    // find; the test holds that root alone (see win32_tests.cmake).
    WriteBytes(current + "\\mplayer.exe", "");
    const std::string root = dir.Path().string().substr(0, 3);
    ASSERT_EQ(root.substr(1), ":\\");
    const std::string atRoot = root + "mplayer.exe";
    ASSERT_FALSE(PathExists(atRoot)) << "in the way: " << atRoot;
    WriteBytes(atRoot, "");
    ASSERT_TRUE(SetCurrentDirectoryA(current.c_str()));
    const struct {
        const char* name;
        std::string path;
        std::string found;
    } rows[] = {
        {"a quoted folder", "\"" + players + "\"", players + "\\mplayer.exe"},
        {"a quoted folder after another", none + ";\"" + players + "\"", players + "\\mplayer.exe"},
        {"a plain folder", players, players + "\\mplayer.exe"},
        {"a lone quote is no folder", "\"", ""},
        {"an empty entry at the end", none + ";", ""},
        {"an empty entry within", none + ";;" + none, ""},
        {"only empty entries", ";;", ""},
        {"empty quotes", "\"\"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(SetEnvironmentVariableA("PATH", row.path.c_str()));
        EXPECT_EQ(DefaultPlayerPath(program, false), row.found);
    }
    DeleteFileA(atRoot.c_str());
}

// ShellExecuteA answers a handle above 32 when it started the program and an error of 32 or less
// when it did not; each failure is told, 32 (a library missing) too.
TEST(OsWin32Shell, EveryAnswerOf32OrLessIsAFailureWithItsReason)
{
    const struct {
        std::intptr_t answer;
        std::string reason;
    } rows[] = {
        {0, "Windows is out of memory or resources"},
        {ERROR_FILE_NOT_FOUND, "there is no such file"},
        {ERROR_PATH_NOT_FOUND, "there is no such folder"},
        {ERROR_BAD_FORMAT, "it is not a program Windows can run"},
        {SE_ERR_ACCESSDENIED, "Windows refused access to it"},
        {SE_ERR_NOASSOC, "no program is associated with it"},
        {SE_ERR_DLLNOTFOUND, "a library it needs is missing"},
        {SE_ERR_SHARE, "it is in use"},
        {9, "Windows gave error 9"},
        {33, ""},
        {42, ""},
    };
    static_assert(SE_ERR_DLLNOTFOUND == 32);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        EXPECT_EQ(ShellOpenFailure(row.answer), row.reason);
    }
}

std::string KnownFolder(REFKNOWNFOLDERID folder)
{
    wchar_t* path = nullptr;
    std::string named;
    if (SHGetKnownFolderPath(folder, 0, nullptr, &path) == S_OK)
        named = AnsiPathName(path);
    CoTaskMemFree(path);
    return named;
}

// The user's folders are the shell's: Videos is the movie folder of an installed kadrix, and no
// other folder of the user's stands in for it.
TEST(OsWin32Folders, TheUsersFoldersAreTheShells)
{
    const std::string videos = KnownFolder(FOLDERID_Videos);
    ASSERT_FALSE(videos.empty());
    EXPECT_EQ(VideosFolder(), videos);
    EXPECT_NE(VideosFolder(), KnownFolder(FOLDERID_Documents));
    EXPECT_EQ(ConfigFolder(), KnownFolder(FOLDERID_RoamingAppData));
    EXPECT_EQ(HomeFolder(), KnownFolder(FOLDERID_Profile));
}

std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// A folder made and removed by wide calls, so that any name and length can be had; path is
// made of parent and the parts, each one folder.
class TWideFolder {
public:
    TWideFolder(const std::wstring& parent, const std::vector<std::wstring>& parts) : Path(parent)
    {
        for (const std::wstring& part : parts) {
            Path += L"\\" + part;
            Made.push_back(Path);
            Created = CreateDirectoryW(Long(Path).c_str(), nullptr) && Created;
        }
    }
    ~TWideFolder()
    {
        for (auto folder = Made.rbegin(); folder != Made.rend(); ++folder) {
            WIN32_FIND_DATAW found{};
            const HANDLE search = FindFirstFileW(Long(*folder + L"\\*").c_str(), &found);
            if (search != INVALID_HANDLE_VALUE) {
                do {
                    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                        DeleteFileW(Long(*folder + L"\\" + found.cFileName).c_str());
                } while (FindNextFileW(search, &found));
                FindClose(search);
            }
            RemoveDirectoryW(Long(*folder).c_str());
        }
    }
    TWideFolder(const TWideFolder&) = delete;
    TWideFolder& operator=(const TWideFolder&) = delete;

    static std::wstring Long(const std::wstring& path) { return L"\\\\?\\" + path; }
    std::wstring Path;
    bool Created = true;

private:
    std::vector<std::wstring> Made;
};

std::string TempFolder()
{
    return GetSystemDir(sdTemp).substr(0, GetSystemDir(sdTemp).size() - 1);
}

// Names the ANSI code page cannot hold come by their short names, which name the same folder;
// a name the code page holds comes as it is, however long; a name that can be said neither way
// comes as nothing, never as another name.
TEST(OsWin32Names, AnsiNamesAreTheNamesOrTheirShortNames)
{
    const std::wstring temp = Wide(TempFolder());
    const TWideFolder cyrillic(temp, {L"\x043A\x0430\x0434\x0440\x0438\x043A\x0441"});
    const TWideFolder cjk(temp, {L"\x5F71\x7247"});
    const TWideFolder western(temp, {L"caf\x00E9"});
    const TWideFolder deep(temp, {std::wstring(120, L'a'), std::wstring(120, L'b'), std::wstring(120, L'c')});
    for (const TWideFolder* folder : {&cyrillic, &cjk, &western, &deep})
        ASSERT_TRUE(folder->Created);
    const std::string westernAnsi = TempFolder() + "\\caf\xE9";
    const std::string deepAnsi = TempFolder() + "\\" + std::string(120, 'a') + "\\" + std::string(120, 'b') + "\\"
        + std::string(120, 'c');
    const struct {
        const char* name;
        std::wstring path;
        bool named;
        std::string expected; // when it is itself
    } rows[] = {
        {"Cyrillic, by its short name", cyrillic.Path, true, ""},
        {"CJK, by its short name", cjk.Path, true, ""},
        {"in the code page", western.Path, true, westernAnsi},
        {"in the code page, past MAX_PATH", deep.Path, true, deepAnsi},
        {"the long prefix is not kadrix's", L"\\\\?\\" + deep.Path, true, deepAnsi},
        {"not there: no short name", temp + L"\\\x043D\x0435\x0442", false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string named = AnsiPathName(row.path);
        EXPECT_EQ(!named.empty(), row.named);
        if (!row.expected.empty()) {
            EXPECT_EQ(named, row.expected);
        }
        EXPECT_EQ(named.find('?'), std::string::npos) << named;
        if (row.named) {
            // The same folder: a file made in it by its own name is there by the one given.
            const std::wstring marker = (row.path.starts_with(L"\\\\?\\") ? row.path : TWideFolder::Long(row.path))
                + L"\\marker";
            const HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            CloseHandle(file);
            EXPECT_TRUE(FileExists(named + "\\marker")) << named;
            DeleteFileW(marker.c_str());
        }
    }
}

// The texts of the message boxes a load showed.
struct TShownTexts : IMessageBoxes {
    void Show(const TMessage& message) override { Shown.push_back(message.Text); }
    std::vector<std::string> Shown;
};

// kadrix.ini beside a program whose folder the code page cannot hold, or whose path is past
// MAX_PATH, is found, read and saved there; nothing goes to %APPDATA%.
TEST(OsWin32Names, SettingsBesideAProgramInAFolderOfAnyName)
{
    const std::wstring temp = Wide(TempFolder());
    const struct {
        const char* name;
        std::vector<std::wstring> parts;
    } rows[] = {
        {"Cyrillic", {L"\x043A\x0430\x0434\x0440\x0438\x043A\x0441"}},
        {"CJK", {L"\x5F71\x7247\x64AD\x653E"}},
        {"250 characters", {std::wstring(250 - temp.size() - 1, L'k')}},
        {"past MAX_PATH", {std::wstring(200, L'x'), std::wstring(200, L'y')}},
    };
    const std::string appData = ConfigFolder() + "\\kadrix\\kadrix.ini";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TWideFolder folder(temp, row.parts);
        ASSERT_TRUE(folder.Created);
        const std::wstring ini = TWideFolder::Long(folder.Path + L"\\kadrix.ini");
        const std::wstring player = TWideFolder::Long(folder.Path + L"\\mplayer.exe");
        const std::wstring program = TWideFolder::Long(folder.Path + L"\\kadrix.exe");
        for (const std::wstring& file : {ini, player, program}) {
            const HANDLE made = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            ASSERT_NE(made, INVALID_HANDLE_VALUE);
            CloseHandle(made);
        }
        DeleteFileA(appData.c_str());
        TAppState state;
        state.ProgramDir = FolderPart(AnsiPathName(folder.Path + L"\\kadrix.exe"));
        ASSERT_FALSE(state.ProgramDir.empty());
        TRecentParameters recent;
        TShownTexts boxes;

        LoadIniFile(state, recent, boxes);

        EXPECT_EQ(boxes.Shown, std::vector<std::string>{});
        EXPECT_TRUE(state.IniUsable);
        EXPECT_EQ(state.IniPath, state.ProgramDir + "\\kadrix.ini");
        EXPECT_EQ(state.PlayerPath, state.ProgramDir + "\\mplayer.exe");
        EXPECT_EQ(state.MovieDir, state.ProgramDir);
        state.CacheSize = 4321;
        EXPECT_EQ(SaveIniFile(state, recent), std::nullopt);
        EXPECT_NE(ReadWholeFile(state.IniPath).Bytes.find("\r\n4321\r\n"), std::string::npos);
        EXPECT_FALSE(PathExists(appData)) << "the settings went to %APPDATA%";
    }
}

} // namespace

namespace {

// The user's settings folder of a user whose name the code page cannot hold: the shell's
// folders named in the registry, set for the test and put back.
class TAppDataFolder {
public:
    explicit TAppDataFolder(const std::wstring& folder)
    {
        RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &Key);
        wchar_t old[32768] = {};
        DWORD size = sizeof old, type = 0;
        Had = RegQueryValueExW(Key, L"AppData", nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
        Old.assign(old);
        OldType = type;
        Set = RegSetValueExW(Key, L"AppData", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)))
            == ERROR_SUCCESS;
    }
    ~TAppDataFolder()
    {
        if (Had)
            RegSetValueExW(Key, L"AppData", 0, OldType, reinterpret_cast<const BYTE*>(Old.c_str()),
                           static_cast<DWORD>((Old.size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(Key, L"AppData");
        RegCloseKey(Key);
    }
    TAppDataFolder(const TAppDataFolder&) = delete;
    TAppDataFolder& operator=(const TAppDataFolder&) = delete;

    bool Set = false;

private:
    static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    HKEY Key = nullptr;
    bool Had = false;
    std::wstring Old;
    DWORD OldType = REG_SZ;
};

// An installed kadrix (no kadrix.ini beside it) of a user whose settings folder is named in
// Cyrillic keeps its settings there, by the folder's short name, and reads them again.
TEST(OsWin32Names, SettingsInAnAppDataFolderOfAnyName)
{
    const std::wstring temp = Wide(TempFolder());
    const TWideFolder appData(temp, {L"\x043F\x0440\x043E\x0444\x0438\x043B\x044C"});
    const TWideFolder program(temp, {L"kadrix-installed-" + std::to_wstring(GetCurrentProcessId())});
    ASSERT_TRUE(appData.Created && program.Created);
    const TWideFolder made(appData.Path, {L"kadrix"});
    RemoveDirectoryW(made.Path.c_str());
    {
        const TAppDataFolder shellFolder(appData.Path);
        ASSERT_TRUE(shellFolder.Set);
        ASSERT_EQ(ConfigFolder(), AnsiPathName(appData.Path));
        ASSERT_EQ(ConfigFolder().find('?'), std::string::npos);
        TAppState state;
        state.ProgramDir = AnsiPathName(program.Path);
        TRecentParameters recent;
        TShownTexts boxes;

        LoadIniFile(state, recent, boxes);
        EXPECT_EQ(boxes.Shown, std::vector<std::string>{});
        EXPECT_TRUE(state.IniUsable);
        state.CacheSize = 4321;
        EXPECT_EQ(SaveIniFile(state, recent), std::nullopt);
    }
    const std::wstring ini = made.Path + L"\\kadrix.ini";
    const HANDLE file = CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "no kadrix.ini in the settings folder";
    char bytes[4096] = {};
    DWORD got = 0;
    ReadFile(file, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(file);
    EXPECT_NE(std::string(bytes, got).find("\r\n4321\r\n"), std::string::npos);
    DeleteFileW(ini.c_str());
}

} // namespace
