#include "server/Tokenizer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>

#include "server/SqlError.h"
#include "server/TextUtil.h"

namespace server {

namespace {

// Character classes by table: every byte of a batch passes through them.
enum : unsigned char { kIdentStart = 1, kIdentPart = 2, kSpace = 4 };

constexpr std::array<unsigned char, 256> makeClasses() {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '#' || c >= 0x80;
        const bool part = start || (c >= '0' && c <= '9') || c == '@' || c == '$';
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
        classes[size_t(c)] =
            static_cast<unsigned char>((start ? kIdentStart : 0) | (part ? kIdentPart : 0) | (space ? kSpace : 0));
    }
    return classes;
}

constexpr std::array<unsigned char, 256> kClasses = makeClasses();

bool isIdentPart(unsigned char c) { return (kClasses[c] & kIdentPart) != 0; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string shortText(std::string_view s) { return std::string(s.substr(0, 40)); }

// The text of a string or bracketed name from just after its opening up to
// `close` (doubled, it stands for itself); i ends past the close. Unclosed
// is error 105. A text without a doubled close is a view of s; one with is
// undone into buf.
std::string_view scanEnclosed(std::string_view s, size_t &i, char close, std::string &buf) {
    const size_t from = i;
    size_t at = s.find(close, i);
    if (at != std::string_view::npos && (at + 1 >= s.size() || s[at + 1] != close)) {
        i = at + 1;
        return s.substr(from, at - from);
    }
    buf.clear();
    while (at != std::string_view::npos) {
        buf.append(s.substr(i, at - i));
        if (at + 1 < s.size() && s[at + 1] == close) {
            buf.push_back(close);
            i = at + 2;
            at = s.find(close, i);
            continue;
        }
        i = at + 1;
        return buf;
    }
    buf.append(s.substr(i));
    i = s.size();
    throw makeError(105, shortText(buf));
}

// The one scanner of both entry points: hands each token to push(kind,
// text, position), the text of a string or bracketed name unescaped (valid
// during the call only); stops when push returns false.
template <class Push>
void scan(std::string_view s, Push &&push) {
    std::string unescaped;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        char c = s[i];
        const unsigned char cls = kClasses[static_cast<unsigned char>(c)];
        if (cls & kSpace) {
            do ++i;
            while (i < n && (kClasses[static_cast<unsigned char>(s[i])] & kSpace));
            continue;
        }
        // Names and keywords first, the most frequent (N'...' is a string).
        if ((cls & kIdentStart) && !((c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'')) {
            const size_t start = i;
            do ++i;
            while (i < n && isIdentPart(static_cast<unsigned char>(s[i])));
            if (!push(TokenKind::Identifier, s.substr(start, i - start), start)) return;
            continue;
        }
        if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n' && s[i] != '\r') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            // Block comments nest, as on the server.
            int depth = 0;
            size_t j = i;
            while (j < n) {
                if (s[j] == '/' && j + 1 < n && s[j + 1] == '*') {
                    ++depth;
                    j += 2;
                } else if (s[j] == '*' && j + 1 < n && s[j + 1] == '/') {
                    --depth;
                    j += 2;
                    if (depth == 0) break;
                } else {
                    ++j;
                }
            }
            if (depth != 0) throw makeError(113);
            i = j;
            continue;
        }
        size_t start = i;
        bool nstring = (c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'';
        if (c == '\'' || nstring) {
            i += nstring ? 2 : 1;
            const std::string_view text = scanEnclosed(s, i, '\'', unescaped);
            if (!push(nstring ? TokenKind::NString : TokenKind::String, text, start)) return;
            continue;
        }
        if (c == '[') {
            ++i;
            const std::string_view text = scanEnclosed(s, i, ']', unescaped);
            if (!push(TokenKind::Bracketed, text, start)) return;
            continue;
        }
        if (c == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
            i += 2;
            while (i < n && std::isxdigit(static_cast<unsigned char>(s[i]))) ++i;
            if (!push(TokenKind::Hex, s.substr(start, i - start), start)) return;
            continue;
        }
        if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(s[i + 1]))) {
            bool dot = false, exp = false;
            while (i < n && isDigit(s[i])) ++i;
            if (i < n && s[i] == '.') {
                dot = true;
                ++i;
                while (i < n && isDigit(s[i])) ++i;
            }
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && isDigit(s[j])) {
                    exp = true;
                    i = j;
                    while (i < n && isDigit(s[i])) ++i;
                }
            }
            if (!push(exp   ? TokenKind::Float
                      : dot ? TokenKind::Decimal
                            : TokenKind::Integer,
                      s.substr(start, i - start), start))
                return;
            continue;
        }
        if (c == '@') {
            bool sys = i + 1 < n && s[i + 1] == '@';
            i += sys ? 2 : 1;
            while (i < n && isIdentPart(static_cast<unsigned char>(s[i]))) ++i;
            if (!push(sys ? TokenKind::SysVariable : TokenKind::Variable, s.substr(start, i - start), start)) return;
            continue;
        }
        if (c == '?') {
            ++i;
            if (!push(TokenKind::Param, std::string_view("?"), start)) return;
            continue;
        }
        static const char *twoChar[] = {"<>", "<=", ">=", "!=", "!<", "!>"};
        bool matched = false;
        // Only these open an operator of two characters.
        if (c == '<' || c == '>' || c == '!') {
            for (const char *op : twoChar) {
                if (i + 1 < n && s[i] == op[0] && s[i + 1] == op[1]) {
                    if (!push(TokenKind::Symbol, std::string_view(op), start)) return;
                    i += 2;
                    matched = true;
                    break;
                }
            }
        }
        if (matched) continue;
        ++i;
        // Any other single byte is a symbol; the parser rejects what it does not know.
        if (!push(TokenKind::Symbol, s.substr(start, 1), start)) return;
    }
}

