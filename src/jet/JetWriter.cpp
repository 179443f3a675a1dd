/*
 * Builds a whole Jet 4 file in memory and writes it out in one go. writeFile checks table names,
 * can add standard empty system tables, reserves one definition page per table, and builds the
 * MSysObjects catalogue as an ordinary table whose rows name those pages. Each table, the
 * catalogue first, then goes through a TableWriter. It lays out the columns, encodes rows onto
 * data pages (long values onto LVAL pages), adds its usage maps as rows on a shared run of map
 * pages, and writes its definition over one or more pages. The header page is filled last, and all
 * pages go to a temporary file that is renamed onto the target.
 */
#include "jet/JetWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>

#include "jet/CellValue.h"
#include "jet/JetColumnTypes.h"
#include "jet/JetDate.h"
#include "jet/JetError.h"
#include "jet/JetFormat.h"
#include "jet/JetText.h"

namespace jet {

using namespace format;

namespace {

using Page = std::vector<unsigned char>;
using Bytes = std::string;

// 59 bytes: a 64-byte map row less its type byte and its 4-byte first page.
constexpr size_t kInlineMapBits = 59 * 8;  // pages an inline usage map covers
constexpr size_t kMapRowSize = 64;         // a usage map row
// A referenced usage-map page is a bitmap after its 4-byte header.
constexpr size_t kRefMapBits = (kPageSize - 4) * 8;
constexpr size_t kInlineMemoMax = 256;  // longer Memo/OLE goes to long-value pages
// A chunk fills the single row of a long-value page: the page less its data header, one row-offset
// slot and the 4-byte pointer to the next chunk.
constexpr size_t kLvalChunk = kPageSize - kDataHeader - 2 - 4;
// Counted in UTF-16 units by writeFile.
constexpr size_t kMaxTableName = 64;

// Where one column goes in each row. Fixed columns sit at fixedOffset within the fixed area, and
// variable ones by varIndex in the offset table. length is in bytes, so a Text column takes two
// per character.
struct ColumnLayout {
    ColumnSpec spec;
    uint8_t code = 0;
    bool fixed = false;
    uint16_t fixedOffset = 0;
    uint16_t varIndex = 0;
    uint16_t length = 0;
    uint8_t flags = 0;
};

// Case-insensitive test for the MSys prefix, which marks a table as a system table in its
// definition byte and its catalogue flags.
bool startsWithMSys(const std::string &name) {
    return name.size() >= 4 && (name[0] == 'M' || name[0] == 'm') && (name[1] == 'S' || name[1] == 's') &&
           (name[2] == 'y' || name[2] == 'Y') && (name[3] == 's' || name[3] == 'S');
}

// ASCII-only upper-casing for case-insensitive uniqueness of names; other bytes pass unchanged.
std::string upper(std::string s) {
    for (auto &ch : s)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    return s;
}

// Names in definitions and properties are always stored uncompressed.
Bytes ucs2(const std::string &utf8) {
    const std::u16string u = utf8ToUtf16(utf8);
    return encodeJetText(u, false);
}

// All pages of the file under construction, held in memory.
class PageStore {
public:
    // Three zeroed pages are reserved, so allocations start at page 3; writeFile later fills page
    // 0 as the header and page 1 as the first page of usage-map rows.
    PageStore() { pages_.resize(3, Page(kPageSize, 0)); }
    // Byte 0 is the page type, and byte 1 is 1 on every page this writer makes; the new page's
    // number is returned.
    uint32_t allocate(uint8_t type) {
        pages_.emplace_back(kPageSize, 0);
        pages_.back()[0] = type;
        pages_.back()[1] = 1;
        return static_cast<uint32_t>(pages_.size() - 1);
    }
    Page &operator[](uint32_t n) { return pages_[n]; }
    size_t size() const { return pages_.size(); }
    const std::vector<Page> &all() const { return pages_; }

