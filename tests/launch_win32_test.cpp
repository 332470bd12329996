// The OS layer on Windows: the fake player started for real through ShellExecuteA, with the
// command line it was given checked; documents, links, folders and files.
#include "core/Launcher.h"
#include "core/MoviePlay.h"
#include "core/PlayerArgs.h"
#include "os/Os.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>
#include <tlhelp32.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

struct TRecord {
    std::string CommandLine;
    std::string Folder;
};

// The fake player's record: its command line, a line feed, and its working folder.
TRecord Recorded(const std::string& file)
{
    // Under wine a file that has just been renamed into place can show before it can be read;
    // the record is whole once its line feed is there.
    std::string bytes;
    WaitUntil([&] {
        bytes = ReadBytes(file);
        return bytes.find('\n') != std::string::npos;
    });
    const std::size_t lineFeed = bytes.find('\n');
    if (lineFeed == std::string::npos)
        return {bytes, {}};
    return {bytes.substr(0, lineFeed), bytes.substr(lineFeed + 1)};
}

// The processes this one started that are still running.
std::size_t LiveChildren()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return SIZE_MAX;
    std::size_t children = 0;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (entry.th32ParentProcessID == GetCurrentProcessId())
            ++children;
    CloseHandle(snapshot);
    return children;
}

// Waits until none of the processes this one started runs any more.
bool ChildrenEnded()
{
    return WaitUntil([] { return LiveChildren() == 0; });
}

// The command line the shell makes for a program: its name in double quotes, then the parameters.
// Appended in order: GCC 12 warns falsely (-Wrestrict) on "literal" + a temporary string.
std::string Started(const std::string& program, const std::string& parameters)
{
    std::string line = "\"";
    line += program;
    line += "\" ";
    line += parameters;
    return line;
}

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string temp = GetSystemDir(sdTemp);
        ASSERT_FALSE(temp.empty());
        for (int i = 0; dir.empty(); ++i) {
            const std::string candidate =
                temp + "kadrix launch " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(i);
            if (CreateDirectoryA(candidate.c_str(), nullptr))
                dir = candidate;
            else
                ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        }
        previous = GetSystemDir(sdCurrent);
        ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
        out = dir + "\\record";
        SetEnvironmentVariableA("FAKE_PLAYER_OUT", out.c_str());
        SetEnvironmentVariableA("FAKE_PLAYER_WAIT", nullptr);
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(previous.c_str());
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Built beside this test.
    static std::string Player() { return FolderPart(ExecutablePath()) + "\\fake_player_win32.exe"; }

    std::string dir, previous, out;
};

TEST_F(LaunchTest, PlayerGetsTheExactCommandLineAndTheCallReturnsAtOnce)
{
    TAppState state;
    state.PlayerPath = Player();
    state.CacheSize = 2000;
    TMovieFields fields;
    fields.Video = dir + "\\my movie.avi";
    fields.Subtitle = dir + "\\my sub.srt";
    fields.Fullscreen = true;
    fields.Extra = "-title \"two words\" & echo X > X |";
    const std::string release = dir + "\\release";
    SetEnvironmentVariableA("FAKE_PLAYER_WAIT", release.c_str());
    TOsLauncher launcher;

    ASSERT_TRUE(PlayMovie(state, fields, launcher));

    ASSERT_TRUE(WaitForFile(out)) << "the fake player never ran";
    EXPECT_FALSE(fs::exists(out + ".done")) << "the call waited for the player";
    EXPECT_EQ(LiveChildren(), 1u) << "the waiting player is not seen as this test's child";
    WriteBytes(release, "go");
    EXPECT_TRUE(WaitForFile(out + ".done"));

    const std::string parameters = "-fs -cache 2000 " + fields.Extra + " -font \""
        + WindowsFontFile(GetSystemDir(sdWindows)) + "\" -subcp cp1250 -sub \"" + fields.Subtitle + "\" \""
        + fields.Video + "\"";
    EXPECT_EQ(state.CommandLine, parameters);
    const TRecord record = Recorded(out);
    EXPECT_EQ(record.CommandLine, Started(Player(), parameters));
    EXPECT_EQ(record.Folder, dir) << "the player did not start in the working folder";
    EXPECT_FALSE(fs::exists(dir + "\\X")) << "a command ran";
}

