/*
 * Streams the live rows of one table for JetReader. The constructor checks the table through the
 * reader's JetFileCheck, takes its list of data pages, and opens a cloned libmdb handle holding
 * its own copy of the table definition. next() walks those pages itself: it asks the file check
 * for each page's live rows, loads the page into libmdb's buffer, and lets mdb_crack_row split
 * each row into fields, which are then bounds-checked and decoded into Values by Jet type.
 * Failures libmdb reports are first set against the reader's record of failed system reads, so a
 * failing disk is told as kErrRead and everything else as kErrFormat naming the table.
 */
#include "jet/JetTableCursor.h"

#include <cstring>

#include "jet/JetError.h"
#include "jet/JetFormat.h"
#include "jet/JetReaderState.h"
#include "jet/JetText.h"

namespace jet {

using namespace format;

namespace {
// 100-01-01 and 9999-12-31 as Jet day numbers (days since 1899-12-30; before
// it the time of day counts forwards from the negative whole day).
constexpr double kFirstJetDay = -657434;
constexpr double kLastJetDay = 2958465;

// Damage found while reading a table is told with the table's name.
JetError namingTable(const JetError &e, const std::string &name) {
    // A message that already quotes the name, such as one built by JetCursorState::damage, is
    // passed on unchanged so the name is not doubled; otherwise the number and OS error are kept
    // and only the text gains the prefix.
    const std::string text = e.what();
    if (text.find("\"" + name + "\"") != std::string::npos) return e;
    return JetError(e.number(), "table \"" + name + "\": " + text, e.osError());
}
}  // namespace

// Everything one cursor owns: its own libmdb handle and table definition (the destructor frees the
// table before closing the handle), the pages to walk with the position in them, and a pointer
// back to the reader, which must outlive it.
struct JetCursorState {
    const JetReaderState *reader = nullptr;
    JetTableInfo info;
    MdbHandle *mdb = nullptr;
    MdbTableDef *table = nullptr;
    std::vector<MdbField> fields;
    uint32_t tdefPage = 0;
    std::vector<uint32_t> pages;  // the table's pages, walked in order
    // Index into pages of the next page to ask for live rows.
    size_t nextPage = 0;
    std::vector<JetFileCheck::RowLocation> rows;  // the live rows from the current page
    // Index into rows of the next row to hand out; when it reaches rows.size(), next() fetches
    // another page.
    size_t nextRow = 0;
    // 0 until a page is loaded; each row's page is compared with it, so consecutive rows on one
    // page cost a single read.
    uint32_t loadedPage = 0;  // the page in libmdb's buffer
    bool done = false;
    bool checkDates = true;

    ~JetCursorState() {
        if (table) mdb_free_tabledef(table);
        if (mdb) mdb_close(mdb);
    }

    JetError damage(const std::string &what) const {
        return JetError(kErrFormat, reader->path + ": table \"" + info.name + "\": " + what);
    }
    [[noreturn]] void damaged(const std::string &what) const { throw damage(what); }

    // A read the system failed under libmdb, told naming the table.
    void checkLibmdbReads() const {
        try {
            reader->checkLibmdbReads();
        } catch (const JetError &e) {
            throw namingTable(e, info.name);
        }
    }

    // libmdb failed on a page our own reads passed: a read the system now
    // refuses (told as such, naming the table), else damage of the table.
    [[noreturn]] void libmdbFailed(uint32_t page, const std::string &what) const {
        // reader->libmdbFailed never returns. Only a kErrRead it throws is passed on, with the
        // table named; any other JetError falls through and is reported as this table's damage.
        try {
            reader->libmdbFailed(page, damage(what));
        } catch (const JetError &e) {
            if (e.number() == kErrRead) throw namingTable(e, info.name);
        }
        damaged(what);
    }

    // h and siz are the value's header as found in the row; the file check follows any long-value
    // pages and returns the whole value.
    std::string longValue(const unsigned char *h, size_t siz) { return reader->check->readLongValue(h, siz); }

