/*
 * Converts text between UTF-8, UTF-16 and the two byte forms Jet 4 stores: plain little-endian
 * two-byte units, or the FF FE form whose runs alternate between one-byte and two-byte units at
 * each 00 byte. Writing goes through utf8ToUtf16 and then encodeJetText. Reading goes through
 * decodeJetTextUtf8, which skips the UTF-16 step for text that is a single ASCII run.
 */
#include "jet/JetText.h"

#include <algorithm>

#include "jet/JetError.h"

namespace jet {

namespace {
[[noreturn]] void bad() { throw JetError(kErrValue, "text is not valid UTF-8"); }
}  // namespace

std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        int extra = 0;
        // The lead byte gives the sequence length and its payload bits; continuation bytes used as
        // leads (80 to BF) and leads from F8 up are rejected.
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            bad();
        }
        // All of the sequence's continuation bytes must lie inside the input.
        if (i + static_cast<size_t>(extra) >= s.size()) bad();
        for (int k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) bad();
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, values past U+10FFFF and encoded surrogates are rejected, so each output
        // unit comes from one well-formed code point.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            bad();
        // Code points above the BMP become a surrogate pair: U+1F600 leaves 0xF600, giving 0xD800
        // + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += extra + 1;
    }
    return out;
}

// Written through a pointer into room for the longest form (three bytes a
// unit; a surrogate pair takes four for its two units).
std::string utf16ToUtf8(std::u16string_view s) {
    std::string out(s.size() * 3, '\0');
    char *w = out.data();
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        if (cp < 0x80) {
            *w++ = static_cast<char>(cp);
            continue;
        }
        // A high surrogate followed by a low one combines into one code point and consumes both
        // units; any other surrogate becomes U+FFFD, which takes three bytes.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x800) {
            *w++ = static_cast<char>(0xC0 | (cp >> 6));
            *w++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *w++ = static_cast<char>(0xE0 | (cp >> 12));
            *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *w++ = static_cast<char>(0xF0 | (cp >> 18));
            *w++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    out.resize(static_cast<size_t>(w - out.data()));
    return out;
}

std::string encodeJetText(std::u16string_view text, bool allowCompression) {
    std::string plain;
    plain.reserve(text.size() * 2);
    // Empty text, or a call with allowCompression false, always gives the plain form.
    bool compressible = allowCompression && !text.empty();
    for (char16_t c : text) {
        plain += static_cast<char>(c & 0xFF);
        plain += static_cast<char>(c >> 8);
        // A two-byte unit whose low byte is 00 would read as a mode switch.
        if ((c & 0xFF) == 0) compressible = false;
    }
    if (!compressible) return plain;
    std::string packed("\xFF\xFE", 2);
    bool oneByte = true;
    // Starting in one-byte mode, a 00 is inserted each time the next unit crosses between below
    // U+0100 and above it; two-byte units go low byte first. Their low byte is never 00 here, so a
    // 00 can only mean a switch.
    for (size_t i = 0; i < text.size(); ++i) {
        const bool small = text[i] < 0x100;
        if (small != oneByte) {
            packed += '\0';
            oneByte = small;
        }
        packed += static_cast<char>(text[i] & 0xFF);
        if (!oneByte) packed += static_cast<char>(text[i] >> 8);
    }
    // The packed form is kept only when strictly shorter: "Abc" packs to 5 bytes against 6 plain,
    // while "Ab" ties at 4 and stays plain.
    return packed.size() < plain.size() ? packed : plain;
}

std::u16string decodeJetText(const unsigned char *b, size_t n) {
    std::u16string out;
    // Compressed form: each 00 toggles the mode, one-byte mode widens each byte to a unit, and
    // two-byte mode reads little-endian pairs.
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        out.reserve(n);
        bool oneByte = true;
        size_t i = 2;
        while (i < n) {
            if (b[i] == 0) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                out += static_cast<char16_t>(b[i]);
                ++i;
            } else if (i + 1 < n) {
                out += static_cast<char16_t>(b[i] | (b[i + 1] << 8));
                i += 2;
            } else {
                break;  // a dangling half unit
            }
        }
        return out;
    }
    out.reserve(n / 2);
    // Plain form: a trailing odd byte is dropped.
    for (size_t i = 0; i + 1 < n; i += 2) out += static_cast<char16_t>(b[i] | (b[i + 1] << 8));
    return out;
}

// Codes, numbers and English names are stored compressed in one run of
// ASCII bytes, which are their UTF-8 as they stand.
std::string decodeJetTextUtf8(const unsigned char *b, size_t n) {
    // Only a single one-byte run with no 00 byte and no byte of 0x80 or above qualifies;
    // everything else takes the full decode.
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE &&
        std::all_of(b + 2, b + n, [](unsigned char c) { return c != 0 && c < 0x80; }))
        return std::string(reinterpret_cast<const char *>(b) + 2, n - 2);
    return utf16ToUtf8(decodeJetText(b, n));
}

}  // namespace jet
