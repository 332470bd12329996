/*
 * Checks the text and the argument lists handed to the player, and the paths worked out from the
 * program's and the player's places. A movie or URL request is built twice from the same input,
 * once as a single string and once as separate arguments, and each table row states both results,
 * so the two builders cannot drift apart unnoticed. The path tables do the same for the folder of
 * a player and the help page in it. The tests share a small request maker and a font path, and
 * none depends on another having run.
 */
#include "core/PlayerArgs.h"

#include <gtest/gtest.h>

namespace {

// Worked out by WindowsFontFile, while the rows below expect the path written out in full, so a
// change in that function fails the movie table too.
const std::string kWinFont = WindowsFontFile("C:\\WINDOWS");

// Sets just the video and the font. The rest keeps the request's own defaults, and the rows that
// expect -cache 1000 without setting CacheSize rely on that.
TMoviePlayRequest Movie(std::string video)
{
    TMoviePlayRequest r;
    r.Video = std::move(video);
    r.FontFile = kWinFont;
    return r;
}

TEST(BuildMovieArgs, StringAndArgvTable)
{
    struct Row {
        const char* name;
        TMoviePlayRequest request;
        std::string expected;
        std::vector<std::string> argv;
    };
    // Everything on at once fixes the order: the switches, -cache, the extra parameters, -font,
    // -subcp, -sub, and the video last.
    auto all = Movie("D:\\m\\a.avi");
    all.Fullscreen = all.OnTop = all.Deinterlace = true;
    all.Extra = "-aspect 16:9";
    all.Subtitle = "D:\\m\\a.srt";
    // The blank is kept between its two separators, so the string has three blanks from 1000 to
    // -font where it usually has one. The argument list gets no empty element from it.
    auto blank = Movie("D:\\m\\a.avi");
    // A char, not a one-letter string: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
    blank.Extra = ' ';
    auto cache100 = Movie("a.avi");
    cache100.CacheSize = 100;
    // The number is passed on as it is, neither clamped nor replaced by the default.
    auto negative = Movie("a.avi");
    negative.CacheSize = -5;
    auto onlyTop = Movie("a.avi");
    onlyTop.OnTop = true;
    auto blanks = Movie("/home/u/My Movies/a b.avi");
    blanks.Subtitle = "/home/u/My Movies/a b.srt";
    blanks.FontFile = "/usr/share/fonts/x.ttf";
    // The string puts quotes round a name without escaping those inside it, so splitting it again
    // would not give the names back. The argument list has to be built from the request itself.
    auto quote = Movie("/m/with'quote\".avi");
    quote.Subtitle = "/m/\"a b\".srt";
    quote.FontFile = "/f/\"x\".ttf";
    // The double blank and the tab stay in the string but merely separate in the argument list,
    // where the quoted pair becomes the one argument: two words.
    auto quotedExtra = Movie("a.avi");
    quotedExtra.Extra = "-title \"two words\"  -vo\txv";
    // Without a font -font goes together with its value, but -subcp stays.
    auto noFont = Movie("a.avi");
    noFont.FontFile.clear();
    noFont.Subtitle = "a.srt";
    const std::string win = "C:\\WINDOWS\\fonts\\arial.ttf";

    const Row rows[] = {
        {"nothing else", Movie("D:\\m\\a.avi"),
         R"(-cache 1000 -font "C:\WINDOWS\fonts\arial.ttf" -subcp cp1250 "D:\m\a.avi")",
         {"-cache", "1000", "-font", win, "-subcp", "cp1250", "D:\\m\\a.avi"}},
        {"everything", all,
         R"(-fs -ontop -vf pp=lb -cache 1000 -aspect 16:9 -font "C:\WINDOWS\fonts\arial.ttf" -subcp cp1250 -sub "D:\m\a.srt" "D:\m\a.avi")",
         {"-fs", "-ontop", "-vf", "pp=lb", "-cache", "1000", "-aspect", "16:9", "-font", win, "-subcp", "cp1250",
          "-sub", "D:\\m\\a.srt", "D:\\m\\a.avi"}},
        {"one blank as extra gives two blanks", blank,
         R"(-cache 1000   -font "C:\WINDOWS\fonts\arial.ttf" -subcp cp1250 "D:\m\a.avi")",
         {"-cache", "1000", "-font", win, "-subcp", "cp1250", "D:\\m\\a.avi"}},
        {"cache 100", cache100, R"(-cache 100 -font "C:\WINDOWS\fonts\arial.ttf" -subcp cp1250 "a.avi")",
         {"-cache", "100", "-font", win, "-subcp", "cp1250", "a.avi"}},
        {"negative cache", negative, R"(-cache -5 -font "C:\WINDOWS\fonts\arial.ttf" -subcp cp1250 "a.avi")",
         {"-cache", "-5", "-font", win, "-subcp", "cp1250", "a.avi"}},
        {"one switch", onlyTop, R"(-ontop -cache 1000 -font "C:\WINDOWS\fonts\arial.ttf" -subcp cp1250 "a.avi")",
         {"-ontop", "-cache", "1000", "-font", win, "-subcp", "cp1250", "a.avi"}},
        {"paths with blanks", blanks,
         R"(-cache 1000 -font "/usr/share/fonts/x.ttf" -subcp cp1250 -sub "/home/u/My Movies/a b.srt" "/home/u/My Movies/a b.avi")",
         {"-cache", "1000", "-font", "/usr/share/fonts/x.ttf", "-subcp", "cp1250", "-sub",
          "/home/u/My Movies/a b.srt", "/home/u/My Movies/a b.avi"}},
        {"double quotes in names shown unchanged, kept in the argv", quote,
         R"(-cache 1000 -font "/f/"x".ttf" -subcp cp1250 -sub "/m/"a b".srt" "/m/with'quote".avi")",
         {"-cache", "1000", "-font", "/f/\"x\".ttf", "-subcp", "cp1250", "-sub", "/m/\"a b\".srt",
          "/m/with'quote\".avi"}},
        {"additional parameters split by the command-line rule", quotedExtra,
         "-cache 1000 -title \"two words\"  -vo\txv -font \"C:\\WINDOWS\\fonts\\arial.ttf\" -subcp cp1250 \"a.avi\"",
         {"-cache", "1000", "-title", "two words", "-vo", "xv", "-font", win, "-subcp", "cp1250", "a.avi"}},
        {"no font file leaves -font out", noFont, R"(-cache 1000 -subcp cp1250 -sub "a.srt" "a.avi")",
         {"-cache", "1000", "-subcp", "cp1250", "-sub", "a.srt", "a.avi"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BuildMovieArgs(row.request), row.expected);
        EXPECT_EQ(BuildMovieArgv(row.request), row.argv);
    }
}

TEST(BuildMovieArgs, SwitchesOffStartsWithCache)
{
    // A search limited to position 0 matches at the very start or not at all, so this is a "starts
    // with" check.
    EXPECT_EQ(BuildMovieArgs(Movie("x")).rfind("-cache ", 0), 0u);
}

TEST(BuildUrlArgs, StringAndArgvTable)
{
    struct Row {
        const char* name;
        std::string url;
        int cache;
        std::string expected;
        std::vector<std::string> argv;
    } rows[] = {
        {"plain", "http://h/s", 1000, "-cache 1000 http://h/s", {"-cache", "1000", "http://h/s"}},
        {"not quoted, blanks split", "http://h/a b", 20000, "-cache 20000 http://h/a b",
         {"-cache", "20000", "http://h/a", "b"}},
        {"quotes group", "\"http://h/a b\" -vo xv", 1000, "-cache 1000 \"http://h/a b\" -vo xv",
         {"-cache", "1000", "http://h/a b", "-vo", "xv"}},
        {"negative cache", "mms://x", -5, "-cache -5 mms://x", {"-cache", "-5", "mms://x"}},
        {"smallest int", "u", INT32_MIN, "-cache -2147483648 u", {"-cache", "-2147483648", "u"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BuildUrlArgs(row.url, row.cache), row.expected);
        EXPECT_EQ(BuildUrlArgv(row.url, row.cache), row.argv);
    }
}

TEST(FolderPartAndHelpTarget, Table)
{
    struct Row {
        TPathStyle style;
        std::string path;
        std::string folder;
        std::string help;
    } rows[] = {
        {TPathStyle::Windows, R"(C:\mplayer\mplayer.exe)", R"(C:\mplayer)", R"("C:\mplayer\man_page.html")"},
        {TPathStyle::Windows, R"(C:\mplayer.exe)", R"(C:\)", R"("C:\\man_page.html")"},
        {TPathStyle::Windows, R"(\\srv\share\mplayer.exe)", R"(\\srv\share)", R"("\\srv\share\man_page.html")"},
        {TPathStyle::Windows, R"(C:mplayer.exe)", R"(C:)", R"("C:\man_page.html")"},
        {TPathStyle::Windows, R"(mplayer.exe)", "", R"("\man_page.html")"},
        {TPathStyle::Windows, "", "", R"("\man_page.html")"},
        {TPathStyle::Windows, R"(\mplayer.exe)", R"(\)", R"("\\man_page.html")"},
        {TPathStyle::Windows, R"(C:/x/mplayer.exe)", R"(C:)", R"("C:\man_page.html")"},
        {TPathStyle::Posix, "/usr/bin/mplayer", "/usr/bin", R"("/usr/bin/man_page.html")"},
        {TPathStyle::Posix, "/mplayer", "/", R"("//man_page.html")"},
        {TPathStyle::Posix, "mplayer", "", R"("/man_page.html")"},
        {TPathStyle::Posix, "", "", R"("/man_page.html")"},
        {TPathStyle::Posix, R"(C:\mplayer.exe)", "", R"("/man_page.html")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // The style is passed explicitly, so both styles are checked on whichever platform the
        // test runs.
        EXPECT_EQ(FolderPart(row.path, row.style), row.folder);
        EXPECT_EQ(BuildHelpTarget(row.path, row.style), row.help);
    }
}

TEST(WindowsLayout, PlayerBesideTheProgram)
{
    const struct {
        std::string programDir;
        std::string player;
    } rows[] = {
        {R"(C:\Program Files\kadrix)", R"(C:\Program Files\kadrix\mplayer.exe)"},
        {R"(C:\)", R"(C:\mplayer.exe)"},
        {R"(\\srv\share)", R"(\\srv\share\mplayer.exe)"},
        {R"(C:)", R"(C:\mplayer.exe)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.programDir);
        EXPECT_EQ(WindowsPlayerBeside(row.programDir), row.player);
    }
}

TEST(FolderPartAndHelpTarget, DefaultIsThisPlatformsStyle)
{
    // This is no template, so the branch not taken is still compiled and has to stay valid on both
    // platforms.
    if constexpr (kNativePathStyle == TPathStyle::Windows) {
        EXPECT_EQ(FolderPart(R"(C:\mplayer\mplayer.exe)"), R"(C:\mplayer)");
        EXPECT_EQ(BuildHelpTarget(R"(C:\mplayer\mplayer.exe)"), R"("C:\mplayer\man_page.html")");
    } else {
        EXPECT_EQ(FolderPart("/usr/bin/mplayer"), "/usr/bin");
        EXPECT_EQ(BuildHelpTarget("/usr/bin/mplayer"), "\"/usr/bin/man_page.html\"");
    }
}

} // namespace