    // A fresh data page (or long-value page when tdef is 0 and lval set).
    uint32_t newRowPage(uint32_t tdef, bool lval) {
        // Bytes 4 to 7 name the owner, and bytes 2 and 3 hold the free space, which here is
        // everything after the data header.
        const uint32_t n = allocate(kPageData);
        Page &p = pages_[n];
        if (lval)
            std::memcpy(&p[4], "LVAL", 4);
        else
            put32(&p[4], tdef);
        put16(&p[2], kPageSize - kDataHeader);
        return n;
    }
    static bool fits(const Page &p, size_t len) {
        // Byte 12 counts the rows, and their offsets follow the header two bytes each, while rows
        // fill downwards from the page end. The low 13 bits of the last offset mark where the free
        // space ends. A new row needs room for itself and one more slot, and the page must be
        // under kMaxRowsPerPage rows.
        const size_t n = get16(&p[12]);
        const size_t end = n ? (get16(&p[kDataHeader + 2 * (n - 1)]) & 0x1FFF) : kPageSize;
        return n < kMaxRowsPerPage && end >= len + kDataHeader + 2 * (n + 1);
    }
    // Appends a row; returns its row number. REQUIRES: fits(page, row.size()).
    uint32_t appendRow(uint32_t page, const Bytes &row) {
        Page &p = pages_[page];
        const size_t n = get16(&p[12]);
        const size_t end = n ? (get16(&p[kDataHeader + 2 * (n - 1)]) & 0x1FFF) : kPageSize;
        // The new row goes just below the previous one. On an empty page a 100-byte row starts at
        // kPageSize - 100 in slot 0, and the free space shrinks by the row plus its slot.
        const size_t start = end - row.size();
        std::memcpy(&p[start], row.data(), row.size());
        put16(&p[kDataHeader + 2 * n], static_cast<uint32_t>(start));
        put16(&p[12], static_cast<uint32_t>(n + 1));
        put16(&p[2], static_cast<uint32_t>(start - (kDataHeader + 2 * (n + 1))));
        return static_cast<uint32_t>(n);
    }

private:
    std::vector<Page> pages_;
};

// Rows spread over pages of one kind, a new page when the last is full.
class RowPages {
public:
    RowPages(PageStore &store, uint32_t tdef, bool lval) : store_(store), tdef_(tdef), lval_(lval) {}
    // Returns the row pointer (page << 8 | row).
    uint32_t add(const Bytes &row) {
        // current_ 0 means no page yet; page 0 is the header, so it never holds rows.
        if (!current_ || !PageStore::fits(store_[current_], row.size())) {
            current_ = store_.newRowPage(tdef_, lval_);
            pages_.push_back(current_);
        }
        // Row 3 on page 17, for example, gives 17 << 8 | 3 = 4355.
        return current_ << 8 | store_.appendRow(current_, row);
    }
    const std::vector<uint32_t> &pages() const { return pages_; }
    // The next row goes to a fresh page.
    void startNewPage() { current_ = 0; }
    // Adds flags to the offset of the row at pointer.
    void flag(uint32_t pointer, uint16_t flags) {
        // Flags share the offset's two bytes, above the bits kRowOffsetMask keeps.
        unsigned char *offset = &store_[pointer >> 8][kDataHeader + 2 * (pointer & 0xFF)];
        put16(offset, get16(offset) | flags);
    }
    // The first bytes of the row at pointer.
    unsigned char *bytes(uint32_t pointer) {
        Page &p = store_[pointer >> 8];
        return &p[get16(&p[kDataHeader + 2 * (pointer & 0xFF)]) & kRowOffsetMask];
    }

private:
    PageStore &store_;
    uint32_t tdef_;
    bool lval_;
    uint32_t current_ = 0;
    std::vector<uint32_t> pages_;
};

std::vector<ColumnLayout> layoutColumns(const JetWriter::TableSource &table) {
    if (table.columns.size() > 255) throw JetError(kErrTooLarge, "table " + table.name + " has more than 255 columns");
    std::vector<ColumnLayout> out;
    uint16_t fixedOffset = 0, varIndex = 0;
    std::map<std::string, int> seen;
    for (const auto &spec : table.columns) {
        // seen[...]++ is nonzero when a name equal ignoring ASCII case came earlier; the 192 limit
        // counts UTF-8 bytes.
        if (spec.name.empty() || spec.name.size() > 192 || seen[upper(spec.name)]++)
            throw JetError(kErrValue, "table " + table.name + ": bad or repeated column name \"" + spec.name + "\"");
        ColumnLayout c;
        c.spec = spec;
        const JetColumnType &type = jetColumnType(spec.type);
        c.code = type.code;
        // Text length is bytes of UCS-2, two per character; other types take their length from
        // jetColumnType.
        c.length = spec.type == ColumnType::Text ? static_cast<uint16_t>(spec.size * 2) : type.length;
        c.fixed = c.code != kText && c.code != kMemo && c.code != kOle;
        // A raw Jet code is accepted only from the listed set and only on an OLE column. Its size
        // becomes the byte length: fixed when above 0, variable when 0.
        if (spec.jetCode) {
            static const std::set<int> raw = {kBinary, kUnknown0D, kUnknown0E, kGuid, kNumeric, kUnknown11, kComplex};
            if (!raw.count(spec.jetCode) || spec.type != ColumnType::OLE || spec.size < 0 ||
                spec.size > static_cast<int>(kPageSize))
                throw JetError(kErrValue, "table " + table.name + ": column " + spec.name + " has a bad Jet type");
            c.code = static_cast<uint8_t>(spec.jetCode);
            c.length = static_cast<uint16_t>(spec.size);
            c.fixed = spec.size > 0;
        }
        c.flags = c.fixed ? kFlagFixed : 0;
        // AutoNumber and Boolean columns are never marked nullable.
        const bool required = spec.required || spec.type == ColumnType::AutoNumber || spec.type == ColumnType::Boolean;
        if (!required) c.flags |= kFlagNullable;
        if (spec.type == ColumnType::AutoNumber) c.flags |= kFlagAutoLong;
        if (c.fixed) {
            c.fixedOffset = fixedOffset;
            // A Boolean gets the current offset but takes no fixed bytes, because its value is its
            // null-mask bit.
            if (c.code != kBool) fixedOffset = static_cast<uint16_t>(fixedOffset + c.length);
        } else {
            c.varIndex = varIndex++;
        }
        out.push_back(c);
    }
    return out;
}

class TableWriter {
public:
    TableWriter(PageStore &store, const JetWriter::TableSource &table, uint32_t tdefPage, bool system)
        : store_(store), table_(table), tdef_(tdefPage), system_(system), data_(store, tdefPage, false),
          lval_(store, 0, true), layout_(layoutColumns(table)) {
        for (const auto &c : layout_) {
            if (c.fixed && c.code != kBool) fixedSize_ += c.length;
            if (!c.fixed) ++varCount_;
        }
    }

