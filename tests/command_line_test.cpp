/*
 * Checks how a command line held in one string is cut into arguments, with two tables and one
 * sweep over character codes. SplitCommandLine gets a bare argument string, while
 * ArgumentsAfterProgramName gets a whole line, name included, and must return only what follows
 * the name. Rows share no state, so they can be added or reordered freely.
 */
#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, Table)
{
    struct Row {
        const char* name;
        // A std::string, since a row may hold a NUL: the last one passes the length 5 (quote, a,
        // NUL, b, quote), where a plain literal would end at the NUL.
        std::string line;
        Args expected;
    } rows[] = {
        {"empty", "", {}},
        {"only blanks", "  \t ", {}},
        {"plain words", "-cache 1000 x", {"-cache", "1000", "x"}},
        {"runs of separators", " a  \t\tb ", {"a", "b"}},
        {"quoted blanks", R"(-sub "a b.srt" "c d.avi")", {"-sub", "a b.srt", "c d.avi"}},
        {"quoted touching unquoted", R"(ab"c d"ef)", {"abc def"}},
        {"two quoted runs touching", R"("a b""c d")", {"a bc d"}},
        {"unterminated quote runs to the end", R"(x "a b  c)", {"x", "a b  c"}},
        {"empty pair gives no argument", R"(a "" b)", {"a", "b"}},
        {"only an empty pair", R"("")", {}},
        {"empty pair inside a word", R"(a""b)", {"ab"}},
        {"no escapes", R"(a\"b c")", {"a\\b c"}},
        {"shell characters are text", "; touch X $(touch Y) |", {";", "touch", "X", "$(touch", "Y)", "|"}},
        {"code 33 is no separator", "a!b", {"a!b"}},
        {"high bytes are text", "\xc3\xa9 \xff", {"\xc3\xa9", "\xff"}},
        {"NUL separates even quoted", std::string("\"a\0b\"", 5), {"a", "b"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SplitCommandLine(row.line), row.expected);
    }
}

// kadrix.exe's own command line: Windows' rule for the program's name, then the tail by the rule
// above, where a backslash before a quote is a plain backslash.
TEST(ArgumentsAfterProgramName, Table)
{
    struct Row {
        const char* name;
        std::string line;
        // The name is never among these, so a line holding nothing else expects an empty list.
        Args expected;
    } rows[] = {
        {"the name alone", "kadrix.exe", {}},
        {"a quoted name alone", R"("C:\a b\kadrix.exe")", {}},
        {"a plain pair", R"(kadrix.exe C:\m\a.avi C:\m\a.srt)", {R"(C:\m\a.avi)", R"(C:\m\a.srt)"}},
        {"a quoted name with blanks", R"("C:\a b\kadrix.exe" "C:\m\a b.avi")", {R"(C:\m\a b.avi)"}},
        {"a quote after a backslash opens a quoted run", R"(kadrix.exe C:\m\"a b".avi x.srt)",
         {R"(C:\m\a b.avi)", "x.srt"}},
        {"a quote after a backslash is removed", R"(kadrix.exe C:\m\a\"b.avi)", {R"(C:\m\a\b.avi)"}},
        {"a trailing backslash before a quote", R"(kadrix.exe "C:\m\" x.srt)", {R"(C:\m\)", "x.srt"}},
        {"a name partly quoted", R"("C:\a b"\kadrix.exe a.avi)", {"a.avi"}},
        {"a tab ends the name", "kadrix.exe\ta.avi", {"a.avi"}},
        {"the name's blanks inside quotes stay in it", R"("kadrix.exe a.avi")", {}},
        {"blanks after the name", "kadrix.exe   a.avi  ", {"a.avi"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ArgumentsAfterProgramName(row.line), row.expected);
    }
}

TEST(SplitCommandLine, EveryControlCharacterAndBlankSeparates)
{
    // Starts at 1 because NUL follows another rule, separating even inside quotes, and ends at the
    // blank, 32; the table above has 33 as text.
    for (int code = 1; code <= 32; ++code) {
        SCOPED_TRACE(code);
        const char c = static_cast<char>(code);
        EXPECT_EQ(SplitCommandLine(std::string("a") + c + "b"), (Args{"a", "b"}));
        // Inside quotes the same character is kept: one argument of three characters, with the
        // quotes gone.
        EXPECT_EQ(SplitCommandLine(std::string("\"a") + c + "b\""), (Args{std::string("a") + c + "b"}));
    }
}

} // namespace