// A player named mpv.exe, in any case, is handed mpv's options through the shell, with Arial by
// its family name; the stand-in records the command line the shell gave it.
TEST_F(LaunchTest, APlayerNamedMpvGetsMpvsCommandLine)
{
    for (const char* name : {"mpv.exe", "MPV.exe"}) {
        SCOPED_TRACE(name);
        const std::string folder = dir + "\\" + (name[0] == 'm' ? "lower" : "upper");
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        const std::string player = folder + "\\" + name;
        ASSERT_TRUE(CopyFileA(Player().c_str(), player.c_str(), TRUE));
        fs::remove(out);
        TAppState state;
        state.PlayerPath = player;
        TMovieFields fields;
        fields.Video = dir + "\\my movie.avi";
        fields.Subtitle = dir + "\\my sub.srt";
        fields.OnTop = true;
        TOsLauncher launcher;
        ASSERT_TRUE(PlayMovie(state, fields, launcher));

        const std::string parameters = "--ontop --cache=yes --demuxer-max-bytes=1000KiB --sub-font=\"Arial\" "
            "--sub-codepage=cp1250 --sub-file=\"" + fields.Subtitle + "\" \"" + fields.Video + "\"";
        EXPECT_EQ(state.CommandLine, parameters);
        ASSERT_TRUE(WaitForFile(out)) << "the player never ran";
        EXPECT_EQ(Recorded(out).CommandLine, Started(player, parameters));
        EXPECT_TRUE(ChildrenEnded());
    }
}

// The parameters string is what the program gets, as it stands.
TEST_F(LaunchTest, ParametersReachTheProgramAsTheyStand)
{
    const std::vector<std::string> rows = {
        BuildUrlArgs("http://host/a b", 1000),
        BuildUrlArgs("\"http://host/a b\" -vo gl", 100),
        "-cache 1000 \"C:\\my films\\a.avi\"",
    };
    for (const std::string& parameters : rows) {
        SCOPED_TRACE(parameters);
        fs::remove(out);
        StartProgram(Player(), parameters, {});
        ASSERT_TRUE(WaitForFile(out)) << "the fake player never ran";
        EXPECT_EQ(Recorded(out).CommandLine, Started(Player(), parameters));
    }
}

// The manual's name comes in double quotes, and goes to the shell so.
TEST_F(LaunchTest, DocumentOpensAsItIsNamed)
{
    const std::string document = dir + "\\man page.exe";
    ASSERT_TRUE(CopyFileA(Player().c_str(), document.c_str(), TRUE));

    TOsLauncher().OpenDocument("\"" + document + "\"");

    ASSERT_TRUE(WaitForFile(out)) << "the document was not opened";
    EXPECT_EQ(Recorded(out).CommandLine, "\"" + document + "\"");
}

// What the launcher reported while it stands: on Windows at once, in the calling thread.
struct TFailures {
    TFailures()
    {
        ReceiveProgramFailures([this](const TProgramFailure& failure) { Seen.push_back(failure); });
    }
    ~TFailures() { ReceiveProgramFailures({}); }
    std::vector<TProgramFailure> Seen;
};

// What the shell cannot start is told of, with why, and nothing runs.
TEST_F(LaunchTest, MissingOrEmptyTargetReturnsAtOnceAndIsToldOf)
{
    ASSERT_TRUE(ChildrenEnded()) << "the players of the tests before still run";
    const std::string unknown = dir + "\\notes.kadrix-unknown";
    WriteBytes(unknown, "");
    TFailures failures;
    StartProgram(dir + "\\no-such-player.exe", "v.avi", {});
    StartProgram("", "v.avi", {});
    OpenDocument("\"" + unknown + "\"");
    OpenDocument("");
    OpenLink("");
    // ShellExecuteA has made whatever process it started before it returns.
    EXPECT_EQ(LiveChildren(), 0u);
    EXPECT_FALSE(fs::exists(out));
    const std::vector<TProgramFailure> expected = {
        {TProgramFailure::Player, dir + "\\no-such-player.exe", "there is no such file", 0, {}},
        {TProgramFailure::Opener, "\"" + unknown + "\"", "no program is associated with it", 0, {}},
    };
    EXPECT_EQ(failures.Seen, expected);
}