    // Streams the source's rows onto data pages, then adds the usage maps, then writes the
    // definition. mapPage is shared by all tables and moves on when a map page fills. rowNo is
    // 1-based, and it is the number deletedRows and movedRows use.
    void writeRows(uint32_t &mapPage) {
        size_t rowNo = 0, live = 0;
        std::vector<std::pair<size_t, Bytes>> moved;  // row number, bytes
        std::vector<uint32_t> pointers;               // their old slots
        Row row;
        while (table_.next && table_.next(row)) {
            ++rowNo;
            if (row.size() != layout_.size())
                throw JetError(kErrValue, "table " + table_.name + " row " + std::to_string(rowNo) + " has " +
                                              std::to_string(row.size()) + " cells, expected " +
                                              std::to_string(layout_.size()));
            std::vector<Value> values;
            values.reserve(row.size());
            for (size_t i = 0; i < row.size(); ++i) {
                try {
                    values.push_back(valueFromCell(layout_[i].spec, row[i]));
                } catch (const JetError &e) {
                    throw JetError(e.number(),
                                   "table " + table_.name + " row " + std::to_string(rowNo) + ": " + e.what());
                }
            }
            const Bytes encoded = encodeRow(values, rowNo);
            // Deleted rows are still written, with the source's deletedFlags on their offset, but
            // are left out of the row count.
            const bool deleted = table_.deletedRows.count(rowNo) != 0;
            if (!deleted) ++live;
            // A moved row keeps only a 4-byte slot in its place; the slot is filled below with the
            // pointer to where the row is written.
            if (table_.movedRows.count(rowNo)) {
                pointers.push_back(data_.add(Bytes(4, '\0')));
                moved.emplace_back(rowNo, encoded);
                continue;
            }
            const uint32_t at = data_.add(encoded);
            if (deleted) data_.flag(at, table_.deletedFlags);
        }
        // Moved rows go onto pages after all the others, so every pointer refers forward.
        if (!moved.empty()) data_.startNewPage();
        for (size_t i = 0; i < moved.size(); ++i) {
            // The row where it now lives is flagged deleted, so that a walk
            // of the pages reaches it only through the pointer.
            const uint32_t at = data_.add(moved[i].second);
            data_.flag(at, kRowDeleted);
            put32(data_.bytes(pointers[i]), at);
            data_.flag(pointers[i], kRowOverflow);
            // A row both moved and deleted carries the deleted flags on its pointer slot, where a
            // walk of the pages meets it.
            if (table_.deletedRows.count(moved[i].first)) data_.flag(pointers[i], table_.deletedFlags);
        }
        if (rowNo > INT32_MAX) throw JetError(kErrTooLarge, "table " + table_.name + " has too many rows");
        rowCount_ = live;
        // The used-page map lists the data pages only, and the free-page map is empty. Both are
        // rows on the map pages, and usageMap may allocate usage-map pages of its own.
        const uint32_t usedMap = addMapRow(mapPage, usageMap(data_.pages()));
        const uint32_t freeMap = addMapRow(mapPage, usageMap({}));
        writeDefinition(usedMap, freeMap);
    }

private:
    uint32_t addMapRow(uint32_t &mapPage, const Bytes &row) {
        // A full map page is replaced by a new one, and mapPage is updated so later tables append
        // there.
        if (!PageStore::fits(store_[mapPage], row.size())) mapPage = store_.newRowPage(0, false);
        return mapPage << 8 | store_.appendRow(mapPage, row);
    }

