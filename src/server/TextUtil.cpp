#include "server/TextUtil.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>

#include "server/HanOrder.h"
#include "server/SqlError.h"

namespace server {

std::string lowerAscii(std::string_view s) {
    std::string r(s);
    for (char &c : r)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return r;
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char &c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return r;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

namespace {

// Decodes one UTF-8 sequence at s[i]; invalid bytes come out as U+FFFD.
char32_t nextChar(std::string_view s, size_t &i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    char32_t v = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size()) {
            ++i;
            return 0xFFFD;
        }
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        v = (v << 6) | (d & 0x3F);
    }
    i += extra + 1;
    return v;
}

// Unicode BMP code point -> GBK bytes (0 when not representable; ASCII as is).
struct GbkTable {
    std::vector<uint16_t> map;
    GbkTable() : map(0x10000, 0) {
        iconv_t cd = iconv_open("GBK", "UTF-32LE");
        if (cd == (iconv_t)-1) return;
        for (uint32_t cp = 0x80; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp < 0xE000) continue;
            char in[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), 0, 0};
            char out[8];
            char *ip = in;
            char *op = out;
            size_t il = 4, ol = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) != (size_t)-1) {
                size_t n = sizeof out - ol;
                if (n == 2)
                    map[cp] = uint16_t((uint8_t(out[0]) << 8) | uint8_t(out[1]));
                else if (n == 1)
                    map[cp] = uint8_t(out[0]);
            }
        }
        iconv_close(cd);
    }
};

const GbkTable &gbk() {
    static const GbkTable table;
    return table;
}

}  // namespace

std::u32string decodeUtf8(std::string_view s) {
    std::u32string r;
    r.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) r.push_back(nextChar(s, i));
    return r;
}

void appendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

std::string encodeUtf8(std::u32string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char32_t c : s) appendUtf8(r, c);
    return r;
}

namespace {

// The half-width katakana U+FF66 to U+FF9D as their full-width forms.
constexpr char16_t kHalfWidthKatakana[] = {
    u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー', u'ア', u'イ', u'ウ',
    u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ',
    u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ',
    u'ミ', u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン'};
static_assert(std::size(kHalfWidthKatakana) == 0xFF9D - 0xFF66 + 1);

// The other half-width and full-width forms (U+FF5F to U+FFEE) as their
// ordinary characters; 0 for those kept as they are (the half-width
// Hangul).
char32_t fromCompatibilityWidth(char32_t c) {
    if (c >= 0xFF66 && c <= 0xFF9D) return kHalfWidthKatakana[c - 0xFF66];
    switch (c) {
    case 0xFF5F: return 0x2985;
    case 0xFF60: return 0x2986;
    case 0xFF61: return 0x3002;  // ｡ 。
    case 0xFF62: return 0x300C;
    case 0xFF63: return 0x300D;
    case 0xFF64: return 0x3001;
    case 0xFF65: return 0x30FB;
    case 0xFF9E: return 0x309B;  // the voicing marks stand apart, as their half-width forms do
    case 0xFF9F: return 0x309C;
    case 0xFFE0: return 0xA2;
    case 0xFFE1: return 0xA3;
    case 0xFFE2: return 0xAC;
    case 0xFFE3: return 0xAF;
    case 0xFFE4: return 0xA6;
    case 0xFFE5: return 0xA5;  // ￥ ¥
    case 0xFFE6: return 0x20A9;
    case 0xFFE8: return 0x2502;
    case 0xFFE9: return 0x2190;
    case 0xFFEA: return 0x2191;
    case 0xFFEB: return 0x2192;
    case 0xFFEC: return 0x2193;
    case 0xFFED: return 0x25A0;
    case 0xFFEE: return 0x25CB;
    default: return 0;
    }
}

// Katakana as hiragana (the collation ignores kana type), the ideographic
// space as a blank.
char32_t foldKana(char32_t c) {
    if (c == 0x3000) return ' ';
    if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE) return c - 0x60;
    return c;
}

}  // namespace