// A scheme of this test's own, registered where the shell reads it, and removed again. Wine does
// not merge the user's classes into HKEY_CLASSES_ROOT, so it goes there itself.
class TTestScheme {
public:
    explicit TTestScheme(const std::string& command)
    {
        RegSetKeyValueA(HKEY_CLASSES_ROOT, Name.c_str(), "URL Protocol", REG_SZ, "", 1);
        const std::string open = Name + "\\shell\\open\\command";
        RegSetKeyValueA(HKEY_CLASSES_ROOT, open.c_str(), nullptr, REG_SZ, command.c_str(),
                        static_cast<DWORD>(command.size() + 1));
    }
    ~TTestScheme() { RegDeleteTreeA(HKEY_CLASSES_ROOT, Name.c_str()); }
    TTestScheme(const TTestScheme&) = delete;
    TTestScheme& operator=(const TTestScheme&) = delete;

    const std::string Name = "kadrix-test-" + std::to_string(GetCurrentProcessId());
};

// A link opens with the program its scheme names, and only a scheme the shell knows can open.
TEST_F(LaunchTest, LinksOpenWithTheProgramTheirSchemeNames)
{
    const TTestScheme scheme("\"" + Player() + "\" \"%1\"");
    const std::string link = scheme.Name + ":mplayer";
    TOsLauncher launcher;
    EXPECT_TRUE(launcher.CanOpenLink(link));
    EXPECT_FALSE(launcher.CanOpenLink("kadrix-no-such-scheme:mplayer"));
    EXPECT_FALSE(launcher.CanOpenLink("mplayer"));
    EXPECT_FALSE(launcher.CanOpenLink(":mplayer"));

    launcher.OpenLink(link);

    ASSERT_TRUE(WaitForFile(out)) << "the scheme's program was not started";
    EXPECT_EQ(Recorded(out).CommandLine, Started(Player(), "\"" + link + "\""));
}

TEST_F(LaunchTest, FileAndFolderExistence)
{
    const std::string file = dir + "\\a.avi", folder = dir + "\\sub";
    WriteBytes(file, "");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const struct {
        std::string path;
        bool file, folder, anything;
    } rows[] = {
        {file, true, false, true},
        {dir + "/a.avi", true, false, true},
        {folder, false, true, true},
        {folder + "\\", false, true, true},
        {GetSystemDir(sdWindows).substr(0, 3), false, true, true},
        {dir + "\\missing", false, false, false},
        {"", false, false, false},
        // A NUL must not cut the name down to one that exists.
        {file + std::string(1, '\0') + "x", false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(FileExists(row.path), row.file);
        EXPECT_EQ(DirectoryExists(row.path), row.folder);
        EXPECT_EQ(PathExists(row.path), row.anything);
        EXPECT_EQ(NameExists(row.path), row.anything);
    }
}

TEST_F(LaunchTest, WholeFilesAreReadCreatedAndSaved)
{
    const std::string file = dir + "\\new\\folders\\kadrix.ini";
    EXPECT_EQ(ReadWholeFile(file).Outcome, TFileRead::Missing);
    ASSERT_TRUE(CreateEmptyFile(file)) << "the folders were not made";
    EXPECT_FALSE(CreateEmptyFile(file)) << "a file already there was made again";
    TFileRead read = ReadWholeFile(file);
    EXPECT_EQ(read.Outcome, TFileRead::Read);
    EXPECT_EQ(read.Bytes, "");

    const std::string bytes = "a\r\nb\0c\n\xff"s + std::string(200000, 'x');
    SaveWholeFile(file, bytes);
    read = ReadWholeFile(file);
    EXPECT_EQ(read.Outcome, TFileRead::Read);
    EXPECT_EQ(read.Bytes, bytes);
    SaveWholeFile(file, "short");
    EXPECT_EQ(ReadWholeFile(file).Bytes, "short");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "\\new\\folders"), {}), 1) << "a temporary file was left";

    EXPECT_EQ(ReadWholeFile(dir + "\\new").Outcome, TFileRead::NotAFile);
    SaveWholeFile(dir + "\\new", "x");
    EXPECT_TRUE(DirectoryExists(dir + "\\new"));
}