bool isLiteral(TokenKind k) {
    return k == TokenKind::String || k == TokenKind::NString || k == TokenKind::Integer || k == TokenKind::Decimal ||
           k == TokenKind::Float;
}

}  // namespace

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    // About a token in six characters; a long script grows past it.
    out.reserve(std::min<size_t>(s.size() / 6, 4096) + 2);
    int literals = 0;
    scan(s, [&](TokenKind k, std::string_view text, size_t pos) {
        Token &t = out.emplace_back();
        t.kind = k;
        t.text.assign(text);
        t.pos = pos;
        if (isLiteral(k)) t.literalIndex = literals++;
        return true;
    });
    Token &end = out.emplace_back();
    end.kind = TokenKind::End;
    end.pos = s.size();
    return out;
}

namespace {

// Appends what literalKind tells of a literal of this kind and text.
void appendLiteralKind(std::string &kind, TokenKind k, std::string_view text) {
    kind += '\x01';
    switch (k) {
    case TokenKind::String: kind += 'S'; break;
    case TokenKind::NString: kind += 'N'; break;
    case TokenKind::Integer:
        if (text.size() < 10) {
            kind += 'I';
        } else {
            kind += 'L';
            kind += std::to_string(text.size());
        }
        break;
    case TokenKind::Decimal: {
        const size_t dot = text.find('.');
        kind += 'D';
        kind += std::to_string(dot);
        kind += '.';
        kind += std::to_string(text.size() - dot - 1);
        break;
    }
    default: kind += 'F'; break;
    }
}

// DECLARE, IF, WHILE and BEGIN: a batch with them is keyed by its tokens.
bool opensControlFlow(std::string_view word) {
    switch (word.size()) {
    case 2: return iequals(word, "IF");
    case 5: return iequals(word, "WHILE") || iequals(word, "BEGIN");
    case 7: return iequals(word, "DECLARE");
    default: return false;
    }
}

}  // namespace

std::string literalKind(const Token &t) {
    std::string kind;
    appendLiteralKind(kind, t.kind, t.text);
    return kind;
}

bool literalShape(std::string_view s, size_t maxTokens, std::string &key, std::vector<Token> &literals) {
    // The key is written in place. A token adds at most two bytes more than
    // it spans in the text (kind and end; a literal's kind is no longer), so
    // room for the text and two bytes a token holds it; the room is made for
    // a token in four bytes, and for one in every byte past that.
    size_t budget = s.size() / 4 + 8;
    key.resize(1 + s.size() + 2 * budget);
    char *w = key.data();
    *w++ = char(7);
    literals.clear();
    literals.reserve(std::min<size_t>(s.size() / 16, 1024) + 4);
    size_t count = 0;
    bool plain = true;
    scan(s, [&](TokenKind k, std::string_view text, size_t pos) {
        if (++count > maxTokens) return plain = false;
        if (count > budget) {
            const size_t used = size_t(w - key.data());
            budget = s.size();
            key.resize(1 + s.size() + 2 * budget);
            w = key.data() + used;
        }
        if (!isLiteral(k)) {
            // Variables and control flow are kept by another rule.
            if (k == TokenKind::Variable || (k == TokenKind::Identifier && opensControlFlow(text)))
                return plain = false;
            *w++ = char('a' + int(k));
            std::memcpy(w, text.data(), text.size());
            w += text.size();
            *w++ = '\0';
            return true;
        }
        // As literalKind, but a decimal without its digits: the cache
        // checks those where they matter.
        *w++ = char(1);
        switch (k) {
        case TokenKind::String: *w++ = 'S'; break;
        case TokenKind::NString: *w++ = 'N'; break;
        case TokenKind::Decimal: *w++ = 'D'; break;
        case TokenKind::Integer:
            if (text.size() < 10) {
                *w++ = 'I';
            } else {
                *w++ = 'L';
                w = std::to_chars(w, key.data() + key.size(), text.size()).ptr;
            }
            break;
        default: *w++ = 'F'; break;
        }
        Token &t = literals.emplace_back();
        t.kind = k;
        t.text.assign(text);
        t.pos = pos;
        t.literalIndex = int(literals.size()) - 1;
        return true;
    });
    key.resize(size_t(w - key.data()));
    return plain;
}

}  // namespace server
