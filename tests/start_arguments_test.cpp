// The command-line arguments as start-up takes them: which count, in which order, and the
// absolute path a relative one names from the starting folder, by the Windows and the POSIX rule.
#include "core/Startup.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One call of GivenArguments: the style, folder and arguments go in, and the given list is what
// must come out, in that order. The style is part of the row, so the Windows rule is checked on
// other systems too.
struct TArgumentsCase {
    const char* name;
    TPathStyle style;
    // When this is empty, a relative path comes back as it was given.
    std::string startFolder;
    std::vector<std::string> arguments;
    std::vector<std::string> given;
};

constexpr TPathStyle kWin = TPathStyle::Windows;
constexpr TPathStyle kPosix = TPathStyle::Posix;

// Empty arguments go first, then a leading subtitle changes places with a second argument that is
// none: "", a.srt, "", a.avi in /m becomes /m/a.avi, /m/a.srt. Two subtitles keep their order, and
// a.SRT does not count as one. Windows rows that start in C:\start are also compared with the
// system's own answer, argument by argument in order, so a row whose arguments change places needs
// another folder, such as D:\m.
const TArgumentsCase kArgumentsCases[] = {
    {"none", kPosix, "/start", {}, {}},
    {"absolute paths as they are", kPosix, "/start", {"/m/a film.avi", "/m/a.srt"}, {"/m/a film.avi", "/m/a.srt"}},
    {"relative paths from the starting folder", kPosix, "/start", {"rel/a.avi", "a.srt"},
     {"/start/rel/a.avi", "/start/a.srt"}},
    {"a leading ./ is dropped", kPosix, "/start", {"./a.avi", ".//b.srt"}, {"/start/a.avi", "/start/b.srt"}},
    {"a .. stays", kPosix, "/start", {"../a.avi"}, {"/start/../a.avi"}},
    {"what looks like an option is a video", kPosix, "/start", {"-reverse", "a.srt"},
     {"/start/-reverse", "/start/a.srt"}},
    {"URLs are no paths", kPosix, "/start", {"http://host/live", "dvd://1"}, {"http://host/live", "dvd://1"}},
    {"a scheme may hold +, - and .", kPosix, "/start", {"a+b://x", "x-a.b://y"}, {"a+b://x", "x-a.b://y"}},
    {"empty arguments are skipped", kPosix, "/start", {"", "a.avi", ""}, {"/start/a.avi"}},
    {"a name with a colon is still a path", kPosix, "/start", {"a:b.avi", "1://x"}, {"/start/a:b.avi", "/start/1://x"}},
    {"a backslash is part of a name", kPosix, "/start", {"\\m\\a.avi", "C:\\a.avi"},
     {"/start/\\m\\a.avi", "/start/C:\\a.avi"}},
    {"from the root", kPosix, "/", {"a.avi", "."}, {"/a.avi", "/"}},
    {"no starting folder: as given", kPosix, "", {"a.avi"}, {"a.avi"}},
    {"a subtitle before its video: the other way round", kPosix, "/start", {"film.en.srt", "/m/film.mkv"},
     {"/m/film.mkv", "/start/film.en.srt"}},
    {"every subtitle extension counts", kPosix, "/m", {"a.sub", "a.avi", "b.txt"}, {"/m/a.avi", "/m/a.sub", "/m/b.txt"}},
    {"a subtitle after an empty argument", kPosix, "/m", {"", "a.srt", "", "a.avi"}, {"/m/a.avi", "/m/a.srt"}},
    {"two subtitles stay in order", kPosix, "/m", {"b.srt", "a.srt"}, {"/m/b.srt", "/m/a.srt"}},
    {"a video before its subtitle stays", kPosix, "/m", {"a.mkv", "a.srt"}, {"/m/a.mkv", "/m/a.srt"}},
    {"an upper-case extension is a video", kPosix, "/m", {"a.SRT", "a.srt"}, {"/m/a.SRT", "/m/a.srt"}},
    {"a lone subtitle is the video", kPosix, "/m", {"a.srt"}, {"/m/a.srt"}},
    {"only the first two are looked at", kPosix, "/m", {"a.avi", "b.avi", "a.srt"}, {"/m/a.avi", "/m/b.avi", "/m/a.srt"}},
    {"a subtitle before a URL", kPosix, "/m", {"a.srt", "http://host/live"}, {"http://host/live", "/m/a.srt"}},

    {"Windows: a drive and a separator", kWin, "C:\\start", {"C:\\m\\a film.avi", "d:/m/a.srt"},
     {"C:\\m\\a film.avi", "d:/m/a.srt"}},
    {"Windows: shares", kWin, "C:\\start", {"\\\\srv\\films\\a.avi", "//srv/films/a.srt"},
     {"\\\\srv\\films\\a.avi", "//srv/films/a.srt"}},
    {"Windows: relative paths from the starting folder", kWin, "C:\\start", {"rel\\a.avi", "rel/a.srt"},
     {"C:\\start\\rel\\a.avi", "C:\\start\\rel/a.srt"}},
    {"Windows: a leading .\\ or ./ is dropped", kWin, "C:\\start", {".\\a.avi", "./\\b.srt"},
     {"C:\\start\\a.avi", "C:\\start\\b.srt"}},
    {"Windows: a .. stays", kWin, "C:\\start", {"..\\a.avi"}, {"C:\\start\\..\\a.avi"}},
    {"Windows: one separator is the starting drive's root", kWin, "C:\\start", {"\\m\\a.avi", "/m/a.srt"},
     {"C:\\m\\a.avi", "C:/m/a.srt"}},
    {"Windows: one separator from a share is the share's root", kWin, "\\\\srv\\films\\start", {"\\m\\a.avi"},
     {"\\\\srv\\films\\m\\a.avi"}},
    {"Windows: the starting drive without a separator is the starting folder", kWin, "C:\\start",
     {"C:a.avi", "c:rel\\a.srt"}, {"C:\\start\\a.avi", "C:\\start\\rel\\a.srt"}},
    {"Windows: another drive without a separator is its root", kWin, "C:\\start", {"D:a.avi", "a:b.avi"},
     {"D:\\a.avi", "a:\\b.avi"}},
    {"Windows: a drive alone", kWin, "C:\\start", {"C:", "D:"}, {"C:\\start", "D:\\"}},
    {"Windows: from a drive's root", kWin, "C:\\", {"a.avi", "C:b.srt", "."}, {"C:\\a.avi", "C:\\b.srt", "C:\\"}},
    {"Windows: a drive from a share is its root", kWin, "\\\\srv\\films", {"C:a.avi"}, {"C:\\a.avi"}},
    {"Windows: URLs are no paths", kWin, "C:\\start", {"http://host/live", "dvd://1"},
     {"http://host/live", "dvd://1"}},
    {"Windows: a scheme may hold +, - and .", kWin, "C:\\start", {"a+b://x", "x-a.b://y"}, {"a+b://x", "x-a.b://y"}},
    {"Windows: empty arguments are skipped", kWin, "C:\\start", {"", "a.avi", ""}, {"C:\\start\\a.avi"}},
    {"Windows: no starting folder: as given", kWin, "", {"a.avi"}, {"a.avi"}},
    {"Windows: a subtitle before its video: the other way round", kWin, "D:\\m", {"film.en.srt", "C:\\m\\film.mkv"},
     {"C:\\m\\film.mkv", "D:\\m\\film.en.srt"}},
    {"Windows: a video before its subtitle stays", kWin, "D:\\m", {"a.avi", "a.srt"}, {"D:\\m\\a.avi", "D:\\m\\a.srt"}},
};

