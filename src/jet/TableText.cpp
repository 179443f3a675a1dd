/*
 * Reads and writes a table as tab-separated text: a column line of Name:Type specs, then one row
 * per line with cells backslash-escaped and "\N" standing for NULL. parseTableText builds the
 * columns with parseSpec and checks every row's cell count against them, throwing a TableTextError
 * that names the table and line on any mismatch. readTableTextFile takes the table name from the
 * file's stem, readTableTextFolder reads every .tsv file in sorted order, and formatTableText
 * writes the same layout back.
 */
#include "jet/TableText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "jet/JetColumnTypes.h"

namespace jet {

namespace {

// A line with n tabs gives n+1 cells, so "a\t\tb" gives "a", "", "b", and an empty line gives one
// empty cell.
std::vector<std::string> splitTabs(const std::string &line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

[[noreturn]] void fail(const std::string &table, size_t line, const std::string &what) {
    throw TableTextError(table + ".tsv line " + std::to_string(line) + ": " + what);
}

// A spec is Name:Type, with "(n)" after Text and an optional trailing '!' for required, so
// "Memo:Text(40)!" gives Memo, Text, size 40, required. The '!' is taken off first so it never
// reaches the type name.
ColumnSpec parseSpec(const std::string &table, size_t line, std::string spec) {
    ColumnSpec col;
    if (!spec.empty() && spec.back() == '!') {
        col.required = true;
        spec.pop_back();
    }
    const size_t colon = spec.find(':');
    // The split is at the first colon, and a colon at position 0 would leave the name empty.
    if (colon == std::string::npos || colon == 0) fail(table, line, "column spec \"" + spec + "\" is not Name:Type");
    col.name = spec.substr(0, colon);
    std::string type = spec.substr(colon + 1);
    const size_t paren = type.find('(');
    if (paren != std::string::npos) {
        if (type.back() != ')') fail(table, line, "bad size in \"" + spec + "\"");
        const std::string size = type.substr(paren + 1, type.size() - paren - 2);
        // At most three digits, so stoi cannot overflow; "Text(1000)" fails here and "Text(0)"
        // fails below.
        if (size.empty() || size.size() > 3 || !std::all_of(size.begin(), size.end(), ::isdigit))
            fail(table, line, "bad size in \"" + spec + "\"");
        col.size = std::stoi(size);
        type = type.substr(0, paren);
    }
    auto parsed = columnTypeFromName(type);
    if (!parsed) fail(table, line, "unknown type \"" + type + "\"");
    col.type = *parsed;
    // Text must carry a size from 1 to 255, and any other type given a size is refused.
    if (col.type == ColumnType::Text) {
        if (col.size < 1 || col.size > 255) fail(table, line, "Text needs a size from 1 to 255 in \"" + spec + "\"");
    } else if (paren != std::string::npos) {
        fail(table, line, "only Text takes a size in \"" + spec + "\"");
    }
    return col;
}

}  // namespace

const char *columnTypeName(ColumnType type) { return jetColumnType(type).name; }

// A name jetColumnTypeNamed does not know, or one whose entry has no textType, gives nullopt.
std::optional<ColumnType> columnTypeFromName(const std::string &name) {
    const JetColumnType *t = jetColumnTypeNamed(name);
    return t ? t->textType : std::nullopt;
}

std::string escapeCell(const std::string &value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    // A lone "\N" text must not read back as NULL: its backslash is escaped above.
    return out;
}

// A backslash at the very end is kept as it is, and an unknown escape keeps both characters, so
// "\x" stays "\x". An escaped "\\N" reads back as the two-character text "\N", not as NULL.
std::string unescapeCell(const std::string &cell) {
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\' || i + 1 == cell.size()) {
            out += cell[i];
            continue;
        }
        const char next = cell[++i];
        switch (next) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += next;
        }
    }
    return out;
}

TableText parseTableText(const std::string &tableName, const std::string &text) {
    TableText table;
    table.name = tableName;
    std::istringstream in(text);
    std::string line;
    size_t lineNo = 0;
    bool haveHeader = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // Drops the CR of CRLF line endings; the file is read in binary, so the CRs arrive here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '#') continue;
        if (!haveHeader) {
            if (line.empty()) continue;
            for (const auto &spec : splitTabs(line)) table.columns.push_back(parseSpec(tableName, lineNo, spec));
            haveHeader = true;
            continue;
        }
        // After the column line a blank line is skipped, except in a one-column table, where it is
        // a row holding one empty cell.
        if (line.empty() && table.columns.size() != 1) continue;
        auto cells = splitTabs(line);
        if (cells.size() != table.columns.size())
            fail(tableName, lineNo,
                 "has " + std::to_string(cells.size()) + " cells, expected " + std::to_string(table.columns.size()));
        Row row;
        row.reserve(cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            // NULL is tested on the raw cell before unescaping, so only an unescaped "\N" is NULL.
            if (cells[i] == "\\N") {
                if (table.columns[i].required)
                    fail(tableName, lineNo, "NULL in Required column " + table.columns[i].name);
                row.emplace_back(std::nullopt);
            } else {
                row.emplace_back(unescapeCell(cells[i]));
            }
        }
        table.rows.push_back(std::move(row));
    }
    // Text that holds only blank or '#' lines ends here, with lineNo being the number of lines
    // read.
    if (!haveHeader) fail(tableName, lineNo, "no column line");
    return table;
}

TableText readTableTextFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TableTextError("cannot read " + path);
    std::ostringstream buf;
    buf << in.rdbuf();
    return parseTableText(std::filesystem::path(path).stem().string(), buf.str());
}

std::vector<TableText> readTableTextFolder(const std::string &dir) {
    std::vector<std::string> paths;
    std::error_code ec;
    // Listing errors go to ec and are reported after the loop; sorting gives the same table order
    // on every file system.
    for (const auto &entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".tsv") paths.push_back(entry.path().string());
    if (ec) throw TableTextError("cannot list " + dir + ": " + ec.message());
    std::sort(paths.begin(), paths.end());
    std::vector<TableText> tables;
    for (const auto &p : paths) tables.push_back(readTableTextFile(p));
    return tables;
}

// Writes what parseTableText reads: a size only for Text, '!' for required, and "\N" for a NULL
// cell.
std::string formatTableText(const TableText &table) {
    std::string out;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const auto &c = table.columns[i];
        if (i) out += '\t';
        out += c.name + ':' + columnTypeName(c.type);
        if (c.type == ColumnType::Text) out += '(' + std::to_string(c.size) + ')';
        if (c.required) out += '!';
    }
    out += '\n';
    for (const auto &row : table.rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) out += '\t';
            out += row[i] ? escapeCell(*row[i]) : std::string("\\N");
        }
        out += '\n';
    }
    return out;
}

}  // namespace jet