char32_t foldCase(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0x3000) {
        // Width and kana type: a full-width form is its ASCII character,
        // the other width forms their ordinary characters.
        if (c < 0x3100) return foldKana(c);
        if (c < 0xFF01 || c > 0xFFEE) return c;
        if (c <= 0xFF5E) {
            c -= 0xFEE0;
            return (c >= 'A' && c <= 'Z') ? c + 32 : c;
        }
        const char32_t ordinary = fromCompatibilityWidth(c);
        return ordinary == 0 ? c : foldKana(ordinary);
    }
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c >= 0x100 && c <= 0x17F && (c % 2 == 0) && c != 0x130) return c + 1;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

uint16_t cp936Code(char32_t c) { return c < 0x80 ? uint16_t(c) : c < 0x10000 ? gbk().map[c] : 0; }

namespace {

// The collation key bytes of one case-folded character (at most 5).
int charKey(char32_t c, unsigned char *out) {
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (uint32_t h = hanOrderKey(c)) {
        // Chinese characters in pinyin order (HanOrder.h); 4 bytes each.
        out[0] = static_cast<unsigned char>(h >> 24);
        out[1] = static_cast<unsigned char>((h >> 16) & 0xFF);
        out[2] = static_cast<unsigned char>((h >> 8) & 0xFF);
        out[3] = static_cast<unsigned char>(h & 0xFF);
        return 4;
    }
    uint16_t g = c < 0x10000 ? gbk().map[c] : 0;
    if (g > 0xFF) {
        out[0] = static_cast<unsigned char>(g >> 8);
        out[1] = static_cast<unsigned char>(g & 0xFF);
        return 2;
    }
    if (g != 0) {
        out[0] = static_cast<unsigned char>(g);
        return 1;
    }
    // Outside the code page: after every code page character.
    out[0] = 0xFF;
    out[1] = 0xFF;
    out[2] = static_cast<unsigned char>((c >> 16) & 0xFF);
    out[3] = static_cast<unsigned char>((c >> 8) & 0xFF);
    out[4] = static_cast<unsigned char>(c & 0xFF);
    return 5;
}

// Reads the collation key of a text byte by byte without building it. The
// text has no trailing blanks, so the key's own trailing blanks (which the
// key drops) can only lie in its last character's bytes.
struct KeyCursor {
    std::string_view s;
    size_t i;
    unsigned char key[5] = {};
    int len = 0, pos = 0;

    bool betweenChars() const { return pos == len; }
    bool done() const { return pos == len && i >= s.size(); }
    char32_t take() { return foldCase(nextChar(s, i)); }
    void load(char32_t c) {
        len = charKey(c, key);
        pos = 0;
        if (i >= s.size())
            while (len > 0 && key[len - 1] == ' ') --len;
    }
    // The next key byte, -1 after the last.
    int next() {
        while (pos == len) {
            if (i >= s.size()) return -1;
            load(take());
        }
        return key[pos++];
    }
};

// Compares the keys of two texts without trailing blanks whose first `from`
// bytes are the same characters.
int compareKeys(std::string_view a, std::string_view b, size_t from) {
    KeyCursor x{a, from}, y{b, from};
    for (;;) {
        if (x.betweenChars() && y.betweenChars()) {
            if (x.done() || y.done()) return x.done() == y.done() ? 0 : x.done() ? -1 : 1;
            char32_t cx = x.take(), cy = y.take();
            // The same character gives the same bytes; when only one of them
            // is last and drops trailing blanks, its text is still the less.
            if (cx == cy) continue;
            x.load(cx);
            y.load(cy);
        }
        int p = x.next(), q = y.next();
        if (p != q) return p < q ? -1 : 1;
        if (p < 0) return 0;
    }
}

}  // namespace

