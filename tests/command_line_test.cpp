#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, Table)
{
    struct Row {
        const char* name;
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

TEST(SplitCommandLine, EveryControlCharacterAndBlankSeparates)
{
    for (int code = 1; code <= 32; ++code) {
        SCOPED_TRACE(code);
        const char c = static_cast<char>(code);
        EXPECT_EQ(SplitCommandLine(std::string("a") + c + "b"), (Args{"a", "b"}));
        EXPECT_EQ(SplitCommandLine(std::string("\"a") + c + "b\""), (Args{std::string("a") + c + "b"}));
    }
}

} // namespace
