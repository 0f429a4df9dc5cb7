/*
 * Saves and loads one table's rows either as a SQLite database or in the XML data-packet form,
 * chosen by a ".xml" suffix on the path. A SQLite save first removes temporary files left by dead
 * processes. It then claims an exclusive temporary name beside the target, builds the whole
 * database there in one transaction, fsyncs it, renames it over the target and fsyncs the folder.
 * A SQLite load opens the file read-only and defensively, and checks the table name and each
 * column's name and declared type against the TableDef. It then converts every cell, refusing
 * blobs, non-numbers, infinities and integers outside 32 bits. Every failure throws Error prefixed
 * with the file's bare name.
 */
#include "tables/table_file.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>

#include "shell/errors.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace kovra {

namespace {

// Errors name only the file, not its folder.
QString shortName(const QString& path) { return QFileInfo(path).fileName(); }

// Identifiers cannot be bound as parameters, so names go into SQL text like this: a"b becomes
// "a""b".
QString quoted(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// The type written into CREATE TABLE; a String field of size 40 gives VARCHAR(40).
QString declaredType(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Float: return QStringLiteral("DOUBLE");
    case FieldType::Integer: return QStringLiteral("INTEGER");
    case FieldType::String: return QStringLiteral("VARCHAR(%1)").arg(f.size);
    }
    return {};
}

// What a file may declare for each of our column types.
bool typeMatches(const FieldDef& f, const QString& declared) {
    // Trimmed and uppercased, so " double " passes; a string column must match its width exactly,
    // so VARCHAR(30) is refused for a field of size 40.
    const QString t = declared.trimmed().toUpper();
    switch (f.type) {
    case FieldType::Float: return t == u"DOUBLE" || t == u"REAL" || t == u"FLOAT";
    case FieldType::Integer: return t == u"INTEGER" || t == u"INT";
    case FieldType::String: return t == declaredType(f);
    }
    return false;
}

// These deleters let every throw from fail still close the connection and finalize statements.
struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

[[noreturn]] void fail(const QString& path, const QString& what) {
    throw Error(QStringLiteral("%1: %2").arg(shortName(path), what));
}

QString sqliteText(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

void exec(sqlite3* db, const QString& sql, const QString& path) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        const QString text = msg ? QString::fromUtf8(msg) : sqliteText(db);
        sqlite3_free(msg);
        fail(path, text);
    }
}

Stmt prepare(sqlite3* db, const QString& sql, const QString& path) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
        // A partly made statement is finalized; finalizing null does nothing.
        sqlite3_finalize(s);
        fail(path, sqliteText(db));
    }
    return Stmt(s);
}

// On POSIX the path is opened read-only and fsynced, which also works on a folder; open or fsync
// errors are ignored, and on Windows nothing happens.
void flushToDisk(const QString& path) {
#ifndef _WIN32
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

// Every save builds its own file beside the target, "<file>.<pid>.<n>.saving",
// created exclusively: two writers of the same table (two programs, or two
// saves in one) never build into or rename each other's half-built file, and
// a file that merely has the old fixed name is never taken for ours.
QString claimTempName(const QString& target) {
    // Shared by every save in the process, so two saves in one process never get the same name.
    static std::atomic<quint64> counter{0};
    const qint64 pid = QCoreApplication::applicationPid();
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString name = QStringLiteral("%1.%2.%3.saving").arg(target).arg(pid).arg(++counter);
        QFile f(name);
        // NewOnly fails when the name exists, which makes the claim exclusive; the empty file
        // stays on disk, holding the name, and SQLite later opens it as a new database.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return name;
        // Anything but a taken name (a missing folder, no rights) will not
        // go away with another name.
        if (!QFileInfo::exists(name)) fail(target, f.errorString());
    }
    // Reached only after 64 names in a row already existed.
    fail(target, QStringLiteral("cannot create a temporary file beside it"));
}

// A save killed earlier leaves its temporary file behind under its process
// number; once that process is gone, nobody will finish or remove it.
void removeAbandonedTempFiles(const QString& target) {
#ifndef _WIN32
    const QFileInfo info(target);
    // For f_roba.cds this matches "f_roba.cds.4711.3.saving" and its "-journal" file, capturing
    // 4711.
    const QRegularExpression pattern(u'^' + QRegularExpression::escape(info.fileName()) +
                                     QStringLiteral("\\.(\\d+)\\.\\d+\\.saving(-journal)?$"));
    const QDir dir = info.absoluteDir();
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch()) continue;
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        // Skips unreadable numbers, zero or negatives, this process's own saves, and values beyond
        // pid_t so the cast cannot wrap.
        if (!ok || pid <= 0 || pid == self || pid > std::numeric_limits<pid_t>::max()) continue;
        // Signal 0 only probes; only ESRCH removes the file, so a live process of another user
        // (EPERM) keeps it.
        if (::kill(pid_t(pid), 0) == -1 && errno == ESRCH) QFile::remove(dir.filePath(name));
    }
