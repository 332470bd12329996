/*
 * Converts between byte strings and QString so that bytes which are not valid UTF-8 survive the
 * trip there and back. Decoding turns each valid sequence into UTF-16 and any other byte into a
 * lone low surrogate, which valid UTF-8 can never yield; encoding turns those surrogates back into
 * the single bytes.
 */
#include "qt/Bytes.h"

#include <cstddef>
#include <cstdint>

namespace {

// A byte that fails to decode is 0x80 or more, so escapes run from 0xDC80 to 0xDCFF: byte 0xE9
// becomes 0xDCE9.
constexpr char16_t kEscapeBase = 0xDC00;

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[i] and its code point, or 0 where the bytes
// there are no such sequence (a stray continuation byte, an overlong form, a surrogate, a code
// point above U+10FFFF, or a sequence cut short).
std::size_t Utf8Sequence(const std::string& bytes, std::size_t i, char32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        // Continuation bytes end here, as do 0xC0 and 0xC1, which could only start overlong forms,
        // and leads whose code points would pass U+10FFFF.
        return 0;
    }
    // Must come before the loop, which reads up to length - 1 bytes past i.
    if (bytes.size() - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(bytes[i + k]);
        if (!IsContinuation(c))
            return 0;
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    // E0 80 80 gives 0, under the minimum of 0x800; ED A0 80 gives 0xD800, a surrogate that must
    // not pass as text.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

QString FromBytes(const std::string& bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t codePoint = 0;
        if (const std::size_t length = Utf8Sequence(bytes, i, codePoint)) {
            if (codePoint < 0x10000) {
                text += QChar(static_cast<char16_t>(codePoint));
            } else {
                text += QChar(QChar::highSurrogate(codePoint));
                text += QChar(QChar::lowSurrogate(codePoint));
            }
            i += length;
        } else {
            text += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            // Only one byte is skipped, so E2 41 still yields its "A" after the escape.
            ++i;
        }
    }
    return text;
}

std::string ToBytes(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        // Pairs are tested before escapes because their low halves share the range: U+1F480 is
        // D83D DC80, and its second half must not become byte 0x80.
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes += static_cast<char>(unit - kEscapeBase);
        } else if (QChar::isSurrogate(unit)) {
            // Any other lone half has no bytes of its own; it is what Qt writes for one.
            AppendUtf8(bytes, 0xFFFD);
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}
