#include "import/access_source.h"

#include <mdbtools.h>

#include <QFile>
#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shell/errors.h"

namespace kovra {
namespace {

// The library formats numbers with the C library's printf, which follows the
// process's numeric locale (a Qt program sets it from the environment): this
// thread reads in the C locale while it calls the library, so a price always
// comes out as "18.0000" and never as "18,0000".
class CNumbers {
public:
    CNumbers() : c_(newlocale(LC_ALL_MASK, "C", locale_t(nullptr))) {
        if (c_) previous_ = uselocale(c_);
    }
    ~CNumbers() {
        if (!c_) return;
        uselocale(previous_);
        freelocale(c_);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t c_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

// ---- Checks before the library reads ---------------------------------------

// What the library would otherwise take on trust: the signature of the first
// page, a format version it knows, and a whole number of pages, at least the
// header page, one more and the page that holds the table of objects.
void checkDatabaseFile(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) throw Error(in.errorString());
    const QByteArray head = in.read(0x20);
    const qint64 size = in.size();
    const QByteArray jet = QByteArrayLiteral("\x00\x01\x00\x00Standard Jet DB\x00");
    const QByteArray ace = QByteArrayLiteral("\x00\x01\x00\x00Standard ACE DB\x00");
    if (head.size() < 0x20 || !(head.startsWith(jet) || head.startsWith(ace)))
        throw Error(QStringLiteral("Not an Access database"));
    const auto version = uchar(head[0x14]);
    if (version > MDB_VER_ACCDB_2019)
        throw Error(QStringLiteral("Unknown Access database version %1").arg(version));
    const qint64 page = version == MDB_VER_JET3 ? 2048 : 4096;
    if (size % page != 0 || size < 3 * page)
        throw Error(
            QStringLiteral(
                "The Access database is cut short: %1 bytes is not a whole number of %2-byte pages")
                .arg(size)
                .arg(page));
}

struct MdbCloser {
    void operator()(MdbHandle* m) const { mdb_close(m); }
};
struct TableFreer {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using Table = std::unique_ptr<MdbTableDef, TableFreer>;

// An open database and its catalog of objects. The catalog is read here
// rather than by mdb_read_catalog: that one also decodes every object's
// property blob, and a damaged blob (a record length of 0) sends it round
// one loop for ever, allocating as it goes. Reading tables needs only each
// object's name, type, flags and first page.
struct Database {
    std::unique_ptr<MdbHandle, MdbCloser> mdb;
    std::vector<std::unique_ptr<MdbCatalogEntry>> catalog;
};

std::vector<std::unique_ptr<MdbCatalogEntry>> readCatalog(MdbHandle* mdb) {
    // The table of objects always starts on page 2.
    MdbCatalogEntry objects{};
    objects.mdb = mdb;
    objects.object_type = MDB_TABLE;
    objects.table_pg = 2;
    std::strcpy(objects.object_name, "MSysObjects");
    const Table table(mdb_read_table(&objects));
    if (!table || !mdb_read_columns(table.get()))
        throw Error(QStringLiteral("The list of tables of the database cannot be read"));
    std::vector<char> id(mdb->bind_size + 1), name(mdb->bind_size + 1), type(mdb->bind_size + 1),
        flags(mdb->bind_size + 1);
    const auto bind = [&](const char* column, std::vector<char>& buffer) {
        return mdb_bind_column_by_name(table.get(), const_cast<gchar*>(column), buffer.data(),
                                       nullptr) != -1;
    };
    if (!bind("Id", id) || !bind("Name", name) || !bind("Type", type) || !bind("Flags", flags))
        throw Error(QStringLiteral("The list of tables of the database cannot be read"));
    std::vector<std::unique_ptr<MdbCatalogEntry>> catalog;
    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        auto e = std::make_unique<MdbCatalogEntry>();
        e->mdb = mdb;
        std::strncpy(e->object_name, name.data(), MDB_MAX_OBJ_NAME);
        e->object_type = std::atoi(type.data()) & 0x7F;
        e->table_pg = std::strtoul(id.data(), nullptr, 10) & 0x00FFFFFF;
        e->flags = int(std::strtol(flags.data(), nullptr, 10));
        catalog.push_back(std::move(e));
        for (auto* b : {&id, &name, &type, &flags}) std::fill(b->begin(), b->end(), '\0');
    }
    return catalog;
}

Database openDatabase(const QString& path) {
    checkDatabaseFile(path);
    const CNumbers c;
    Database db;
    db.mdb.reset(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!db.mdb) throw Error(QStringLiteral("Not an Access database"));
    // Dates in one form whatever the locale, should a date column be paired.
    mdb_set_date_fmt(db.mdb.get(), "%Y-%m-%d %H:%M:%S");
    db.catalog = readCatalog(db.mdb.get());
    return db;
}

QString nameOf(const MdbCatalogEntry* e) {
    return QString::fromUtf8(e->object_name,
                             qsizetype(strnlen(e->object_name, sizeof e->object_name)));
}

// Table names are matched as the database engine matches them, without
// regard to case; names are compared as text, so "umsätze" finds "Umsätze".
MdbCatalogEntry* findTable(const Database& db, const QString& name) {
    for (const auto& e : db.catalog)
        if (e->object_type == MDB_TABLE && nameOf(e.get()).compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

// Binary columns hold pictures and such, no article value: they read as "".
bool readsAsText(int type) { return type != MDB_OLE && type != MDB_BINARY; }

class AccessSource : public SourceReader {
public:
    AccessSource(Database db, const QString& tableName) : db_(std::move(db)) {
        const CNumbers c;
        MdbCatalogEntry* entry = findTable(db_, tableName);
        if (!entry) throw Error(QStringLiteral("Table '%1' not found").arg(tableName));
        table_.reset(mdb_read_table(entry));
        if (!table_) throw Error(QStringLiteral("Table '%1' cannot be read").arg(tableName));
        if (!mdb_read_columns(table_.get()))
            throw Error(QStringLiteral("The columns of table '%1' cannot be read").arg(tableName));

        const size_t bindSize = db_.mdb->bind_size;
        const unsigned n = table_->num_cols;
        buffers_.assign(n, std::vector<char>(bindSize + 1, '\0'));
        lengths_.assign(n, 0);
        for (unsigned i = 0; i < n; ++i) {
            const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table_->columns, i));
            columns_ << QString::fromUtf8(col->name,
                                          qsizetype(strnlen(col->name, sizeof col->name)));
            text_.push_back(readsAsText(col->col_type));
            mdb_bind_column(table_.get(), int(i) + 1, buffers_[i].data(), &lengths_[i]);
        }
        mdb_rewind_table(table_.get());
        left_ = table_->num_rows;
    }

    QStringList columns() const override { return columns_; }

    bool next(QStringList& values) override {
        const CNumbers c;
        for (int& len : lengths_) len = 0;
        if (!mdb_fetch_row(table_.get())) return false;
        values.clear();
        const auto cap = int(db_.mdb->bind_size);
        for (size_t i = 0; i < buffers_.size(); ++i) {
            const int len = std::clamp(lengths_[i], 0, cap);
            values << (text_[i] ? QString::fromUtf8(buffers_[i].data(), len) : QString());
        }
        if (left_ > 0) --left_;
        return true;
    }

    int rowCount() const override { return int(std::min<unsigned>(left_, unsigned(INT_MAX))); }

private:
    Database db_;  // declared first: the table goes before the handle and entry it reads
    Table table_;
    QStringList columns_;
    std::vector<std::vector<char>> buffers_;
    std::vector<int> lengths_;
    std::vector<bool> text_;
    unsigned left_ = 0;
};

}  // namespace

// The password is accepted and not used: a database password of this format
// only guards the opening in the vendor's engine; the pages themselves are
// readable without it, and the library reads them so.
std::unique_ptr<SourceReader> openAccessSource(const QString& path, const QString& password,
                                               const QString& table) {
    Q_UNUSED(password);
    return std::make_unique<AccessSource>(openDatabase(path), table);
}

QStringList accessTables(const QString& path) {
    const Database db = openDatabase(path);
    QStringList names;
    for (const auto& e : db.catalog)
        if (mdb_is_user_table(e.get())) names << nameOf(e.get());
    return names;
}

}  // namespace kovra