TEST(StartArguments, RelativePathsAreTakenFromTheStartingFolder)
{
    for (const TArgumentsCase& row : kArgumentsCases) {
        SCOPED_TRACE(row.name);
        // The style is passed explicitly, so every row runs on every system.
        EXPECT_EQ(GivenArguments(row.arguments, row.startFolder, row.style), row.given);
        // Without a style the program's own system's rule holds.
        if (row.style == kNativePathStyle) {
            EXPECT_EQ(GivenArguments(row.arguments, row.startFolder), row.given);
        }
    }
}

// Only the first two arguments that are not empty are kept from the program's argv, and start-up
// reads the same video and subtitle from them as from the whole command line.
TEST(StartArguments, OnlyTheFirstTwoThatAreNotEmptyAreKept)
{
    // The kept arguments stay in the order they were typed: a.srt before a.mkv is not turned round
    // here, as that is left to GivenArguments.
    const struct {
        const char* name;
        std::vector<const char*> argv;
        std::vector<std::string> kept;
    } rows[] = {
        {"none", {"kadrix"}, {}},
        {"one", {"kadrix", "a.avi"}, {"a.avi"}},
        {"many files", {"kadrix", "a.avi", "b.srt", "c.avi", "d.avi"}, {"a.avi", "b.srt"}},
        {"empty ones skipped", {"kadrix", "", "a.avi", "", "", "b.srt", "c.avi"}, {"a.avi", "b.srt"}},
        {"a subtitle first", {"kadrix", "a.srt", "a.mkv", "b.srt"}, {"a.srt", "a.mkv"}},
        {"only empty ones", {"kadrix", "", ""}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Unlike the argv of a real program, this vector has no null pointer at its end, so the
        // function must go by the count alone.
        const std::vector<std::string> kept = ArgumentsThatCount(static_cast<int>(row.argv.size()), row.argv.data());
        EXPECT_EQ(kept, row.kept);
        // The program's name in argv[0] is no argument and is left out.
        std::vector<std::string> whole(row.argv.begin() + 1, row.argv.end());
        std::vector<std::string> given = GivenArguments(whole, "/start");
        // The whole list is resolved and put in order first and cut to two afterwards. The smaller
        // of the two sizes is taken because resize would otherwise fill a shorter list up with
        // empty strings.
        given.resize(std::min<std::size_t>(given.size(), 2));
        EXPECT_EQ(GivenArguments(kept, "/start"), given);
        EXPECT_EQ(InformationAsked(kept, "/start"), InformationAsked(whole, "/start"));
    }
}

// --help and --version, taken only as the first argument that counts and only when no file of
// that name is in the starting folder.
TEST(StartArguments, HelpAndVersionUnlessAFileOfThatName)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kadrix-information-test";
    // A run that broke off may have left the folder behind, and an old file in it would change the
    // answers.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "with");
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the first question is asked.
    std::ofstream(folder / "with" / "--help").put('x');
    // The parent folder serves as the one without such a file: it holds nothing but the subfolder
    // "with".
    const std::string none = folder.string(), with = (folder / "with").string();
    // Both answers are fetched once, checked just below, and then serve as the expected answers in
    // the table.
    const std::string usage = InformationAsked({"--help"}, none), version = InformationAsked({"--version"}, none);
    EXPECT_TRUE(usage.starts_with("Usage: kadrix [video [subtitle]]\n")) << usage;
    EXPECT_EQ(version, "kadrix " KADRIX_VERSION "\n");
    // The folder and the answer are references to the strings declared around the table, so those
    // must live as long as the rows do.
    struct Row {
        std::vector<std::string> arguments;
        const std::string& folder;
        const std::string& asked;
    };
    // An empty answer means that no information was asked for and start-up takes the arguments as
    // files.
    const std::string nothing;
    // The first argument that is not empty decides, so "", --version still asks while a.avi,
    // --help does not. The match is exact: other case, a short form or an added =1 makes it an
    // ordinary argument. In the folder that has a file named --help, only that option loses its
    // meaning, and --version still answers.
    const Row rows[] = {
        {{}, none, nothing},
        {{"--help", "a.avi"}, none, usage},
        {{"", "--version"}, none, version},
        {{"a.avi", "--help"}, none, nothing},
        {{"--HELP"}, none, nothing},
        {{"-h"}, none, nothing},
        {{"--version=1"}, none, nothing},
        {{"--help"}, with, nothing},
        {{"--version"}, with, version},
        // /? is how Windows programs are asked, and no Windows file has that name; elsewhere it
        // is a path like any other.
        {{"/?"}, none, kNativePathStyle == TPathStyle::Windows ? usage : nothing},
        {{"/?", "a.avi"}, with, kNativePathStyle == TPathStyle::Windows ? usage : nothing},
        {{"a.avi", "/?"}, none, nothing},
        {{"/?x"}, none, nothing},
    };
    for (const Row& row : rows) {
        // The rows have no names, so a failure is reported with its arguments and folder.
        SCOPED_TRACE(testing::PrintToString(row.arguments) + " in " + row.folder);
        EXPECT_EQ(InformationAsked(row.arguments, row.folder), row.asked);
    }
    // The checks above are all EXPECT, so a failed row does not skip this clean-up.
    std::filesystem::remove_all(folder);
}