    Bytes usageMap(const std::vector<uint32_t> &pages) {
        Bytes map(kMapRowSize, '\0');
        auto *m = reinterpret_cast<unsigned char *>(map.data());
        if (pages.empty()) return map;
        const uint32_t first = pages.front(), last = pages.back();
        // Inline form, type byte 0: bytes 1 to 4 hold the first page, and bits from byte 5 mark
        // pages relative to it. Pages 3, 4 and 10 set bits 0, 1 and 7 of byte 5. The data pages
        // come in allocation order, so front and back are the lowest and highest.
        if (last - first < kInlineMapBits) {
            put32(m + 1, first);
            for (uint32_t p : pages) m[5 + (p - first) / 8] |= static_cast<unsigned char>(1 << ((p - first) % 8));
            return map;
        }
        m[0] = 1;  // a list of usage-map pages, each covering kRefMapBits pages from 0
        std::map<uint32_t, uint32_t> mapPages;
        for (uint32_t p : pages) {
            // Slot k names the usage-map page for pages k * kRefMapBits onwards. Slot 14 needs 1 +
            // 4 * 15 = 61 bytes of the row, but slot 15 would need 65, so later pages cannot be
            // mapped.
            const uint32_t slot = p / kRefMapBits;
            if ((1 + 4 * (slot + 1)) > kMapRowSize) throw JetError(kErrTooLarge, "file too large");
            auto it = mapPages.find(slot);
            if (it == mapPages.end()) {
                it = mapPages.emplace(slot, store_.allocate(kPageUsageMap)).first;
                put32(m + 1 + 4 * slot, it->second);
            }
            const uint32_t bit = p % kRefMapBits;
            store_[it->second][4 + bit / 8] |= static_cast<unsigned char>(1 << (bit % 8));
        }
        return map;
    }

    Bytes longValue(const Bytes &data, bool forceInline) {
        // The 12-byte header opens with the length, and byte 3 is then set to the storage kind. Up
        // to kInlineMemoMax bytes follow the header in the row. Up to kLvalChunk bytes go in one
        // row on a long-value page, whose pointer goes at bytes 4 to 7. Anything longer goes in a
        // chain.
        Bytes header(12, '\0');
        auto *h = reinterpret_cast<unsigned char *>(header.data());
        put32(h, static_cast<uint32_t>(data.size()));
        if (data.size() > 0x3FFFFFFF) throw JetError(kErrTooLarge, "long value too large");
        if (forceInline || data.size() <= kInlineMemoMax) {
            h[3] = kMemoInline;
            return header + data;
        }
        if (data.size() <= kLvalChunk) {
            h[3] = kMemoSingle;
            put32(h + 4, lval_.add(data));
            return header;
        }
        h[3] = kMemoChain;
        // Each chunk on a page of its own, chained by the pointer in front.
        std::vector<uint32_t> chunkPages;
        // All chunk pages are allocated first so each chunk can name the next. Each chunk is row 0
        // of its page, so a pointer is page << 8, and the last chunk's pointer stays 0.
        for (size_t off = 0; off < data.size(); off += kLvalChunk) chunkPages.push_back(store_.newRowPage(0, true));
        for (size_t i = 0; i < chunkPages.size(); ++i) {
            Bytes chunk(4, '\0');
            if (i + 1 < chunkPages.size())
                put32(reinterpret_cast<unsigned char *>(chunk.data()), chunkPages[i + 1] << 8);
            chunk += data.substr(i * kLvalChunk, kLvalChunk);
            store_.appendRow(chunkPages[i], chunk);
        }
        put32(h + 4, chunkPages.front() << 8);
        return header;
    }