    std::string text(const unsigned char *p, size_t n) {
        // Jet 4 text is decoded by JetText. Jet 3 text goes through libmdb's conversion into a
        // buffer of four bytes per source byte plus slack, with one byte held back; a count of
        // zero or less gives empty text.
        if (reader->check->version() == 4) return decodeJetTextUtf8(p, n);
        std::string out(n * 4 + 4, '\0');
        const int got = mdb_unicode2ascii(mdb, reinterpret_cast<const char *>(p), n, out.data(), out.size() - 1);
        out.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return out;
    }
};

// REQUIRES: info is an element of reader.tables itself, not a copy. Its catalogue entry is found
// by address, so a copy is reported as kErrNoTable.
JetTableCursor::JetTableCursor(const JetReaderState &reader, const JetTableInfo &info, bool checkDates)
    : state_(std::make_unique<JetCursorState>()) {
    JetCursorState &s = *state_;
    s.checkDates = checkDates;
    s.reader = &reader;
    s.info = info;
    MdbCatalogEntry *entry = nullptr;
    for (size_t i = 0; i < reader.tables.size(); ++i)
        if (&reader.tables[i] == &info) entry = reader.entries[i];
    if (!entry) throw JetError(kErrNoTable, "no table " + info.name);
    s.tdefPage = static_cast<uint32_t>(entry->table_pg);
    try {
        // Our own checks of the definition run before libmdb touches it, and they also give the
        // data pages that next() walks.
        reader.check->checkTable(s.tdefPage, info.name, true);
        s.pages = reader.check->dataPages(s.tdefPage);
    } catch (const JetError &e) {
        throw namingTable(e, info.name);
    }
    // A handle of the cursor's own, so loading this cursor's pages does not replace the page in
    // the reader's buffer or in another cursor's.
    s.mdb = mdb_clone_handle(reader.mdb);
    if (!s.mdb) s.libmdbFailed(s.tdefPage, "cannot read the table");
    // The reader's catalogue entries belong to its handle, so the clone's matching entry (same
    // definition page and name) is used, and the definition read below belongs to the clone.
    MdbCatalogEntry *own = nullptr;
    for (unsigned i = 0; i < s.mdb->num_catalog && s.mdb->catalog && i < s.mdb->catalog->len; ++i) {
        auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(s.mdb->catalog, i));
        if (e->table_pg == entry->table_pg && !std::strcmp(e->object_name, entry->object_name)) own = e;
    }
    if (!own) throw JetError(kErrNoTable, "no table " + info.name);
    s.table = mdb_read_table(own);
    const bool columns = s.table && mdb_read_columns(s.table);
    // Failed system reads are checked before the result is judged, so a failing disk is not told
    // as a damaged table.
    s.checkLibmdbReads();
    if (!columns) s.libmdbFailed(s.tdefPage, "cannot read the table");
    // The column count must match what the reader recorded when listing the table, because next()
    // indexes info.fields by libmdb's column numbers.
    if (s.table->num_cols != info.fields.size()) s.damaged("the definition changed while reading");
    s.fields.resize(256 + 1);
}

JetTableCursor::~JetTableCursor() = default;

const JetTableInfo &JetTableCursor::info() const { return state_->info; }

