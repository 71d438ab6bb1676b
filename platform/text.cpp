/*
 * Converts text between code page 1251 and UTF-8, and counts or cuts UTF-8 by code points. Both
 * directions go through a code point: CodePoint and AppendUtf8 lead to UTF-8, Decode and
 * FromCodePoint lead back. DisplayText takes text that may be in either encoding and settles the
 * question at each position, with stricter checks than Decode makes. Malformed input never stops a
 * conversion; it becomes a replacement character, a '?' or a code page letter.
 */
#include "platform/text.h"

#include <cstdint>

namespace plat {

namespace {
// Unicode code points of bytes 0x80..0xBF of code page 1251 (0 = unassigned);
// 0xC0..0xFF are U+0410..U+044F in order.
const uint16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0,      0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Returns 0 for the unassigned byte 0x98 as well as for a real NUL; callers turn both into U+FFFD.
uint32_t CodePoint(unsigned char c) {
    if (c < 0x80) return c;
    if (c >= 0xC0) return 0x0410 + (c - 0xC0);
    return kHigh[c - 0x80];
}

// Three bytes are enough because callers pass only code page characters or U+FFFD, all below
// 0x10000. U+0416 becomes D0 96 and U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Characters outside the code page give '?', including the U+FFFD that Decode reports for invalid
// bytes.
char FromCodePoint(uint32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (kHigh[i] == cp && cp != 0) return static_cast<char>(0x80 + i);
    return '?';
}

// Decodes one UTF-8 sequence at s[i]; returns its length (an invalid byte is
// one character of its own) and the code point through cp (0xFFFD if invalid).
size_t Decode(std::string_view s, size_t i, uint32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 110 means 2, 1110 means 3, 11110 means 4. A stray
    // continuation byte gives 0, and a sequence cut off by the end of the text is treated the same
    // way.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        cp = 0xFFFD;
        return 1;
    }
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d >> 6) != 2) {
            cp = 0xFFFD;
            return 1;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    return len;
}
} // namespace

std::string Cp1251ToUtf8(std::string_view in) {
    std::string out;
    out.reserve(in.size() * 2);
    for (char ch : in) {
        uint32_t cp = CodePoint(static_cast<unsigned char>(ch));
        AppendUtf8(out, cp ? cp : 0xFFFD);
    }
    return out;
}

// Writes exactly one byte per decoded character, so the result is as long as Utf8Length(in) says.
std::string Utf8ToCp1251(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        uint32_t cp;
        i += Decode(in, i, cp);
        out += FromCodePoint(cp);
    }
    return out;
}

size_t Utf8Length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) {
        uint32_t cp;
        i += Decode(s, i, cp);
    }
    return n;
}

// Steps just as Utf8Length does, so it never cuts inside a valid sequence, and a count past the
// end returns the whole text.
std::string Utf8Prefix(std::string_view s, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < s.size(); ++n) {
        uint32_t cp;
        i += Decode(s, i, cp);
    }
    return std::string(s.substr(0, i));
}

// UTF-8 is tried first at each position, and a byte that starts no valid sequence is read as code
// page 1251. CF F0 E8 comes out as U+041F U+0440 U+0438, because no lead there is followed by a
// continuation byte.
std::string DisplayText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                  : (lead >> 3) == 0x1E ? 4 : 0;
        bool whole = n > 0 && i + n <= text.size();
        for (size_t k = 1; whole && k < n; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // Overlong two-byte forms (C0, C1) are no UTF-8; as code page 1251
        // they are letters.
        if (whole && n == 2 && lead < 0xC2) whole = false;
        // The second byte is enough to rule out overlong forms (after E0 and F0), surrogates
        // (after ED) and values above U+10FFFF (after F4).
        if (whole && n >= 3) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
                (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90) || lead > 0xF4)
                whole = false;
        }
        if (whole) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            const uint32_t cp = CodePoint(lead);
            AppendUtf8(out, cp ? cp : 0xFFFD);
            // Moves on by one byte only, since the next one may begin a valid sequence.
            ++i;
        }
    }
    return out;
}

} // namespace plat