// CON, NUL and the like name a device in every folder: none is read as a file (nor taken for a
// missing one, which would be made), none waits for the console, and a save leaves them, and the
// folder, as they were. A process without a console cannot open CON at all (wine's, here): that
// reads as a file that may not be read.
TEST_F(LaunchTest, DeviceNamesAreNoFiles)
{
    const std::string rows[] = {"NUL", "CON", dir + "\\NUL", dir + "\\CON", "\\\\.\\NUL"};
    for (const std::string& path : rows) {
        SCOPED_TRACE(path);
        const TFileRead read = ReadWholeFile(path);
        const bool console = path.ends_with("CON") && read.Outcome == TFileRead::Unreadable;
        EXPECT_EQ(read.Outcome, console ? TFileRead::Unreadable : TFileRead::NotAFile);
        EXPECT_EQ(read.Bytes, "");
        SaveWholeFile(path, "x");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 0) << "a temporary file was left";
    }
}

TEST_F(LaunchTest, SystemFolders)
{
    const std::string windows = GetSystemDir(sdWindows), system = GetSystemDir(sdSystem),
                      temp = GetSystemDir(sdTemp);
    EXPECT_TRUE(DirectoryExists(windows)) << windows;
    EXPECT_NE(windows.back(), '\\');
    EXPECT_TRUE(DirectoryExists(system)) << system;
    EXPECT_EQ(system.rfind(windows + "\\", 0), 0u) << system << " is not in " << windows;
    EXPECT_TRUE(DirectoryExists(temp)) << temp;
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_EQ(GetSystemDir(sdCurrent), dir);
    for (const std::string& folder : {HomeFolder(), ConfigFolder()})
        EXPECT_TRUE(DirectoryExists(folder)) << folder;
    EXPECT_FALSE(VideosFolder().empty());
}

TEST_F(LaunchTest, SubtitleFontIsArialInTheWindowsFontsFolder)
{
    EXPECT_EQ(SubtitleFontFile(), GetSystemDir(sdWindows) + "\\fonts\\arial.ttf");
    EXPECT_EQ(SubtitleFontFile(), SubtitleFontFile());
}

TEST_F(LaunchTest, DefaultPlayerIsTheOneBesideTheProgram)
{
    const std::string program = dir + "\\program";
    ASSERT_TRUE(CreateDirectoryA(program.c_str(), nullptr));
    EXPECT_EQ(DefaultPlayerPath(program), "");
    WriteBytes(program + "\\mplayer", "");
    EXPECT_EQ(DefaultPlayerPath(program), "") << "a name without .exe is no player";
    ASSERT_TRUE(CreateDirectoryA((program + "\\mplayer.exe").c_str(), nullptr));
    EXPECT_EQ(DefaultPlayerPath(program), "") << "a folder is no player";
    RemoveDirectoryA((program + "\\mplayer.exe").c_str());
    WriteBytes(program + "\\mplayer.exe", "");
    EXPECT_EQ(DefaultPlayerPath(program), program + "\\mplayer.exe");
}