bool JetTableCursor::next(std::vector<Value> &row) {
    JetCursorState &s = *state_;
    if (s.done) return false;
    // Our own walk rather than libmdb's: it takes rows flagged deleted for
    // live ones and passes over rows moved to another page.
    while (s.nextRow >= s.rows.size()) {
        if (s.nextPage >= s.pages.size()) {
            s.done = true;
            return false;
        }
        try {
            s.rows = s.reader->check->liveRows(s.tdefPage, s.pages[s.nextPage++], s.info.name);
        } catch (const JetError &e) {
            throw namingTable(e, s.info.name);
        }
        s.nextRow = 0;
    }
    const JetFileCheck::RowLocation at = s.rows[s.nextRow++];
    const size_t pageSize = s.reader->check->pageSize();
    if (at.page != s.loadedPage) {
        // mdb_read_pg fills s.mdb->pg_buf, which the row start and the field offsets below point
        // into.
        const ssize_t got = mdb_read_pg(s.mdb, at.page);
        s.checkLibmdbReads();
        if (got != static_cast<ssize_t>(pageSize)) s.libmdbFailed(at.page, "a page cannot be read");
        s.loadedPage = at.page;
    }
    const int start = static_cast<int>(at.start);
    const size_t size = at.size;
    if (at.start + size > pageSize) s.damaged("a row lies outside its page");
    const size_t n = s.info.fields.size();
    // With no columns there is nothing for libmdb to crack, so each live row gives an empty
    // vector.
    if (n == 0) {
        row.clear();
        return true;
    }
    const int cracked = mdb_crack_row(s.table, start, size, s.fields.data());
    if (cracked < 0) s.damaged("a row cannot be decoded");
    // Cells are placed by each field's column number rather than its order; a column not reported
    // by libmdb stays a default Value().
    row.assign(n, Value());
    for (size_t i = 0; i < n; ++i) {
        const MdbField &f = s.fields[i];
        if (f.colnum < 0 || static_cast<size_t>(f.colnum) >= n) s.damaged("a row names a missing column");
        const JetFieldInfo &info = s.info.fields[f.colnum];
        Value &v = row[f.colnum];
        // A Boolean lives in the null mask: a set bit (not null) means true, so a Boolean cell is
        // never null.
        if (info.jetType == kBool) {
            v = Value::boolean(!f.is_null);
            continue;
        }
        if (f.is_null) continue;
        if (f.start < 0 || f.siz < 0 || static_cast<size_t>(f.start) + static_cast<size_t>(f.siz) > pageSize)
            s.damaged("a value lies outside its page");
        const unsigned char *p = s.mdb->pg_buf + f.start;
        const size_t siz = static_cast<size_t>(f.siz);
        auto need = [&](size_t bytes) {
            if (siz < bytes) s.damaged("a value is shorter than its type");
        };
        switch (info.jetType) {
        case kByte:
            need(1);
            v = Value::integral(p[0]);
            break;
        case kInt:
            need(2);
            v = Value::integral(static_cast<int16_t>(get16(p)));
            break;
        case kLong:
            need(4);
            v = Value::integral(static_cast<int32_t>(get32(p)));
            break;
        case kMoney: {
            need(8);
            // Two little-endian 32-bit halves, low half first, taken together as one signed 64-bit
            // count.
            const uint64_t raw = get32(p) | static_cast<uint64_t>(get32(p + 4)) << 32;
            v = Value::currency(static_cast<int64_t>(raw));
            break;
        }
        case kFloat: {
            need(4);
            float x;
            std::memcpy(&x, p, 4);
            v = Value::single(x);
            break;
        }
        case kDouble:
        case kDateTime: {
            need(8);
            double x;
            std::memcpy(&x, p, 8);
            // Jet dates run from 100-01-01 to 9999-12-31; anything else
            // (NaN included) is damage, which callers converting the value
            // to a calendar date must not be handed.
            if (info.jetType == kDateTime && s.checkDates && !(x > kFirstJetDay - 1 && x < kLastJetDay + 1))
                s.damaged("a Date/Time value lies outside the years 100 to 9999");
            v = info.jetType == kDouble ? Value::dbl(x) : Value::dateTime(x);
            break;
        }
        case kText: v = Value::text(s.text(p, siz)); break;
        case kMemo: {
            const std::string raw = s.longValue(p, siz);
            v = Value::text(s.text(reinterpret_cast<const unsigned char *>(raw.data()), raw.size()));
            break;
        }
        case kOle: v = Value::binary(s.longValue(p, siz)); break;
        // Other types, such as GUID or Numeric, are handed on as their raw bytes.
        default: v = Value::binary(std::string(reinterpret_cast<const char *>(p), siz)); break;
        }
    }
    return true;
}

}  // namespace jet
