/*
 * Parses a 'key=value;...' connection text into a map of lower-cased keys, which has, value and
 * path read. The constructor walks the text one ';'-separated part at a time. A quoted value runs
 * to its closing quote, and a bare value is trimmed and runs up to the next ';'. path passes the
 * value through LocalPath, which turns backslashes into slashes unless the path exists as written.
 */
#include "server/DataSourceText.h"

#include <algorithm>
#include <filesystem>

#include "server/TextUtil.h"

namespace server {

namespace {

const char *kBlanks = " \t\r\n";

std::string trimmed(const std::string &s) {
    size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

}  // namespace

DataSourceText::DataSourceText(const std::string &text) {
    size_t start = 0;
    // The <= lets the part after the last ';' be read; the loop ends when no '=' or ';' remains.
    while (start <= text.size()) {
        size_t eq = text.find('=', start);
        size_t semi = text.find(';', start);
        if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
            // A part without "=": nothing to keep.
            if (semi == std::string::npos) break;
            start = semi + 1;
            continue;
        }
        std::string key = lowerAscii(trimmed(text.substr(start, eq - start)));
        size_t pos = text.find_first_not_of(kBlanks, eq + 1);
        std::string value;
        size_t end;
        if (pos != std::string::npos && (text[pos] == '"' || text[pos] == '\'')) {
            // A quoted value may hold ";" and "="; its own quote is doubled.
            const char quote = text[pos];
            size_t i = pos + 1;
            for (; i < text.size(); ++i) {
                if (text[i] != quote) {
                    value += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == quote) {
                    value += quote;
                    ++i;
                } else {
                    break;
                }
            }
            // Anything after the closing quote up to the next ';' is dropped, and an unclosed
            // quote takes the rest of the text.
            end = text.find(';', std::min(i + 1, text.size()));
        } else {
            end = text.find(';', eq + 1);
            value = trimmed(text.substr(eq + 1, (end == std::string::npos ? text.size() : end) - eq - 1));
        }
        // The first occurrence of a key wins and an empty key is ignored, so 'a=1;A=2' keeps 1.
        if (!key.empty() && !values_.count(key)) values_[key] = value;
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

bool DataSourceText::has(const std::string &key) const { return values_.count(lowerAscii(key)) > 0; }

std::string DataSourceText::value(const std::string &key) const {
    auto it = values_.find(lowerAscii(key));
    return it == values_.end() ? std::string() : it->second;
}

std::string DataSourceText::path(const std::string &key) const { return LocalPath(value(key)); }

std::string LocalPath(const std::string &path) {
    std::error_code ec;
    // Existence is tested with an error code, so an unreadable path does not throw but is
    // rewritten like a missing one; 'a\b' that does not exist becomes 'a/b'.
    if (path.find('\\') == std::string::npos || std::filesystem::exists(path, ec)) return path;
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

}  // namespace server
