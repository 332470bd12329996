/*
 * Holds the command lines built for mplayer and mpv, and the path helpers behind them, to tables
 * of exact results. A movie request goes through CheckMovieRows, which builds both the text shown
 * to the user and the argv from the same fields, and the two URL tests do likewise with rows of
 * their own. The path tests mostly pass the path style in, so Windows and Linux rules are both
 * tried on either system, and a last test leaves the style to its default. No player is started,
 * and the tests share just one constant, so they can run in any order.
 */
#include "core/PlayerArgs.h"

#include <gtest/gtest.h>

namespace {

// Built by the function under test from the Windows folder alone. The tables spell the result out
// as C:\WINDOWS\fonts\arial.ttf, so a change in WindowsFontFile fails the rows too.
const std::string kWinFont = WindowsFontFile("C:\\WINDOWS");

// Fields not set here keep the request's defaults, and the rows rely on that: a plain Movie gives
// mplayer's options with a cache of 1000.
TMoviePlayRequest Movie(std::string video)
{
    TMoviePlayRequest r;
    r.Video = std::move(video);
    r.FontFile = kWinFont;
    return r;
}

// A request, the string shown for it and the player's argv.
struct Row {
    const char* name;
    TMoviePlayRequest request;
    std::string expected;
    // Starts with the first option; the program's own name is not part of it.
    std::vector<std::string> argv;
};

// N is deduced from the array, so rows can be added without a count to keep in step. The checks
// are EXPECT, so one bad row does not hide the rows after it.
template <std::size_t N>
void CheckMovieRows(const Row (&rows)[N])
{
    for (const Row& row : rows) {
        // The rows share the same two check lines, so a failure can be told apart only by this
        // name.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BuildMovieArgs(row.request), row.expected);
        EXPECT_EQ(BuildMovieArgv(row.request), row.argv);
    }
}

TEST(BuildMovieArgs, StringAndArgvTable)
{
    auto all = Movie("D:\\m\\a.avi");
    // Turning on all three also fixes their order in the result: -fs, -ontop, then -vf pp=lb,
    // which is one switch but two arguments.
    all.Fullscreen = all.OnTop = all.Deinterlace = true;
    all.Extra = "-aspect 16:9";
    all.Subtitle = "D:\\m\\a.srt";
    // The extra text goes into the string as it stands, with a separator on each side, so three
    // blanks come between 1000 and -font. In the argv it adds nothing, not even an empty argument.
    auto blank = Movie("D:\\m\\a.avi");
    // A char, not a one-letter string: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
    blank.Extra = ' ';
    auto cache100 = Movie("a.avi");
    cache100.CacheSize = 100;
    auto negative = Movie("a.avi");
    // For mplayer a negative size is passed on as -5. The mpv test below has the opposite rule:
    // there the cache options go.
    negative.CacheSize = -5;
    auto onlyTop = Movie("a.avi");
    onlyTop.OnTop = true;
    // Blanks in a path need the double quotes in the string, while in the argv the path is one
    // element without quotes.
    auto blanks = Movie("/home/u/My Movies/a b.avi");
    blanks.Subtitle = "/home/u/My Movies/a b.srt";
    blanks.FontFile = "/usr/share/fonts/x.ttf";
    // Quotes inside a name are not escaped in the string, so splitting /f/"x".ttf in its outer
    // quotes would lose the inner ones. The argv must therefore take paths straight from the
    // fields, never from the finished string.
    auto quote = Movie("/m/with'quote\".avi");
    quote.Subtitle = "/m/\"a b\".srt";
    quote.FontFile = "/f/\"x\".ttf";
    auto quotedExtra = Movie("a.avi");
    // The extra text is the one part that is split. The string keeps its two blanks and its tab;
    // the argv gets -title, two words, -vo and xv, with the quotes gone and each run of blanks or
    // tabs taken as one break.
    quotedExtra.Extra = "-title \"two words\"  -vo\txv";
    auto noFont = Movie("a.avi");
    // An empty font file must drop -font together with its value, or the player would take the
    // next argument for the font. The code page option stays.
    noFont.FontFile.clear();
    noFont.Subtitle = "a.srt";
    // Written out by hand and not taken from kWinFont, so that the expected side does not depend
    // on the code under test.
    const std::string win = "C:\\WINDOWS\\fonts\\arial.ttf";

    // The rows fix one order: switches, cache, extra text, font, code page, subtitle, and the
    // video last. Raw strings show the text as the user sees it; the row with a tab needs an
    // ordinary literal for its \t.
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
    CheckMovieRows(rows);
}

// mpv's string from the same fields; each row was also played by Debian's mpv 0.35.1 with
// --vo=null --ao=null added, to the end of a film and without an option error.
TEST(BuildMovieArgs, MpvStringAndArgvTable)
{
    // Sets FontFamily where Movie sets FontFile: the mpv rows name a font by its family and never
    // by a file. An empty family can be passed to test the case without a font.
    const auto mpv = [](std::string video, std::string family = "Liberation Sans") {
        TMoviePlayRequest r;
        r.Dialect = TPlayerDialect::Mpv;
        r.Video = std::move(video);
        r.FontFamily = std::move(family);
        return r;
    };
    auto all = mpv("film.avi");
    all.Fullscreen = all.OnTop = all.Deinterlace = true;
    // The quotes open in the middle of an argument. The string keeps them, and the split joins
    // both parts into the single argument --title=two words.
    all.Extra = "--speed=2 --title=\"two words\"";
    all.Subtitle = "film.srt";
    auto noSubtitle = mpv("/home/u/My Movies/a b.avi");
    noSubtitle.Deinterlace = true;
    auto blank = mpv("a.avi");
    blank.Extra = ' ';
    auto negative = mpv("a.avi");
    // No size below one is handed to mpv: --cache=yes and --demuxer-max-bytes both go, and the
    // string then starts with --sub-font, without a leading blank.
    negative.CacheSize = -5;
    auto zero = mpv("a.avi");
    // The boundary: zero counts as no cache, just as a negative size does.
    zero.CacheSize = 0;
    auto largest = mpv("a.avi");
    // The number is written as it is, with KiB behind it. Turned into bytes it would be 2147483647
    // * 1024, far past a 32-bit int.
    largest.CacheSize = INT32_MAX;
    auto windows = mpv(R"(\\srv\films\a "b".avi)", "Arial");
    // Ends in a backslash on purpose. In the string it stands right before the closing quote and
    // is not doubled; in the argv the value ends with that backslash and has no quote.
    windows.Subtitle = R"(C:\subs\)";
    windows.OnTop = true;
    // A hex escape runs on as long as hex digits follow, so each one here is followed by a blank,
    // a dot or an m. The bytes are not valid UTF-8, and must come out unchanged, without
    // conversion or replacement.
    auto latin1 = mpv("/m/caf\xe9 \xe0 la cr\xe8me.avi");
    latin1.Subtitle = "/m/caf\xe9.srt";
    // The Linux counterpart of the case above: both kinds of quote belong to the name and reach
    // the argv untouched.
    auto quotes = mpv("/m/with'quote\".avi");
    quotes.Subtitle = "/m/\"a b\".srt";
    auto noFont = mpv("a.avi", "");
    noFont.Subtitle = "a.srt";
    // What the default size of 1000 gives in mpv's dialect: two arguments, where mplayer's -cache
    // and its number are also two but split differently. Rows with another size write theirs out.
    const std::vector<std::string> cache = {"--cache=yes", "--demuxer-max-bytes=1000KiB"};
    // Takes the first list by value, so appending to it leaves the shared cache list unchanged.
    // Nested calls read in argv order: with(with({"--ontop"}, cache), {"a.avi"}) gives --ontop,
    // the two cache arguments, then a.avi.
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    // In the string the quotes go around the value alone, as in --sub-font="Liberation Sans"; in
    // the argv option and value are one element, --sub-font=Liberation Sans. The order of the
    // parts is the same as for mplayer.
    const Row rows[] = {
        {"video alone", mpv("film.avi"),
         R"(--cache=yes --demuxer-max-bytes=1000KiB --sub-font="Liberation Sans" --sub-codepage=cp1250 "film.avi")",
         with(cache, {"--sub-font=Liberation Sans", "--sub-codepage=cp1250", "film.avi"})},
        {"every switch, extra text and a subtitle", all,
         "--fs --ontop --deinterlace=yes --cache=yes --demuxer-max-bytes=1000KiB --speed=2 --title=\"two words\" "
         "--sub-font=\"Liberation Sans\" --sub-codepage=cp1250 --sub-file=\"film.srt\" \"film.avi\"",
         with(with({"--fs", "--ontop", "--deinterlace=yes"}, cache),
              {"--speed=2", "--title=two words", "--sub-font=Liberation Sans", "--sub-codepage=cp1250",
               "--sub-file=film.srt", "film.avi"})},
        {"no subtitle, a name with blanks", noSubtitle,
         R"(--deinterlace=yes --cache=yes --demuxer-max-bytes=1000KiB --sub-font="Liberation Sans" --sub-codepage=cp1250 "/home/u/My Movies/a b.avi")",
         with(with({"--deinterlace=yes"}, cache),
              {"--sub-font=Liberation Sans", "--sub-codepage=cp1250", "/home/u/My Movies/a b.avi"})},
        {"one blank as extra gives two blanks", blank,
         R"(--cache=yes --demuxer-max-bytes=1000KiB   --sub-font="Liberation Sans" --sub-codepage=cp1250 "a.avi")",
         with(cache, {"--sub-font=Liberation Sans", "--sub-codepage=cp1250", "a.avi"})},
        {"a negative cache leaves the cache out", negative,
         R"(--sub-font="Liberation Sans" --sub-codepage=cp1250 "a.avi")",
         {"--sub-font=Liberation Sans", "--sub-codepage=cp1250", "a.avi"}},
        {"a zero cache leaves the cache out", zero, R"(--sub-font="Liberation Sans" --sub-codepage=cp1250 "a.avi")",
         {"--sub-font=Liberation Sans", "--sub-codepage=cp1250", "a.avi"}},
        {"the largest cache", largest,
         R"(--cache=yes --demuxer-max-bytes=2147483647KiB --sub-font="Liberation Sans" --sub-codepage=cp1250 "a.avi")",
         {"--cache=yes", "--demuxer-max-bytes=2147483647KiB", "--sub-font=Liberation Sans",
          "--sub-codepage=cp1250", "a.avi"}},
        {"Windows paths: backslashes and quotes as they stand", windows,
         R"(--ontop --cache=yes --demuxer-max-bytes=1000KiB --sub-font="Arial" --sub-codepage=cp1250 --sub-file="C:\subs\" "\\srv\films\a "b".avi")",
         with(with({"--ontop"}, cache),
              {"--sub-font=Arial", "--sub-codepage=cp1250", R"(--sub-file=C:\subs\)", R"(\\srv\films\a "b".avi)"})},
        {"Latin-1 names pass as their bytes", latin1,
         "--cache=yes --demuxer-max-bytes=1000KiB --sub-font=\"Liberation Sans\" --sub-codepage=cp1250 "
         "--sub-file=\"/m/caf\xe9.srt\" \"/m/caf\xe9 \xe0 la cr\xe8me.avi\"",
         with(cache, {"--sub-font=Liberation Sans", "--sub-codepage=cp1250", "--sub-file=/m/caf\xe9.srt",
                      "/m/caf\xe9 \xe0 la cr\xe8me.avi"})},
        {"double quotes in Linux names shown unchanged, kept in the argv", quotes,
         R"(--cache=yes --demuxer-max-bytes=1000KiB --sub-font="Liberation Sans" --sub-codepage=cp1250 --sub-file="/m/"a b".srt" "/m/with'quote".avi")",
         with(cache, {"--sub-font=Liberation Sans", "--sub-codepage=cp1250", "--sub-file=/m/\"a b\".srt",
                      "/m/with'quote\".avi"})},
        {"no font family leaves --sub-font out", noFont,
         R"(--cache=yes --demuxer-max-bytes=1000KiB --sub-codepage=cp1250 --sub-file="a.srt" "a.avi")",
         with(cache, {"--sub-codepage=cp1250", "--sub-file=a.srt", "a.avi"})},
    };
    CheckMovieRows(rows);
}

// The dialect changes nothing of mplayer's string, and the mpv fields change nothing of it either.
TEST(BuildMovieArgs, MplayerStringIgnoresTheFontFamily)
{
    auto request = Movie("D:\\m\\a.avi");
    // Taken before the family is set, so the next comparison shows the effect of that one field.
    const std::string before = BuildMovieArgs(request);
    request.FontFamily = "Liberation Sans";
    EXPECT_EQ(BuildMovieArgs(request), before);
    // Pins the text itself as well, since two equal strings could both be wrong.
    EXPECT_EQ(before, R"(-cache 1000 -font "C:\WINDOWS\fonts\arial.ttf" -subcp cp1250 "D:\m\a.avi")");
}

TEST(BuildMovieArgs, SwitchesOffStartsWithCache)
{
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test; anything else gives npos. It also catches a leading blank left by switches that are
    // off.
    EXPECT_EQ(BuildMovieArgs(Movie("x")).rfind("-cache ", 0), 0u);
}

TEST(BuildUrlArgs, StringAndArgvTable)
{
    // Hides the outer Row inside this test, as a URL row holds an address and a cache size in
    // place of a request.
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

TEST(BuildUrlArgs, MpvStringAndArgvTable)
{
    struct Row {
        const char* name;
        std::string url;
        int cache;
        std::string expected;
        std::vector<std::string> argv;
    } rows[] = {
        {"plain", "http://h/s", 1000, "--cache=yes --demuxer-max-bytes=1000KiB http://h/s",
         {"--cache=yes", "--demuxer-max-bytes=1000KiB", "http://h/s"}},
        {"as typed, blanks split", "http://h/a b --mute=yes", 20000,
         "--cache=yes --demuxer-max-bytes=20000KiB http://h/a b --mute=yes",
         {"--cache=yes", "--demuxer-max-bytes=20000KiB", "http://h/a", "b", "--mute=yes"}},
        {"quotes group", "\"http://h/a b\"", 100, "--cache=yes --demuxer-max-bytes=100KiB \"http://h/a b\"",
         {"--cache=yes", "--demuxer-max-bytes=100KiB", "http://h/a b"}},
        {"a negative cache leaves the cache out", "mms://x", -5, "mms://x", {"mms://x"}},
        {"the smallest int too", "u", INT32_MIN, "u", {"u"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The dialect is the last argument; the test above leaves it out and gets mplayer's form.
        EXPECT_EQ(BuildUrlArgs(row.url, row.cache, TPlayerDialect::Mpv), row.expected);
        EXPECT_EQ(BuildUrlArgv(row.url, row.cache, TPlayerDialect::Mpv), row.argv);
    }
}

// Only the last part of the path decides. On Linux it must be exactly mpv; on Windows it must be
// mpv.exe or mpv.com in any case. Everything else, an empty path included, falls back to mplayer.
TEST(PlayerDialect, FollowsTheProgramsName)
{
    constexpr auto mpv = TPlayerDialect::Mpv;
    constexpr auto mplayer = TPlayerDialect::Mplayer;
    const struct {
        const char* name;
        // Also says what separates folders: in Windows style a backslash, a forward slash and a
        // drive's colon all end a folder, in Linux style just the slash does. So C:\mpv\mpv is one
        // long file name on Linux.
        TPathStyle style;
        std::string path;
        TPlayerDialect dialect;
    } rows[] = {
        {"Debian's mpv", TPathStyle::Posix, "/usr/bin/mpv", mpv},
        {"a bare name", TPathStyle::Posix, "mpv", mpv},
        {"Debian's mplayer", TPathStyle::Posix, "/usr/bin/mplayer", mplayer},
        {"Linux names keep their case", TPathStyle::Posix, "/usr/bin/MPV", mplayer},
        {"a Windows name on Linux", TPathStyle::Posix, "/opt/mpv.exe", mplayer},
        {"a folder named mpv", TPathStyle::Posix, "/opt/mpv/mplayer", mplayer},
        {"another program that starts with mpv", TPathStyle::Posix, "/usr/bin/mpv-wrapper", mplayer},
        {"no player", TPathStyle::Posix, "", mplayer},
        {"a backslash is part of a Linux name", TPathStyle::Posix, R"(C:\mpv\mpv)", mplayer},
        {"mpv.exe", TPathStyle::Windows, R"(C:\Program Files\mpv\mpv.exe)", mpv},
        {"mpv.com, its console twin", TPathStyle::Windows, R"(C:\mpv\mpv.com)", mpv},
        {"any case on Windows", TPathStyle::Windows, R"(D:\Tools\MPV.EXE)", mpv},
        {"mixed case", TPathStyle::Windows, R"(\\srv\share\Mpv.Com)", mpv},
        {"after a drive alone", TPathStyle::Windows, "C:mpv.exe", mpv},
        {"a forward slash", TPathStyle::Windows, "C:/mpv/mpv.exe", mpv},
        {"a bare Windows name", TPathStyle::Windows, "mpv.exe", mpv},
        {"mplayer.exe", TPathStyle::Windows, R"(C:\mplayer\mplayer.exe)", mplayer},
        {"no extension on Windows", TPathStyle::Windows, R"(C:\mpv\mpv)", mplayer},
        {"another extension", TPathStyle::Windows, R"(C:\mpv\mpv.bat)", mplayer},
        {"a folder named mpv.exe", TPathStyle::Windows, R"(C:\mpv.exe\mplayer.exe)", mplayer},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PlayerDialect(row.path, row.style), row.dialect);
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
        std::string mpv = row.player;
        // 11 is the length of mplayer.exe. The search runs from the end, so the file name is
        // replaced and not a folder that might hold the same text.
        mpv.replace(mpv.rfind("mplayer.exe"), 11, "mpv.exe");
        EXPECT_EQ(WindowsPlayerBeside(row.programDir, "mpv.exe"), mpv);
    }
}

TEST(FolderPartAndHelpTarget, DefaultIsThisPlatformsStyle)
{
    // This is no template, so both branches must compile on each platform, though just one of them
    // runs.
    if constexpr (kNativePathStyle == TPathStyle::Windows) {
        EXPECT_EQ(FolderPart(R"(C:\mplayer\mplayer.exe)"), R"(C:\mplayer)");
        EXPECT_EQ(BuildHelpTarget(R"(C:\mplayer\mplayer.exe)"), R"("C:\mplayer\man_page.html")");
    } else {
        EXPECT_EQ(FolderPart("/usr/bin/mplayer"), "/usr/bin");
        EXPECT_EQ(BuildHelpTarget("/usr/bin/mplayer"), "\"/usr/bin/man_page.html\"");
    }
}

} // namespace
