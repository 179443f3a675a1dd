#include "jet/JetReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <optional>
#include <set>

#include "jet/CatalogueMatch.h"
#include "jet/JetColumnTypes.h"
#include "jet/JetError.h"
#include "jet/JetFormat.h"
#include "jet/JetReaderState.h"
#include "jet/SourceColumnTypes.h"

namespace jet {

using namespace format;

namespace {

void readDefinition(const JetReaderState &s, MdbCatalogEntry *entry, JetTableInfo &info) {
    const uint32_t page = static_cast<uint32_t>(entry->table_pg);
    s.check->checkTable(page, info.name, false);
    MdbTableDef *table = mdb_read_table(entry);
    s.checkLibmdbReads();
    if (!table)
        s.libmdbFailed(page,
                       JetError(kErrFormat, s.path + ": the definition of table " + info.name + " cannot be read"));
    const bool columns = mdb_read_columns(table);
    try {
        s.checkLibmdbReads();
    } catch (...) {
        mdb_free_tabledef(table);
        throw;
    }
    if (!columns) {
        mdb_free_tabledef(table);
        s.libmdbFailed(page, JetError(kErrFormat, s.path + ": the columns of table " + info.name + " cannot be read"));
    }
    info.rowCount = table->num_rows;
    for (unsigned c = 0; c < table->num_cols; ++c) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, c));
        JetFieldInfo f;
        f.name = col->name;
        f.jetType = col->col_type;
        f.typeName = jetTypeName(col->col_type);
        f.autoNumber = col->is_long_auto;
        if (f.autoNumber && col->col_type == kLong) f.typeName = jetColumnType(ColumnType::AutoNumber).name;
        f.size = col->col_type == kText                              ? col->col_size / (s.check->version() == 4 ? 2 : 1)
                 : (col->col_type == kMemo || col->col_type == kOle) ? 0
                                                                     : col->col_size;
        if (col->col_type == kBool) f.size = 1;
        if (col->col_type == kNumeric) {
            // The definition holds the precision, then the scale; libmdb
            // files them under each other's name (its own export prints
            // with them so), hence the crossing.
            f.precision = col->col_scale;
            f.scale = col->col_prec;
        }
        const char *req = mdb_col_get_prop(col, "Required");
        f.required = col->col_type == kBool || f.autoNumber || (req && !strcasecmp(req, "yes"));
        info.fields.push_back(f);
    }
    mdb_free_tabledef(table);
}

// The live table rows of the catalogue, read by our own walk; nothing when
// the catalogue cannot be read that way.
std::vector<CatalogueRow> catalogueRows(JetReaderState &s) {
    std::vector<CatalogueRow> out;
    size_t catalogue = s.tables.size();
    for (size_t i = 0; i < s.tables.size(); ++i)
        if (s.entries[i]->table_pg == kCatalogPage && s.tables[i].damage.empty()) catalogue = i;
    if (catalogue == s.tables.size()) return out;
    const auto &fields = s.tables[catalogue].fields;
    auto field = [&fields](const char *name) {
        for (size_t f = 0; f < fields.size(); ++f)
            if (!strcasecmp(fields[f].name.c_str(), name)) return static_cast<int>(f);
        return -1;
    };
    const int id = field("Id"), name = field("Name"), type = field("Type"), flags = field("Flags"),
              props = field("LvProp");
    if (id < 0 || name < 0 || type < 0) return out;
    JetTableCursor cursor(s, s.tables[catalogue], false);
    std::vector<Value> row;
    while (cursor.next(row)) {
        if (row[type].kind != ValueKind::Integer || (row[type].integer & 0x7F) != MDB_TABLE) continue;
        CatalogueRow r;
        r.id = static_cast<uint32_t>(row[id].integer) & 0x00FFFFFFu;
        r.name = row[name].bytes;
        if (flags >= 0) r.flags = row[flags].integer;
        if (props >= 0) r.properties = row[props].bytes;
        out.push_back(std::move(r));
    }
    return out;
}

// libmdb lists the catalogue rows flagged deleted as well (a table dropped
// long ago, perhaps under the name of a live one): keep only the tables our
// own walk of the catalogue finds live.
void keepLiveEntries(JetReaderState &s, const std::vector<CatalogueRow> &rows) {
    if (rows.empty() || rows.size() >= s.tables.size()) return;
    std::multiset<std::pair<unsigned long, std::string>> live;
    for (const auto &r : rows) live.insert({r.id, r.name});
    std::vector<bool> keep(s.tables.size(), false);
    for (size_t i = 0; i < s.tables.size(); ++i) {
        auto it = live.find({s.entries[i]->table_pg, s.tables[i].name});
        if (it == live.end()) continue;
        live.erase(it);
        keep[i] = true;
    }
    // A name libmdb spells otherwise: matched by its definition page alone.
    for (size_t i = 0; i < s.tables.size(); ++i) {
        if (keep[i]) continue;
        auto it =
            std::find_if(live.begin(), live.end(), [&](const auto &e) { return e.first == s.entries[i]->table_pg; });
        if (it == live.end()) continue;
        live.erase(it);
        keep[i] = true;
    }
    std::vector<JetTableInfo> tables;
    std::vector<MdbCatalogEntry *> entries;
    for (size_t i = 0; i < s.tables.size(); ++i)
        if (keep[i]) {
            tables.push_back(std::move(s.tables[i]));
            entries.push_back(s.entries[i]);
        }
    s.tables = std::move(tables);
    s.entries = std::move(entries);
}

}  // namespace

