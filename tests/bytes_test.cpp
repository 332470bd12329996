// Bytes to widget text and back: nothing lost, whatever the bytes.
#include "qt/Bytes.h"
#include "tests/ByteNames.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(Bytes, EveryByteStringComesBackIdentical)
{
    for (const TByteName& row : kByteNames) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToBytes(FromBytes(row.bytes)), row.bytes);
    }
    // Every string of one or two bytes, and random longer ones made of the bytes that matter to
    // UTF-8: ASCII, continuation bytes, lead bytes of every length, and bytes no UTF-8 holds.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string two{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(ToBytes(FromBytes(two)), two) << a << " " << b;
        }
    }
    const std::string alphabet = "a/\x7F\x80\xBF\xC0\xC1\xC2\xDF\xE0\xED\xEF\xF0\xF4\xF5\xFF";
    std::mt19937 random(1);
    for (int i = 0; i < 100000; ++i) {
        std::string bytes(random() % 8 + 1, ' ');
        for (char& c : bytes)
            c = alphabet[random() % alphabet.size()];
        ASSERT_EQ(ToBytes(FromBytes(bytes)), bytes) << testing::PrintToString(bytes);
    }
}

TEST(Bytes, ValidUtf8IsText)
{
    EXPECT_EQ(FromBytes("caf\xC3\xA9 \xF0\x9F\x8E\xAC"), QStringLiteral(u"caf\u00E9 \U0001F3AC"));
    EXPECT_EQ(ToBytes(QStringLiteral(u"\u011B\u0161")), "\xC4\x9B\xC5\xA1");
    // What a user types comes back as the same text.
    const QString typed = QStringLiteral(u"Film \u00E9t\u00E9 \u4E2D\u6587 \U0001F3AC");
    EXPECT_EQ(FromBytes(ToBytes(typed)), typed);
}

TEST(Bytes, OtherBytesAreCharactersOfTheirOwn)
{
    // One character each, so that editing around them keeps them whole.
    EXPECT_EQ(FromBytes("caf\xE9").size(), 4);
    EXPECT_EQ(FromBytes("\xE2\x82").size(), 2);
    EXPECT_NE(FromBytes("\xE9"), FromBytes("\xC3\xA9"));
    EXPECT_NE(FromBytes("\xED\xB3\xA9"), FromBytes("\xE9")) << "an encoded surrogate is not the escape";
}

} // namespace