#ifdef _WIN32
// The same place named alike: wine ends "C:" read in C:\start with a backslash.
std::string FullPath(const std::string& path)
{
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    // Windows returns 0 on failure, and the size it needs when the buffer is too small; in both
    // cases the buffer holds no usable path.
    if (length == 0 || length >= sizeof full)
        return "<none>";
    std::string named(full, length);
    if (named.size() > 3 && named.ends_with('\\'))
        named.pop_back();
    return named;
}

// The Windows rows name the files Windows itself finds from C:\start, as far as that asks no
// folder last visited on another drive.
TEST(StartArguments, TheWindowsRowsNameWhatWindowsFinds)
{
    // The current folder belongs to the whole process, so it is remembered here and put back at
    // the end for the tests that follow.
    char before[MAX_PATH];
    GetCurrentDirectoryA(sizeof before, before);
    // The result is not looked at, since the folder may exist already; whether it can be used
    // shows in the next line.
    CreateDirectoryA("C:\\start", nullptr);
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\start"));
    for (const TArgumentsCase& row : kArgumentsCases) {
        // Windows resolves relative paths from the current folder, so only rows starting in that
        // same folder can be compared.
        if (row.style != kWin || row.startFolder != "C:\\start")
            continue;
        SCOPED_TRACE(row.name);
        const std::vector<std::string> given = GivenArguments(row.arguments, row.startFolder);
        // Counts through the given paths separately from the arguments, because empty arguments
        // have no path: in the row "", a.avi, "" the only argument with a name belongs to
        // given[0].
        std::size_t at = 0;
        for (const std::string& argument : row.arguments) {
            if (argument.empty())
                continue;
            SCOPED_TRACE(argument);
            // Ends the test before the index below could run past the list.
            ASSERT_LT(at, given.size());
            const std::string& path = given[at++];
            // A URL is no path, so Windows is not asked about it and it must come back unchanged.
            if (argument.find("://") != std::string::npos) {
                EXPECT_EQ(path, argument);
            } else if (!argument.starts_with('/') || argument.starts_with("//")) {
                // wine takes a path from one slash for one of its own system (its Z: drive).
                EXPECT_EQ(FullPath(path), FullPath(argument));
            }
        }
    }
    // The process has to leave the folder first, as Windows does not remove a folder that is a
    // process's current one.
    SetCurrentDirectoryA(before);
    RemoveDirectoryA("C:\\start");
}
#endif

} // namespace