#else
    Q_UNUSED(target);
#endif
}

// Writes everything into temp; target is only named in errors.
void buildSqlite(const TableDef& def, const std::vector<const Row*>& rows, const QString& temp,
                 const QString& target) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned even on failure, since sqlite3_open_v2 can hand back a handle with an error that still
    // needs closing.
    Db db(raw);
    if (rc != SQLITE_OK) fail(target, raw ? sqliteText(raw) : QStringLiteral("cannot create the file"));
    // The temporary file is never seen half-built, so it needs no journal.
    exec(db.get(), QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-32768;"), target);
    exec(db.get(), QStringLiteral("BEGIN"), target);
    QStringList cols, names, marks;
    for (const FieldDef& f : def.fields) {
        // Every column is NOT NULL, defaulting to '' for text and 0 for numbers.
        const QString dflt = f.type == FieldType::String ? QStringLiteral("''") : QStringLiteral("0");
        cols << quoted(f.name) + u' ' + declaredType(f) + QStringLiteral(" NOT NULL DEFAULT ") + dflt;
        names << quoted(f.name);
        marks << QStringLiteral("?");
    }
    // Columns follow def.fields, so placeholder i + 1 binds field i.
    exec(db.get(), QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(def.name), cols.join(u',')), target);
    Stmt ins = prepare(db.get(),
                       QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(quoted(def.name), names.join(u','), marks.join(u',')),
                       target);
    // Rows come in primary-key order, so the unique index grows at its end
    // while they go in; the other indexes are built afterwards in one sort
    // each instead of a tree update per row.
    auto createIndex = [&](const IndexDef& ix) {
        QStringList f;
        for (const QString& n : ix.fields) f << quoted(n);
        exec(db.get(),
             QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(ix.primary ? QStringLiteral("UNIQUE ") : QString(), quoted(ix.name), quoted(def.name),
                      f.join(u',')),
             target);
    };
    createIndex(def.primaryIndex());
    // One buffer per column, reused row after row; SQLITE_STATIC needs it unchanged until the
    // step.
    std::vector<QByteArray> texts(size_t(def.fields.size()));
    for (const Row* r : rows) {
        for (int i = 0; i < def.fields.size(); ++i) {
            const Cell& c = (*r)[size_t(i)];
            switch (def.fields[i].type) {
            case FieldType::Float: sqlite3_bind_double(ins.get(), i + 1, c.num); break;
            case FieldType::Integer: sqlite3_bind_int(ins.get(), i + 1, clampedInt32(c.num)); break;
            case FieldType::String: {
                // Kept alive until the step, so SQLite need not copy it.
                QByteArray& u = texts[size_t(i)];
                u = c.str.toUtf8();
                sqlite3_bind_text(ins.get(), i + 1, u.constData(), int(u.size()), SQLITE_STATIC);
                break;
            }
            }
        }
        // A failed insert throws out of the build; writeSqlite then removes temp.
        if (sqlite3_step(ins.get()) != SQLITE_DONE) fail(target, sqliteText(db.get()));
        // The reset makes the statement reusable; the next row's bindings overwrite these.
        sqlite3_reset(ins.get());
    }
    // Finalized before the other indexes and the commit.
    ins.reset();
    for (const IndexDef& ix : def.indexes)
        if (!ix.primary) createIndex(ix);
    exec(db.get(), QStringLiteral("COMMIT"), target);
    // Released from Db so it is not closed twice, and a failing close is reported.
    if (sqlite3_close(db.release()) != SQLITE_OK) fail(target, QStringLiteral("cannot close the file"));
}

void writeSqlite(const TableDef& def, const std::vector<const Row*>& rows, const QString& target) {
    removeAbandonedTempFiles(target);
    // Order: sweep, claim, build, fsync the file, rename, fsync the folder.
    const QString temp = claimTempName(target);
    try {
        buildSqlite(def, rows, temp, target);
        flushToDisk(temp);
        std::error_code ec;
        // Replaces an existing target; an error comes back in ec and is turned into Error.
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(temp).constData()),
                                std::filesystem::path(QFile::encodeName(target).constData()), ec);
        if (ec) fail(target, QString::fromStdString(ec.message()));
    } catch (...) {
        // The database handle is closed by now: nothing of this save stays.
        QFile::remove(temp);
        throw;
    }
    // Fsyncing the folder makes the rename itself durable.
    flushToDisk(QFileInfo(target).absolutePath());
}