std::string collationKey(std::string_view s) {
    std::string key;
    key.reserve(s.size());
    size_t i = 0;
    unsigned char bytes[5];
    while (i < s.size()) {
        int n = charKey(foldCase(nextChar(s, i)), bytes);
        key.append(reinterpret_cast<const char *>(bytes), size_t(n));
    }
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

namespace {

// A text without its trailing blanks and ideographic spaces (U+3000).
std::string_view withoutTrailingBlanks(std::string_view s) {
    size_t n = s.size();
    for (;;) {
        if (n > 0 && s[n - 1] == ' ')
            --n;
        else if (n >= 3 && s.substr(n - 3, 3) == "\xE3\x80\x80")
            n -= 3;
        else
            return s.substr(0, n);
    }
}

bool continuationAt(std::string_view s, size_t i) {
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// Where two texts stop being the same bytes, backed up to a character
// boundary of both: a byte that continues no sequence starts a character,
// and the identical bytes before it decode alike.
size_t sameCharacters(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) break;
    }
    while (i < n && a[i] == b[i]) ++i;
    while (i > 0 && (continuationAt(a, i) || continuationAt(b, i))) --i;
    return i;
}

}  // namespace

int collateCompare(std::string_view a, std::string_view b) {
    a = withoutTrailingBlanks(a);
    b = withoutTrailingBlanks(b);
    const size_t na = a.size(), nb = b.size();
    size_t i = sameCharacters(a, b);
    if (i == na && na == nb) return 0;
    // Plain ASCII compares byte by byte, case folded; from the first other
    // byte on the keys decide, read as far as they differ.
    for (const size_t n = std::min(na, nb); i < n; ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 0x80 || y >= 0x80) break;
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    return compareKeys(a, b, i);
}

int utf16Length(std::string_view s) {
    int n = 0;
    size_t i = 0;
    while (i < s.size()) n += nextChar(s, i) >= 0x10000 ? 2 : 1;
    return n;
}

int cp936Length(std::string_view s) {
    int n = 0;
    size_t i = 0;
    const auto &map = gbk().map;
    while (i < s.size()) {
        char32_t c = nextChar(s, i);
        n += (c < 0x80 || c >= 0x10000 || map[c] == 0 || map[c] <= 0xFF) ? 1 : 2;
    }
    return n;
}

std::string toCp936Repertoire(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    size_t i = 0;
    const auto &map = gbk().map;
    while (i < s.size()) {
        char32_t c = nextChar(s, i);
        if (c < 0x80 || (c < 0x10000 && map[c] != 0))
            appendUtf8(r, c);
        else
            r.push_back('?');
    }
    return r;
}

std::string cutToLength(std::string_view s, int n, bool unicode) {
    std::string r;
    int used = 0;
    size_t i = 0;
    const auto &map = gbk().map;
    while (i < s.size()) {
        char32_t c = nextChar(s, i);
        int w =
            unicode ? (c >= 0x10000 ? 2 : 1) : ((c < 0x80 || c >= 0x10000 || map[c] == 0 || map[c] <= 0xFF) ? 1 : 2);
        if (used + w > n) break;
        used += w;
        appendUtf8(r, c);
    }
    return r;
}