    Bytes encodeRow(std::vector<Value> &values, size_t rowNo) {
        const size_t n = layout_.size();
        // The null mask has one bit per column, set when the value is present.
        Bytes fixed(fixedSize_, '\0');
        auto *f = reinterpret_cast<unsigned char *>(fixed.data());
        Bytes nullMask((n + 7) / 8, '\0');
        std::vector<Bytes> vars(varCount_);
        for (size_t i = 0; i < n; ++i) {
            const ColumnLayout &c = layout_[i];
            Value &v = values[i];
            // Raw-code columns take the cell's bytes as they are; a fixed one must match its
            // length exactly.
            if (c.spec.jetCode) {
                if (v.isNull()) continue;
                nullMask[i / 8] = static_cast<char>(nullMask[i / 8] | (1 << (i % 8)));
                if (!c.fixed) {
                    vars[c.varIndex] = v.bytes;
                } else if (v.bytes.size() == c.length) {
                    std::memcpy(f + c.fixedOffset, v.bytes.data(), c.length);
                } else {
                    throw JetError(kErrValue, "table " + table_.name + " row " + std::to_string(rowNo) + ": column " +
                                                  c.spec.name + " takes " + std::to_string(c.length) + " bytes");
                }
                continue;
            }
            if (c.spec.type == ColumnType::AutoNumber) {
                // A null AutoNumber takes the next number, and any value pushes the counter past
                // it: 10 given explicitly, then a null, stores 10 and 11, and 12 is left for the
                // definition.
                if (v.isNull()) v = Value::integral(autoNext_);
                autoNext_ = std::max<int64_t>(autoNext_, v.integer + 1);
            }
            // A Boolean's bit is set only when true, so false and null are stored alike.
            const bool present = c.code == kBool ? (!v.isNull() && v.integer) : !v.isNull();
            if (present) nullMask[i / 8] = static_cast<char>(nullMask[i / 8] | (1 << (i % 8)));
            if (v.isNull() || c.code == kBool) continue;
            unsigned char *p = f + c.fixedOffset;
            switch (c.code) {
            case kByte: p[0] = static_cast<unsigned char>(v.integer); break;
            case kInt: put16(p, static_cast<uint32_t>(v.integer)); break;
            case kLong: put32(p, static_cast<uint32_t>(v.integer)); break;
            case kMoney:
                put32(p, static_cast<uint32_t>(v.integer));
                put32(p + 4, static_cast<uint32_t>(static_cast<uint64_t>(v.integer) >> 32));
                break;
            case kFloat: {
                const float x = static_cast<float>(v.real);
                std::memcpy(p, &x, 4);
                break;
            }
            case kDouble:
            case kDateTime: std::memcpy(p, &v.real, 8); break;
            case kText: vars[c.varIndex] = encodeJetText(utf8ToUtf16(v.bytes)); break;
            case kMemo: {
                const std::u16string u = utf8ToUtf16(v.bytes);
                // Memo text may be compressed only up to 1024 UTF-16 units; longer Memo text is
                // stored plain.
                vars[c.varIndex] = longValue(encodeJetText(u, u.size() <= 1024), false);
                break;
            }
            case kOle: vars[c.varIndex] = longValue(v.bytes, false); break;
            }
        }
        // Row layout: column count, fixed area, variable data, then end-of-data offset, the
        // variable offsets in reverse order and the variable count, then the null mask. With two
        // variable columns the tail reads eod, offset of column 1, offset of column 0, 2.
        Bytes row(2, '\0');
        put16(reinterpret_cast<unsigned char *>(row.data()), static_cast<uint32_t>(n));
        row += fixed;
        if (varCount_) {
            std::vector<size_t> offsets;
            for (const auto &b : vars) {
                offsets.push_back(row.size());
                row += b;
            }
            const size_t eod = row.size();
            Bytes tail(2 + 2 * varCount_ + 2, '\0');
            auto *t = reinterpret_cast<unsigned char *>(tail.data());
            put16(t, static_cast<uint32_t>(eod));
            for (size_t i = 0; i < varCount_; ++i)
                put16(t + 2 + 2 * (varCount_ - 1 - i), static_cast<uint32_t>(offsets[i]));
            put16(t + 2 + 2 * varCount_, static_cast<uint32_t>(varCount_));
            row += tail;
        }
        row += nullMask;
        // A row must fit a page less its data header and one offset slot.
        if (row.size() > kPageSize - kDataHeader - 2)
            throw JetError(kErrTooLarge, "table " + table_.name + " row " + std::to_string(rowNo) +
                                             " is larger than a page (" + std::to_string(row.size()) + " bytes)");
        return row;
    }