std::vector<Row> readSqlite(const TableDef& def, const QString& path) {
    sqlite3* raw = nullptr;
    // Read-only, so a load never changes the file.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) fail(path, raw ? sqliteText(raw) : QStringLiteral("cannot open the file"));
    // A table file is outside input: no schema code of it may run.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    {
        // NOCASE finds a table F_ROBA for the name f_roba; later queries name it quoted, and
        // SQLite matches identifiers case-insensitively.
        Stmt s = prepare(db.get(),
                         QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"),
                         path);
        const QByteArray n = def.name.toUtf8();
        sqlite3_bind_text(s.get(), 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        const int step = sqlite3_step(s.get());
        // No row means the file has no such table.
        if (step == SQLITE_DONE) fail(path, QStringLiteral("no table %1 in the file").arg(def.name));
        if (step != SQLITE_ROW) fail(path, sqliteText(db.get()));
    }
    {
        // One row per column: column 1 holds its name, column 2 its declared type.
        Stmt s = prepare(db.get(), QStringLiteral("PRAGMA table_info(%1)").arg(quoted(def.name)), path);
        int count = 0;
        int step;
        while ((step = sqlite3_step(s.get())) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)));
            const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2)));
            const int f = def.fieldIndex(name);
            if (f < 0) fail(path, QStringLiteral("unexpected column %1 in table %2").arg(name, def.name));
            if (!typeMatches(def.fields[f], type))
                fail(path, QStringLiteral("column %1 is %2, expected %3").arg(name, type, declaredType(def.fields[f])));
            ++count;
        }
        if (step != SQLITE_DONE) fail(path, sqliteText(db.get()));
        // Unknown and mistyped columns failed above; the count catches missing ones.
        if (count != def.fields.size())
            fail(path, QStringLiteral("table %1 has %2 columns, expected %3").arg(def.name).arg(count).arg(def.fields.size()));
    }

    QStringList names;
    for (const FieldDef& f : def.fields) names << quoted(f.name);
    // Selected in def order, so result column i is field i.
    Stmt sel = prepare(db.get(), QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), quoted(def.name)), path);
    std::vector<Row> rows;
    int step;
    while ((step = sqlite3_step(sel.get())) == SQLITE_ROW) {
        // Cells start empty, and a NULL leaves them so.
        Row r(size_t(def.fields.size()));
        for (int i = 0; i < def.fields.size(); ++i) {
            const FieldDef& f = def.fields[i];
            const int t = sqlite3_column_type(sel.get(), i);
            Cell& c = r[size_t(i)];
            if (t == SQLITE_NULL) continue;
            if (f.type == FieldType::String) {
                if (t == SQLITE_BLOB) fail(path, QStringLiteral("row %1: column %2 holds no text").arg(rows.size() + 1).arg(f.name));
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(sel.get(), i));
                // Numbers in a text column come back as their text; a 45-character value in a
                // size-40 field keeps 40.
                c.str = QString::fromUtf8(text, sqlite3_column_bytes(sel.get(), i)).left(f.size);
            } else {
                if (t != SQLITE_INTEGER && t != SQLITE_FLOAT)
                    fail(path, QStringLiteral("row %1: column %2 holds no number").arg(rows.size() + 1).arg(f.name));
                // Read as double first, so the finiteness check covers both numeric types.
                c.num = sqlite3_column_double(sel.get(), i);
                // SQLite keeps infinities (a literal 1e999 is one); no table holds them.
                if (!std::isfinite(c.num))
                    fail(path, QStringLiteral("row %1: column %2 holds %3, no finite number")
                                   .arg(rows.size() + 1)
                                   .arg(f.name, QString::number(c.num)));
                if (f.type == FieldType::Integer) {
                    const sqlite3_int64 v = sqlite3_column_int64(sel.get(), i);
                    // Storage must be INTEGER: 3.0 stored as REAL is refused, and 3000000000 fails
                    // the 32-bit range.
                    if (t != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX)
                        fail(path, QStringLiteral("row %1: column %2 holds no 32-bit integer").arg(rows.size() + 1).arg(f.name));
                    c.num = double(v);
                }
            }
        }
        rows.push_back(std::move(r));
    }
    if (step != SQLITE_DONE) fail(path, sqliteText(db.get()));
    return rows;
}

}  // namespace

// Case-insensitive, so "F_ROBA.XML" counts too.
bool isXmlTableFile(const QString& path) { return path.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive); }

void saveTableFile(const TableDef& def, const std::vector<const Row*>& rows, const QString& path) {
    // With no path the message names the table instead.
    if (path.isEmpty()) throw Error(QStringLiteral("%1: no file name").arg(def.name));
    if (!isXmlTableFile(path)) return writeSqlite(def, rows, path);
    const QByteArray xml = tableToXml(def, rows);
    QSaveFile out(path);
    // QSaveFile writes beside the file and renames on commit; a failed open, short write or commit
    // throws, and nothing replaces the file.
    if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size() || !out.commit())
        fail(path, out.errorString());
}

std::vector<Row> loadTableFile(const TableDef& def, const QString& path) {
    // A missing path or a folder fails before either reader runs.
    if (!QFileInfo(path).isFile()) fail(path, QStringLiteral("file not found"));
    if (!isXmlTableFile(path)) return readSqlite(def, path);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) fail(path, in.errorString());
    return tableFromXml(def, in.readAll(), path);
}

}  // namespace kovra
