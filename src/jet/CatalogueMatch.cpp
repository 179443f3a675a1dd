#include "jet/CatalogueMatch.h"

#include <strings.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "jet/JetError.h"
#include "jet/JetFormat.h"
#include "jet/JetReaderState.h"
#include "jet/JetText.h"
#include "jet/NameDamage.h"
#include "jet/SourceColumnTypes.h"

namespace jet {

using namespace format;

namespace {

constexpr unsigned char kUserTable = 0x4E, kSystemTable = 0x53;
constexpr uint16_t kColumnBlock = 1, kNameList = 0x80;

void markDamaged(JetReaderState &s, size_t i, const std::string &what) {
    if (!s.tables[i].damage.empty()) return;
    s.tables[i].fields.clear();
    s.tables[i].damage = s.path + " is not a readable Jet file: table \"" + s.tables[i].name + "\" " + what;
}

bool plainAscii(std::u16string_view name) {
    return std::all_of(name.begin(), name.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; });
}

bool hasField(const JetTableInfo &t, const std::string &name) {
    for (const auto &f : t.fields)
        if (!strcasecmp(f.name.c_str(), name.c_str())) return true;
    return false;
}

// Each chunk of a Jet 4 "MR2" property blob that lies within it: its type,
// its bytes (from its length field on) and their count.
void forEachChunk(const std::string &blob, const std::function<void(unsigned, const unsigned char *, size_t)> &take) {
    const auto *b = reinterpret_cast<const unsigned char *>(blob.data());
    const size_t len = blob.size();
    if (len < 4 || blob.compare(0, 4, std::string("MR2\0", 4)) != 0) return;
    for (size_t pos = 4; pos + 6 <= len;) {
        const size_t chunk = get32(b + pos);
        if (chunk < 6 || chunk > len - pos) return;
        take(get16(b + pos + 4), b + pos, chunk);
        pos += chunk;
    }
}

// Of tables whose catalogue rows point at one definition, the one whose
// definition it is: the only account-set table whose columns the steps read
// it holds, while the others are account-set tables whose columns it lacks.
// s.tables.size() when the definition alone cannot tell.
size_t definitionOwner(const JetReaderState &s, const std::vector<size_t> &tables) {
    size_t owner = s.tables.size();
    for (size_t i : tables) {
        const JetTableInfo &t = s.tables[i];
        const std::vector<std::string> read = columnsTheStepsRead(t.name);
        if (read.empty() || !t.damage.empty()) return s.tables.size();
        const bool holdsAll =
            std::all_of(read.begin(), read.end(), [&t](const std::string &c) { return hasField(t, c); });
        if (!holdsAll) continue;
        if (owner != s.tables.size()) return s.tables.size();
        owner = i;
    }
    return owner;
}

}  // namespace

std::vector<std::string> propertyColumns(const std::string &blob) {
    std::vector<std::string> out;
    forEachChunk(blob, [&out](unsigned type, const unsigned char *c, size_t size) {
        // A block: [length:4][type:2][inner length:4][name length:2][name]...
        if (type != kColumnBlock || size < 12) return;
        const size_t nameLen = get16(c + 10);
        if (12 + nameLen <= size) out.push_back(utf16ToUtf8(decodeJetText(c + 12, nameLen)));
    });
    return out;
}

std::vector<std::u16string> propertyNames(const std::string &blob) {
    std::vector<std::u16string> out;
    forEachChunk(blob, [&out](unsigned type, const unsigned char *c, size_t size) {
        // The name list: [length:4][type:2], then [name length:2][name]...
        if (type != kNameList) return;
        for (size_t p = 6; p + 2 <= size;) {
            const size_t n = get16(c + p);
            if (p + 2 + n > size) break;
            out.push_back(decodeJetText(c + p + 2, n));
            p += 2 + n;
        }
    });
    return out;
}