// mplayer.exe wherever it is comes before mpv.exe; a portable copy takes only the one beside it.
TEST_F(LaunchTest, DefaultPlayerIsMplayerThenMpvEachBesideThenOnPath)
{
    struct TRow {
        const char* what;
        std::vector<std::string> beside, onPath;
        bool portable;
        std::string found; // "program\\..." or "bin\\..."
    };
    const TRow rows[] = {
        {"mpv.exe on PATH alone", {}, {"mpv.exe"}, false, "bin\\mpv.exe"},
        {"mpv.exe beside alone", {"mpv.exe"}, {}, false, "program\\mpv.exe"},
        {"mplayer.exe on PATH before mpv.exe beside", {"mpv.exe"}, {"mplayer.exe"}, false, "bin\\mplayer.exe"},
        {"mplayer.exe beside before mpv.exe beside", {"mpv.exe", "mplayer.exe"}, {}, false, "program\\mplayer.exe"},
        {"mpv.com is not looked for", {"mpv.com"}, {"mpv.com"}, false, ""},
        {"portable: mpv.exe beside", {"mpv.exe"}, {"mplayer.exe"}, true, "program\\mpv.exe"},
        {"portable: nothing on PATH", {}, {"mplayer.exe", "mpv.exe"}, true, ""},
    };
    const DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
    std::string savedPath(size, '\0');
    savedPath.resize(GetEnvironmentVariableA("PATH", savedPath.data(), size));
    int world = 0;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = dir + "\\players" + std::to_string(++world);
        for (const char* sub : {"", "\\program", "\\bin"})
            ASSERT_TRUE(CreateDirectoryA((folder + sub).c_str(), nullptr));
        for (const std::string& name : row.beside)
            WriteBytes(folder + "\\program\\" + name, "");
        for (const std::string& name : row.onPath)
            WriteBytes(folder + "\\bin\\" + name, "");
        SetEnvironmentVariableA("PATH", (folder + "\\bin").c_str());
        EXPECT_EQ(DefaultPlayerPath(folder + "\\program", row.portable),
                  row.found.empty() ? std::string() : folder + "\\" + row.found);
    }
    SetEnvironmentVariableA("PATH", savedPath.c_str());
}

TEST_F(LaunchTest, ExecutablePathIsThisTest)
{
    const std::string path = ExecutablePath();
    EXPECT_TRUE(FileExists(path)) << path;
    EXPECT_EQ(fs::path(path).filename().string(), "launch_win32_test.exe");
}

// A player past MAX_PATH, for which the shell takes no name that long: it is started by its short
// name, which names the same program; its parameters reach it as they stand.
TEST_F(LaunchTest, APlayerPastMaxPathStartsByItsShortName)
{
    const std::string deep = dir + "\\" + std::string(150, 'p') + "\\" + std::string(150, 'q');
    const std::wstring wide = L"\\\\?\\" + std::wstring(deep.begin(), deep.end());
    // Made and removed by wide calls, which the test folder's own removal cannot do past MAX_PATH.
    struct TMade {
        std::vector<std::wstring> Names;
        ~TMade()
        {
            for (auto name = Names.rbegin(); name != Names.rend(); ++name)
                if (!DeleteFileW(name->c_str()))
                    RemoveDirectoryW(name->c_str());
        }
    } made;
    for (const std::wstring& folder : {wide.substr(0, wide.size() - 151), wide}) {
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        made.Names.push_back(folder);
    }
    const std::string fake = Player();
    const std::wstring built(fake.begin(), fake.end());
    ASSERT_TRUE(CopyFileW(built.c_str(), (wide + L"\\mplayer.exe").c_str(), TRUE));
    made.Names.push_back(wide + L"\\mplayer.exe");
    const std::string player = deep + "\\mplayer.exe";
    ASSERT_GT(player.size(), static_cast<std::size_t>(MAX_PATH));
    ASSERT_TRUE(FileExists(player));

    StartProgram(player, "-fs \"a film.avi\"", {});

    const TRecord record = Recorded(out);
    ASSERT_TRUE(record.CommandLine.ends_with("\" -fs \"a film.avi\"")) << record.CommandLine;
    const std::string started = record.CommandLine.substr(1, record.CommandLine.find('"', 1) - 1);
    ASSERT_LT(started.size(), static_cast<std::size_t>(MAX_PATH)) << started;
    wchar_t found[32768] = {};
    GetLongPathNameW(std::wstring(started.begin(), started.end()).c_str(), found, 32768);
    EXPECT_EQ(L"\\\\?\\" + std::wstring(found), wide + L"\\mplayer.exe") << started;
    EXPECT_TRUE(ChildrenEnded());
}

} // namespace