std::string trimRightBlanks(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

std::string trimLeftBlanks(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return std::string(s.substr(i));
}

namespace {

// Order of two case-folded characters under the collation.
int compareChar(char32_t a, char32_t b) {
    if (a < 0x80 && b < 0x80) return a < b ? -1 : a > b ? 1 : 0;
    std::u32string x(1, a), y(1, b);
    return collateCompare(encodeUtf8(x), encodeUtf8(y));
}

// The [...] set opening at p[pi] (the pattern as written): `end` gets the
// index after its ']' and the result tells whether the case-folded c is in
// it ([^...] negates; a-z is a range under the collation; '-' first or last
// is itself). Only the ASCII ']', '^' and '-' are syntax. Without a closing
// ']' end is npos.
bool inSet(const std::u32string &p, size_t pi, char32_t c, size_t &end) {
    size_t i = pi + 1;
    bool negate = i < p.size() && p[i] == '^';
    if (negate) ++i;
    size_t close = p.find(U']', i);
    end = close == std::u32string::npos ? close : close + 1;
    if (close == std::u32string::npos) return false;
    bool found = false;
    while (i < close) {
        if (i + 2 < close && p[i + 1] == '-') {
            if (compareChar(foldCase(p[i]), c) <= 0 && compareChar(c, foldCase(p[i + 2])) <= 0) found = true;
            i += 3;
        } else {
            if (compareChar(foldCase(p[i]), c) == 0) found = true;
            ++i;
        }
    }
    return found != negate;
}

// t is the case-folded text, p the pattern as written: only its ASCII %, _
// and [ are wildcards, any other character (a full-width ％ too) matches
// what the collation takes for it. The text ends at `end`; the characters
// from there to its end are blanks a match may leave over.
bool likeAt(const std::u32string &t, size_t ti, size_t end, const std::u32string &p, size_t pi) {
    while (pi < p.size()) {
        char32_t pc = p[pi];
        if (pc == '%') {
            while (pi < p.size() && p[pi] == '%') ++pi;
            if (pi == p.size()) return true;
            for (size_t k = ti; k <= t.size(); ++k)
                if (likeAt(t, k, end, p, pi)) return true;
            return false;
        }
        if (ti >= t.size()) return false;
        if (pc == '[') {
            size_t close;
            if (!inSet(p, pi, t[ti], close)) return false;
            ++ti;
            pi = close;
            continue;
        }
        if (pc != '_' && foldCase(pc) != t[ti]) return false;
        ++ti;
        ++pi;
    }
    return ti >= end;
}

std::u32string folded(std::string_view s) {
    std::u32string r = decodeUtf8(s);
    for (auto &c : r) c = foldCase(c);
    return r;
}

}  // namespace

bool likeMatch(std::string_view text, std::string_view pattern, bool unicode) {
    const std::u32string p = decodeUtf8(pattern);
    // A non-Unicode LIKE leaves the text's trailing blanks (U+0020, not the
    // ideographic space) over; in a Unicode one they are characters to match.
    size_t keep = text.size();
    if (!unicode)
        while (keep > 0 && text[keep - 1] == ' ') --keep;
    const std::u32string t = folded(text);
    const size_t end = t.size() - (text.size() - keep);
    return likeAt(t, 0, end, p, 0);
}

int charIndex(std::string_view find, std::string_view s) {
    std::u32string f = folded(find), t = folded(s);
    if (f.empty()) return 0;
    size_t pos = t.find(f);
    return pos == std::u32string::npos ? 0 : int(pos) + 1;
}

std::string replaceCollated(std::string_view s, std::string_view from, std::string_view to) {
    std::u32string orig = decodeUtf8(s);
    std::u32string t = folded(s), f = folded(from), r = decodeUtf8(to);
    if (f.empty()) return std::string(s);
    std::u32string out;
    size_t i = 0;
    while (i < t.size()) {
        if (t.compare(i, f.size(), f) == 0) {
            out += r;
            i += f.size();
        } else {
            out.push_back(orig[i]);
            ++i;
        }
    }
    return encodeUtf8(out);
}

}  // namespace server

namespace server {

std::string toCp936Bytes(std::string_view s) {
    std::string r;
    size_t i = 0;
    const auto &map = gbk().map;
    while (i < s.size()) {
        char32_t c = nextChar(s, i);
        if (c < 0x80) {
            r.push_back(char(c));
        } else if (c < 0x10000 && map[c] != 0) {
            uint16_t g = map[c];
            if (g > 0xFF) r.push_back(char(g >> 8));
            r.push_back(char(g & 0xFF));
        } else {
            r.push_back('?');
        }
    }
    return r;
}

}  // namespace server