void matchCatalogue(JetReaderState &s, const std::vector<CatalogueRow> &rows) {
    std::map<uint32_t, std::vector<size_t>> byDefinition, byMap;
    std::vector<size_t> userUnderSystem;
    bool systemUnderUser = false;
    for (size_t i = 0; i < s.tables.size(); ++i) {
        const uint32_t page = static_cast<uint32_t>(s.entries[i]->table_pg);
        byDefinition[page].push_back(i);
        if (!s.tables[i].damage.empty()) continue;
        JetFileCheck::DefinitionHead head{};
        try {
            head = s.check->definitionHead(page);
        } catch (const JetError &e) {
            if (e.number() == kErrRead) throw;
            markDamaged(s, i, std::string("has an unreadable definition: ") + e.what());
            continue;
        }
        // The definition's own kind against the catalogue's system flag. A
        // user table may be flagged system in the catalogue to hide it (its
        // definition stays a user table's); a system definition under a
        // user table's row is no such thing.
        if (head.kind != kUserTable && head.kind != kSystemTable)
            markDamaged(s, i, "has a definition of unknown kind");
        else if (head.kind == kSystemTable && !s.tables[i].system) {
            markDamaged(s, i, "is a user table whose definition is a system table's");
            systemUnderUser = true;
        } else if (head.kind == kUserTable && s.tables[i].system)
            userUnderSystem.push_back(i);
        // Each table keeps its own usage maps: a shared one means one
        // definition is a copy of the other's.
        // Rows pointing at one definition share its maps: counted once.
        if (byDefinition[page].size() > 1) continue;
        if (head.usedMap) byMap[head.usedMap].push_back(i);
        if (head.freeMap && head.freeMap != head.usedMap) byMap[head.freeMap].push_back(i);
    }
    // Beside a user table holding a system table's definition, a system
    // table holding a user table's is the other half of an exchange.
    if (systemUnderUser)
        for (size_t i : userUnderSystem) markDamaged(s, i, "is a system table whose definition is a user table's");
    for (const auto &[page, tables] : byDefinition)
        if (tables.size() > 1) {
            // Rows pointing at one definition: when it is the one table's of
            // an account set that it holds every column the steps read from,
            // the other rows are the misdirected ones, and only their tables
            // cannot be read.
            const size_t owner = definitionOwner(s, tables);
            for (size_t i : tables)
                if (i != owner)
                    markDamaged(s, i,
                                owner < s.tables.size()
                                    ? "points at the definition of table \"" + s.tables[owner].name + "\" (page " +
                                          std::to_string(page) + ")"
                                    : "shares its definition (page " + std::to_string(page) + ") with another table");
        }
    // Tables sharing usage maps: one definition is a copy of the other's.
    // When the original is the one table of an account set holding every
    // column the steps read from it, only the copy's table is refused. The
    // owners are all found before any table is marked (a marked table
    // leaves its group without an owner).
    std::vector<std::pair<size_t, std::string>> sharing;
    for (const auto &[pointer, tables] : byMap)
        if (tables.size() > 1) {
            const size_t owner = definitionOwner(s, tables);
            for (size_t i : tables)
                if (i != owner)
                    sharing.push_back(
                        {i, owner < s.tables.size()
                                ? "holds a copy of the definition of table \"" + s.tables[owner].name + "\""
                                : std::string("shares its usage map with another table")});
        }
    for (const auto &[i, what] : sharing) markDamaged(s, i, what);
    // Data pages name their table's definition page. A table whose map
    // lists only pages of another table's definition page, while that one's
    // definition lists none of its own, holds the other's definition: the
    // two were exchanged, so neither table is what its row says. (A page
    // naming the wrong table among a table's own is refused on reading it.)
    std::map<uint32_t, size_t> byPage;
    std::vector<std::vector<uint32_t>> owners(s.tables.size());
    for (size_t i = 0; i < s.tables.size(); ++i) {
        byPage[static_cast<uint32_t>(s.entries[i]->table_pg)] = i;
        if (!s.tables[i].damage.empty()) continue;
        try {
            for (uint32_t page : s.check->dataPages(static_cast<uint32_t>(s.entries[i]->table_pg)))
                owners[i].push_back(s.check->dataPageOwner(page));
        } catch (const JetError &e) {
            if (e.number() == kErrRead) throw;
            // Refused when the table is read.
        }
    }
    auto listsOwnPage = [&](size_t i) {
        const uint32_t own = static_cast<uint32_t>(s.entries[i]->table_pg);
        return std::find(owners[i].begin(), owners[i].end(), own) != owners[i].end();
    };
    std::vector<std::pair<size_t, size_t>> exchanged;
    for (size_t i = 0; i < s.tables.size(); ++i) {
        if (owners[i].empty() || listsOwnPage(i)) continue;
        const uint32_t owner = owners[i].front();
        auto other = byPage.find(owner);
        if (other == byPage.end() || other->second == i || listsOwnPage(other->second) ||
            std::any_of(owners[i].begin(), owners[i].end(), [owner](uint32_t o) { return o != owner; }))
            continue;
        exchanged.push_back({i, other->second});
    }
    for (const auto &[i, j] : exchanged) {
        markDamaged(s, i, "lists the data pages of table \"" + s.tables[j].name + "\"");
        markDamaged(s, j, "has data pages its definition does not list");
    }
    // The columns the catalogue row gives properties to must be the
    // definition's.
    for (size_t i = 0; i < s.tables.size(); ++i) {
        if (!s.tables[i].damage.empty()) continue;
        const CatalogueRow *own = nullptr;
        size_t samePage = 0;
        for (const auto &row : rows)
            if (row.id == s.entries[i]->table_pg) {
                ++samePage;
                if (!own || row.name == s.tables[i].name) own = &row;
            }
        if (own && (samePage == 1 || own->name == s.tables[i].name)) {
            const auto &row = *own;
            // "Required" is the one property the reader takes from the blob;
            // a name one character from it is that property damaged, and
            // its columns would read as nullable. In an account set's table
            // a name beyond plain ASCII is damaged however much of it is.
            const bool accountSet = readByTheUpgrade(s.tables[i].name);
            for (const auto &name : propertyNames(row.properties)) {
                const std::string text = "has a property \"" + utf16ToUtf8(name) + "\"";
                if (oneCharacterApart(name, u"Required"))
                    markDamaged(s, i, text + " where \"Required\" belongs");
                else if (accountSet && !plainAscii(name))
                    markDamaged(s, i, text + ", a name the account set does not use");
            }
            for (const auto &column : propertyColumns(row.properties))
                if (!hasField(s.tables[i], column)) {
                    markDamaged(s, i, "has no column \"" + column + "\", which its catalogue row describes");
                    break;
                }
        }
    }
}

}  // namespace jet