    void writeDefinition(uint32_t usedMap, uint32_t freeMap) {
        // Fixed 63-byte head: row count at 16, the next AutoNumber at 20 with its flag at 24,
        // system or user at 40, index counts at 47 and 51, and the used and free usage maps at 55
        // and 59.
        Bytes t(63, '\0');
        auto at = [&t](size_t off) { return reinterpret_cast<unsigned char *>(&t[off]); };
        t[0] = kPageTableDef;
        t[1] = 1;
        put32(at(16), static_cast<uint32_t>(rowCount_));
        const bool hasAuto = std::any_of(layout_.begin(), layout_.end(),
                                         [](const ColumnLayout &c) { return c.spec.type == ColumnType::AutoNumber; });
        put32(at(20), hasAuto ? static_cast<uint32_t>(autoNext_) : 0);
        t[24] = hasAuto ? 1 : 0;
        t[40] = system_ ? 0x53 : 0x4E;
        // Dropped columns stay in every row and in the count at 41, but get no entry or name here.
        std::vector<size_t> live;  // the columns the definition lists
        for (size_t i = 0; i < layout_.size(); ++i)
            if (!table_.droppedColumns.count(layout_[i].spec.name)) live.push_back(i);
        put16(at(41), static_cast<uint32_t>(layout_.size()));
        put16(at(43), static_cast<uint32_t>(varCount_));
        put16(at(45), static_cast<uint32_t>(live.size()));
        // Indexes are only declared on tables that have columns, and hidden ones only alongside at
        // least one physical one.
        const size_t real = layout_.empty() ? 0 : table_.indexes;
        const size_t logical = real ? real + table_.hiddenIndexes : 0;
        put32(at(47), static_cast<uint32_t>(logical));
        put32(at(51), static_cast<uint32_t>(real));
        put32(at(55), usedMap);
        put32(at(59), freeMap);
        t.append(12 * real, '\0');  // per index: unknown, its row count, unknown
        for (size_t k = 0; k < live.size(); ++k) {
            const size_t i = live[k];
            const ColumnLayout &c = layout_[i];
            unsigned char e[25] = {};
            e[0] = c.code;
            // Each entry keeps both the column's position in the rows and its position in this
            // list, which differ once a column is dropped.
            put16(e + 5, static_cast<uint32_t>(i));  // its place in the rows
            put16(e + 7, c.varIndex);
            put16(e + 9, static_cast<uint32_t>(k));  // its place among the listed ones
            if (c.code == kText || c.code == kMemo) {
                // 0x0409 is the same value the header stores as its sort order.
                put16(e + 11, 0x0409);
                e[16] = 0x01;  // compressed unicode allowed
            }
            if (c.code == kNumeric) {
                e[11] = static_cast<unsigned char>(c.spec.precision);
                e[12] = static_cast<unsigned char>(c.spec.scale);
            }
            e[15] = c.flags;
            put16(e + 21, c.fixedOffset);
            put16(e + 23, c.length);
            t.append(reinterpret_cast<char *>(e), 25);
        }
        for (size_t i : live) {
            const Bytes name = ucs2(layout_[i].spec.name);
            unsigned char len[2];
            put16(len, static_cast<uint32_t>(name.size()));
            t.append(reinterpret_cast<char *>(len), 2);
            t += name;
        }
        appendIndexes(t, real, logical);
        // Byte 8 holds the definition's total length, continuation headers not counted.
        put32(at(8), static_cast<uint32_t>(t.size()));
        // Split over pages: each continuation page repeats the 8-byte header.
        std::vector<uint32_t> pageNos{tdef_};
        // The first page takes the first kPageSize bytes, head included, and each continuation
        // takes kPageSize - 8. A definition of kPageSize + body + 1 bytes therefore needs three
        // pages.
        const size_t body = kPageSize - 8;
        for (size_t off = kPageSize; off < t.size(); off += body) pageNos.push_back(store_.allocate(kPageTableDef));
        for (size_t k = 0; k < pageNos.size(); ++k) {
            Page &p = store_[pageNos[k]];
            std::fill(p.begin(), p.end(), 0);
            const size_t from = k == 0 ? 0 : kPageSize + (k - 1) * body;
            const size_t to = std::min(t.size(), k == 0 ? kPageSize : from + body);
            if (k == 0)
                std::memcpy(p.data(), t.data(), to);
            else
                std::memcpy(p.data() + 8, t.data() + from, to - from);
            p[0] = kPageTableDef;
            p[1] = 1;
            const size_t used = k == 0 ? to : 8 + (to - from);
            put16(&p[2], static_cast<uint32_t>(kPageSize - used));
            // Bytes 2 to 7 of every page hold its free space and the next definition page, 0 on
            // the last.
            put32(&p[4], k + 1 < pageNos.size() ? pageNos[k + 1] : 0);
        }
    }

    // Index definitions without index pages: each physical one on the first
    // column, ascending; the logical ones after them name the physical one
    // they use, the hidden ones as foreign keys sharing the first.
    static void appendIndexes(Bytes &t, size_t real, size_t logical) {
        // A physical index is 52 bytes: ten 3-byte column slots from byte 4, the first on column 0
        // with order byte 1, the rest 0xFFFF and 0.
        for (size_t i = 0; i < real; ++i) {
            unsigned char b[52] = {};
            for (int k = 0; k < 10; ++k) {
                put16(b + 4 + 3 * k, k == 0 ? 0 : 0xFFFF);
                b[4 + 3 * k + 2] = k == 0 ? 1 : 0;
            }
            t.append(reinterpret_cast<char *>(b), sizeof b);
        }
        for (size_t i = 0; i < logical; ++i) {
            unsigned char b[28] = {};
            put32(b + 4, static_cast<uint32_t>(i));
            // Logical index i uses physical index i, and the hidden ones share index 0; byte 23 is
            // 1 for the first, 0 for other physical ones, and 2 for the hidden ones.
            put32(b + 8, static_cast<uint32_t>(i < real ? i : 0));
            put32(b + 13, 0xFFFFFFFFu);
            b[23] = i == 0 ? 1 : i < real ? 0 : 2;
            t.append(reinterpret_cast<char *>(b), sizeof b);
        }
        for (size_t i = 0; i < logical; ++i) {
            // Index names run "Index1", "Index2" and so on, followed by "Relationship" with the
            // next numbers.
            const Bytes name = ucs2((i < real ? "Index" : "Relationship") + std::to_string(i + 1));
            unsigned char len[2];
            put16(len, static_cast<uint32_t>(name.size()));
            t.append(reinterpret_cast<char *>(len), 2);
            t += name;
        }
    }