void JetReaderState::checkLibmdbReads() const {
    if (!mdb || !mdb->f || !mdb->f->stream || !ferror(mdb->f->stream)) return;
    clearerr(mdb->f->stream);
    if (std::optional<JetError> failure = reads->take()) throw *failure;
    throw JetError(kErrRead, path + ": a read failed: " + std::strerror(EIO), EIO);
}

void JetReaderState::libmdbFailed(uint64_t page, const JetError &damage) const {
    std::vector<unsigned char> buffer(check->pageSize());
    check->readPage(page, buffer.data());
    throw damage;
}

JetReaderState::~JetReaderState() {
    if (mdb) mdb_close(mdb);
    if (fd >= 0) ::close(fd);
}

JetReader::JetReader(const std::string &path) : state_(std::make_unique<JetReaderState>()) {
    JetReaderState &s = *state_;
    s.path = path;
    // Without blocking: a FIFO or device given as the source would wait for
    // a writer for ever. Only a regular file is a database.
    s.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (s.fd < 0) {
        const int err = errno;
        throw JetError(kErrOpen, "cannot open " + path + ": " + std::strerror(err), err);
    }
    struct stat st {};
    if (fstat(s.fd, &st) != 0 || !S_ISREG(st.st_mode)) throw JetError(kErrFormat, path + " is not a regular file");
    s.check = std::make_unique<JetFileCheck>(s.fd, path);
    s.check->checkCatalog();

    // libmdb is handed the header as we read it, then reads the rest through
    // our descriptor: it neither opens the file again by its name nor reads
    // a page by its own means.
    std::vector<unsigned char> header(s.check->pageSize());
    s.check->readPage(0, header.data());
    s.mdb = mdb_open_buffer(header.data(), header.size(), MDB_NOFLAGS);
    if (!s.mdb) throw JetError(kErrFormat, path + " is not a readable Jet file: libmdb cannot open it");
    FILE *stream = openLibmdbStream(*s.check, s.reads);
    if (!stream) {
        const int err = errno;
        throw JetError(kErrOpen, "cannot open " + path + ": " + std::strerror(err), err);
    }
    std::fclose(s.mdb->f->stream);
    s.mdb->f->stream = stream;
    const bool catalogue = mdb_read_catalog(s.mdb, MDB_TABLE);
    s.checkLibmdbReads();
    if (!catalogue)
        s.libmdbFailed(kCatalogPage,
                       JetError(kErrFormat, path + " is not a readable Jet file: the catalogue cannot be read"));
    for (unsigned i = 0; i < s.mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(s.mdb->catalog, i));
        if (entry->object_type != MDB_TABLE) continue;
        JetTableInfo info;
        info.name = entry->object_name;
        info.system = mdb_is_system_table(entry) || (static_cast<unsigned>(entry->flags) & 0x80000002u);
        try {
            readDefinition(s, entry, info);
        } catch (const JetError &e) {
            // A read the system failed says nothing of the table: the whole
            // file cannot be read now.
            if (e.number() == kErrRead) throw;
            const std::string text = e.what();
            info.fields.clear();
            info.damage =
                text.find("\"" + info.name + "\"") != std::string::npos ? text : "table \"" + info.name + "\": " + text;
        }
        s.tables.push_back(std::move(info));
        s.entries.push_back(entry);
    }
    // The catalogue lists itself; a file where it does not is damaged there.
    if (std::none_of(s.entries.begin(), s.entries.end(), [](const MdbCatalogEntry *e) {
            return e->table_pg == kCatalogPage && !strcasecmp(e->object_name, "MSysObjects");
        }))
        throw JetError(kErrFormat, path + " is not a readable Jet file: the catalogue does not list itself");
    const std::vector<CatalogueRow> rows = catalogueRows(s);
    keepLiveEntries(s, rows);
    matchCatalogue(s, rows);
    // What the file's structure cannot tell, an account set's tables can: a
    // column of a kind the upgrade does not read there, or another table's.
    for (auto &t : s.tables) {
        if (!t.damage.empty()) continue;
        const std::string why = sourceColumnTypeDamage(t);
        if (why.empty()) continue;
        t.fields.clear();
        t.damage = path + " is not a readable Jet file: table \"" + t.name + "\" " + why;
    }
}

JetReader::~JetReader() = default;

const std::string &JetReader::path() const { return state_->path; }
int JetReader::jetVersion() const { return state_->check->version(); }
const std::vector<JetTableInfo> &JetReader::tables() const { return state_->tables; }

const JetTableInfo *JetReader::findTable(const std::string &name) const {
    for (const auto &t : state_->tables)
        if (!strcasecmp(t.name.c_str(), name.c_str())) return &t;
    return nullptr;
}

std::unique_ptr<JetTableCursor> JetReader::openTable(const std::string &name) const {
    const JetTableInfo *info = findTable(name);
    if (!info) throw JetError(kErrNoTable, "no table " + name + " in " + state_->path);
    if (!info->damage.empty()) throw JetError(kErrFormat, info->damage);
    return std::make_unique<JetTableCursor>(*state_, *info);
}

}  // namespace jet