    PageStore &store_;
    const JetWriter::TableSource &table_;
    size_t rowCount_ = 0;
    uint32_t tdef_;
    bool system_;
    RowPages data_;
    RowPages lval_;
    std::vector<ColumnLayout> layout_;
    size_t fixedSize_ = 0;
    size_t varCount_ = 0;
    int64_t autoNext_ = 1;
};

// Properties of a table in the catalogue's LvProp: Required columns.
std::string requiredProperties(const JetWriter::TableSource &table) {
    std::vector<const ColumnSpec *> required;
    // Boolean columns are left out because they are never nullable anyway; dropped columns are
    // left out because the definition does not list them.
    for (const auto &c : table.columns)
        if (c.required && c.type != ColumnType::Boolean && !table.droppedColumns.count(c.name)) required.push_back(&c);
    if (required.empty()) return {};
    // Both helpers write little-endian.
    auto u16 = [](uint32_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    auto u32 = [&](uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    Bytes blob("MR2\0", 4);
    const Bytes propName = ucs2("Required");
    const Bytes names = u16(static_cast<uint32_t>(propName.size())) + propName;
    blob += u32(static_cast<uint32_t>(6 + names.size())) + u16(0x80) + names;
    auto block = [&](uint16_t type, const std::string &name, const Bytes &records) {
        const Bytes n = ucs2(name);
        const Bytes inner =
            u32(static_cast<uint32_t>(6 + n.size())) + u16(static_cast<uint32_t>(n.size())) + n + records;
        // Each block opens with its total length, counting its own 4-byte length and 2-byte type.
        blob += u32(static_cast<uint32_t>(6 + inner.size())) + u16(type) + inner;
    };
    block(0, table.name, {});
    for (const auto *c : required) {
        const Bytes rec =
            u16(9) + std::string(1, '\0') + std::string(1, '\x01') + u16(0) + u16(1) + std::string(1, '\xFF');
        block(1, c->name, rec);
    }
    std::string hex;
    static const char *digits = "0123456789ABCDEF";
    for (unsigned char ch : blob) {
        hex += digits[ch >> 4];
        hex += digits[ch & 15];
    }
    return hex;
}

// A table with only a header line and no rows.
TableText emptyTable(const std::string &name, const std::string &header) { return parseTableText(name, header + "\n"); }

}  // namespace

void JetWriter::writeFile(const std::string &path, const std::vector<TableText> &tables) {
    writeFile(path, tables, Options{});
}

// The returned source reads the TableText by reference, so the TableText must outlive it. Copies
// share the counter through the shared_ptr, so reading from one copy advances all of them.
JetWriter::TableSource JetWriter::sourceOf(const TableText &table) {
    auto index = std::make_shared<size_t>(0);
    return {table.name, table.columns, [&table, index](Row &row) {
                if (*index >= table.rows.size()) return false;
                row = table.rows[(*index)++];
                return true;
            }};
}

void JetWriter::writeFile(const std::string &path, std::vector<TableSource> tables) {
    writeFile(path, std::move(tables), Options{});
}

void JetWriter::writeFile(const std::string &path, const std::vector<TableText> &input, const Options &options) {
    std::vector<TableSource> sources;
    for (const auto &t : input) sources.push_back(sourceOf(t));
    writeFile(path, std::move(sources), options);
}

void JetWriter::writeFile(const std::string &path, std::vector<TableSource> input, const Options &options) {
    std::vector<TableText> extra;
    if (options.standardSystemTables) {
        extra.push_back(emptyTable("MSysACEs", "ACM:Long!\tFInheritable:Boolean\tObjectId:Long!\tSID:OLE"));
        extra.push_back(emptyTable("MSysQueries", "Attribute:Byte\tExpression:Memo\tFlag:Integer\tLvExtra:OLE\t"
                                                  "Name1:Text(255)\tName2:Text(255)\tObjectId:Long"));
        extra.push_back(
            emptyTable("MSysRelationships",
                       "ccolumn:Long\tgrbit:Long\ticolumn:Long\tszColumn:Text(255)\tszObject:Text(255)\t"
                       "szReferencedColumn:Text(255)\tszReferencedObject:Text(255)\tszRelationship:Text(255)"));
    }
    std::vector<TableSource> tables;
    // MSysObjects starts counted, so a table of that name in the input is rejected as appearing
    // twice.
    std::map<std::string, int> names{{"MSYSOBJECTS", 1}};
    for (auto &t : input) {
        if (t.name.empty() || utf8ToUtf16(t.name).size() > kMaxTableName)
            throw JetError(kErrValue, "table name \"" + t.name + "\" is empty or longer than 64 characters");
        if (names[upper(t.name)]++) throw JetError(kErrValue, "table " + t.name + " appears twice");
        tables.push_back(std::move(t));
    }
    // A standard system table is skipped when the input already has one of that name.
    for (const auto &t : extra)
        if (!names[upper(t.name)]++) tables.push_back(sourceOf(t));

    PageStore store;
    std::vector<uint32_t> tdefPages;
    // Definition pages are allocated before any data, so table i's definition lies on page 3 + i.
    for (size_t i = 0; i < tables.size(); ++i) tdefPages.push_back(store.allocate(kPageTableDef));

    // The catalogue: one row per table, itself included.
    TableText catalog = parseTableText("MSysObjects", "Id:Long!\tParentId:Long\tName:Text(255)!\tType:Integer!\tFlags:"
                                                      "Long\tDateCreate:DateTime\tDateUpdate:DateTime\t"
                                                      "LvProp:OLE\n");
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The UTC time stamps both catalogue dates of every row and the header's creation date.
    gmtime_r(&now, &tm);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    const std::string kSystemFlags = std::to_string(static_cast<int32_t>(0x80000002u));
    // The catalogue's own row comes first, so table i becomes catalogue row i + 2 below.
    catalog.rows.push_back({std::to_string(kCatalogPage), "251658241", std::string("MSysObjects"), "1", kSystemFlags,
                            std::string(stamp), std::string(stamp), std::nullopt});
    for (size_t i = 0; i < tables.size(); ++i) {
        const bool system = startsWithMSys(tables[i].name);
        const std::string props = requiredProperties(tables[i]);
        catalog.rows.push_back({std::to_string(tdefPages[i]), "251658241", tables[i].name, "1",
                                system ? kSystemFlags : std::string("0"), std::string(stamp), std::string(stamp),
                                props.empty() ? Cell() : Cell(props)});
    }

    // Page 1 becomes the first page of usage-map rows, shared by all tables.
    uint32_t mapPage = 1;
    {
        Page &p1 = store[1];
        p1[0] = kPageData;
        p1[1] = 1;
        put16(&p1[2], kPageSize - kDataHeader);
    }
    TableSource catalogSource = sourceOf(catalog);
    for (size_t i = 0; i < tables.size(); ++i) {
        if (options.movedCatalogRows.count(tables[i].name)) catalogSource.movedRows.insert(i + 2);
        if (options.droppedTables.count(tables[i].name)) catalogSource.deletedRows.insert(i + 2);
    }
    catalogSource.deletedFlags = kRowDeleted;
    // The catalogue is written first, so its data and map rows come before any table's.
    TableWriter(store, catalogSource, kCatalogPage, true).writeRows(mapPage);
    for (size_t i = 0; i < tables.size(); ++i)
        TableWriter(store, tables[i], tdefPages[i], startsWithMSys(tables[i].name)).writeRows(mapPage);

    // Page 0: the database header.
    Page &h = store[0];
    h[0] = kPageHeader;
    h[1] = 1;
    std::memcpy(&h[4], "Standard Jet DB", 15);
    h[0x14] = 1;  // Jet 4
    // This block is built in the clear, masked with rc4 under kHeaderKey, and copied in at
    // kHeaderMaskStart.
    unsigned char plain[kHeaderMaskLenJet4] = {};
    put16(plain + (0x3C - kHeaderMaskStart), 1252);    // code page
    put32(plain + (0x6E - kHeaderMaskStart), 0x0409);  // sort order: General
    const double created = jetDateFromText(stamp);
    std::memcpy(plain + (0x72 - kHeaderMaskStart), &created, 8);
    rc4(kHeaderKey, sizeof kHeaderKey, plain, sizeof plain);
    std::memcpy(&h[kHeaderMaskStart], plain, sizeof plain);

    // The pages go to a temporary file that is renamed onto path only when complete, so path never
    // holds a partial file; on every failure the temporary file is removed.
    const std::string tmp = path + ".part";
    std::unique_ptr<FILE, int (*)(FILE *)> out(std::fopen(tmp.c_str(), "wb"), std::fclose);
    if (!out) throw JetError(kErrWrite, "cannot write " + path);
    for (const auto &p : store.all())
        if (std::fwrite(p.data(), 1, p.size(), out.get()) != p.size()) {
            out.reset();
            std::remove(tmp.c_str());
            throw JetError(kErrWrite, "cannot write " + path);
        }
    // The result of fclose is checked too, because buffered writes can first fail there.
    if (std::fclose(out.release()) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw JetError(kErrWrite, "cannot write " + path);
    }
}

}  // namespace jet
