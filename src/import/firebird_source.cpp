/*
 * Reads one Firebird table through a SourceReader and turns each value into text. Connection
 * attaches as SYSDBA and opens a read-only snapshot transaction, and it owns both. Cursor prepares
 * a select in that transaction, gives each column its own buffer, and executes the select.
 * FirebirdSource first counts the rows with one Cursor and then reads them with a second Cursor in
 * the same snapshot. firebirdValueText converts a raw column buffer according to its SQL type,
 * while text blobs are read through the connection. Engine failures raise Error carrying the
 * engine's interpreted messages.
 */
#include "import/firebird_source.h"

#include <ibase.h>

#include <QDate>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "shell/errors.h"

namespace kovra {
namespace {

// --- values -----------------------------------------------------------------

// The engine's NUMERIC and DECIMAL have at most 18 digits.
constexpr int kMaxScale = 18;

// Throws when the column buffer is shorter than the value it must hold, so load never reads past
// it; type is used only in the message.
void need(QByteArrayView buffer, qsizetype size, int type) {
    if (buffer.size() < size)
        throw Error(QStringLiteral("A value of SQL type %1 needs %2 bytes, the column holds %3")
                        .arg(type)
                        .arg(size)
                        .arg(buffer.size()));
}

// The engine's buffers carry no alignment promise we rely on: copy out.
template <typename T>
T load(QByteArrayView buffer, int type) {
    need(buffer, qsizetype(sizeof(T)), type);
    T value;
    std::memcpy(&value, buffer.data(), sizeof value);
    return value;
}

// A scaled integer as decimal text, digit for digit: 1250 at scale -2 is
// "12.50". A double on the way would lose the cents of large amounts.
QString scaledText(std::int64_t value, int scale) {
    const bool negative = value < 0;
    // The negation is done in unsigned arithmetic, so the lowest int64 still has a magnitude
    // (9223372036854775808); negating the signed value would overflow.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    QString digits = QString::number(magnitude);
    // A positive scale multiplies by appending zeros, so 12 at scale 2 gives "1200"; zero stays
    // "0".
    if (scale > 0 && magnitude != 0) {
        digits += QString(scale, u'0');
    } else if (scale < 0) {
        const qsizetype places = -qsizetype(scale);
        // Pads so at least one digit comes before the point: 5 at scale -3 becomes "0005", and the
        // point then goes after the first digit, giving "0.005".
        if (digits.size() <= places) digits.prepend(QString(places - digits.size() + 1, u'0'));
        digits.insert(digits.size() - places, u'.');
    }
    if (negative) digits.prepend(u'-');
    return digits;
}

// The shortest text that reads back as the same number, in plain decimals
// for the magnitudes prices and codes have (no "1e+06" for a million). A
// NUMERIC or DECIMAL column of a dialect 1 database is a double with a
// scale: its value is written with the scale's decimals, as for dialect 3.
template <typename F>
QString floatText(F value, int scale) {
    // The decimals are capped at kMaxScale. Infinities and NaN fall through to to_chars.
    if (scale < 0 && std::isfinite(value))
        return QString::number(double(value), 'f', std::min(-scale, kMaxScale));
    const F magnitude = std::fabs(value);
    // Fixed notation is used only for zero and magnitudes in [1e-5, 1e15); 1e20 comes out as
    // "1e+20". Without a precision, to_chars writes the shortest text that reads back as the same
    // value.
    const bool plain = magnitude == F(0) || (magnitude >= F(1e-5) && magnitude < F(1e15));
    char out[64];
    const auto result = std::to_chars(out, out + sizeof out, value,
                                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    // If the text does not fit in the 64-character buffer, the result is an empty string.
    if (result.ec != std::errc()) return QString();
    return QString::fromLatin1(out, result.ptr - out);
}

// Days since 1858-11-17, the engine's day zero.
QString dateText(ISC_DATE days) { return QDate::fromJulianDay(2400001 + qint64(days)).toString(Qt::ISODate); }

// Ten-thousandths of a second since midnight; the fraction only when there is one.
QString timeText(ISC_TIME time) {
    // With ten thousand units per second, 452961230 gives 45296 seconds, shown as "12:34:56".
    const quint32 seconds = time / ISC_TIME_SECONDS_PRECISION;
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    const quint32 fraction = time % ISC_TIME_SECONDS_PRECISION;
    if (fraction != 0) {
        // The fraction is padded to four digits before the trailing zeros are cut: 50 becomes
        // "0050", then ".005"; 1230 becomes ".123".
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0')) digits.chop(1);
        text += u'.' + digits;
    }
    return text;
}

// --- the engine's status vector ---------------------------------------------

QString statusText(const ISC_STATUS* status) {
    QStringList lines;
    const ISC_STATUS* cursor = status;
    char message[1024];
    // Each fb_interpret call writes one message and moves cursor along the status vector; it
    // returns 0 when none are left.
    while (fb_interpret(message, sizeof message, &cursor) > 0)
        lines << QString::fromUtf8(message, qstrnlen(message, sizeof message));
    // When no message could be interpreted, the error code in status[1] is shown instead.
    if (lines.isEmpty()) lines << QStringLiteral("Firebird error %1").arg(status[1]);
    return lines.join(QStringLiteral("\r\n"));
}

void check(const ISC_STATUS* status) {
    // An error vector has 1 in status[0] and a nonzero code in status[1]; anything else passes.
    if (status[0] == 1 && status[1] != 0) throw Error(statusText(status));
}

// --- connection and statement ----------------------------------------------

QByteArray databasePassword() {
    // ISC_PASSWORD is used whenever it is set, even when empty; otherwise the default "masterkey"
    // is used.
    const QByteArray password =
        qEnvironmentVariableIsSet("ISC_PASSWORD") ? qgetenv("ISC_PASSWORD") : QByteArrayLiteral("masterkey");
    // Each parameter's length is stored in one byte, so a longer value could not be described.
    if (password.size() > 255) throw Error(QStringLiteral("The password in ISC_PASSWORD is longer than 255 bytes"));
    return password;
}

// One attachment and its read-only snapshot transaction; both released
// whatever path leaves the reader.
class Connection {
public:
    explicit Connection(const QString& database) {
        const QByteArray name = QFile::encodeName(database);
        // The name's length goes to the engine as a short.
        if (name.size() > 32767) throw Error(QStringLiteral("The database name is too long"));
        QByteArray dpb(1, char(isc_dpb_version1));
        // Each item is its tag, a one-byte length and then the bytes.
        const auto add = [&dpb](int tag, const QByteArray& value) {
            dpb += char(tag);
            dpb += char(value.size());
            dpb += value;
        };
        add(isc_dpb_user_name, QByteArrayLiteral("SYSDBA"));
        add(isc_dpb_password, databasePassword());
        // Every text, whatever its column's character set, reaches us as UTF-8.
        add(isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
        ISC_STATUS_ARRAY status{};
        isc_attach_database(status, short(name.size()), name.constData(), &db, short(dpb.size()), dpb.constData());
        check(status);
        // Read-only, concurrency (snapshot) isolation, waiting on lock conflicts rather than
        // failing at once.
        static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
        isc_start_transaction(status, &tr, 1, &db, (unsigned short)sizeof tpb, tpb);
        // The destructor does not run when the constructor throws, so close() detaches the
        // attachment here. The message is taken before that.
        if (status[0] == 1 && status[1] != 0) {
            const QString text = statusText(status);
            close();
            throw Error(text);
        }
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    isc_db_handle db = 0;
    isc_tr_handle tr = 0;

private:
    void close() noexcept {
        ISC_STATUS_ARRAY status{};
        // Committing ends the read-only transaction, with a rollback if the commit fails. The
        // handles are zeroed, so a second close does nothing.
        if (tr != 0 && isc_commit_transaction(status, &tr) != 0) isc_rollback_transaction(status, &tr);
        tr = 0;
        if (db != 0) isc_detach_database(status, &db);
        db = 0;
    }
};

// One prepared and executed select with a buffer per column.
class Cursor {
public:
    Cursor(Connection& connection, const QString& sql) : connection_(connection) {
        const QByteArray text = sql.toUtf8();
        if (text.size() > 65535) throw Error(QStringLiteral("The statement is too long"));
        ISC_STATUS_ARRAY status{};
        // The handle belongs to statement_, which frees it even if a later step throws.
        isc_dsql_allocate_statement(status, &connection_.db, &statement_.handle);
        check(status);
        // There is room for 16 columns at first. Prepare reports the real count in sqld, and a
        // larger count reallocates and describes again so every column gets a slot.
        allocate(16);
        isc_dsql_prepare(status, &connection_.tr, &statement_.handle, (unsigned short)text.size(), text.constData(),
                         SQL_DIALECT_V6, sqlda());
        check(status);
        if (sqlda()->sqld > sqlda()->sqln) {
            allocate(sqlda()->sqld);
            isc_dsql_describe(status, &statement_.handle, SQLDA_VERSION1, sqlda());
            check(status);
        }
        // Buffers are bound before execute, so each fetch writes straight into columns_.
        bind();
        isc_dsql_execute(status, &connection_.tr, &statement_.handle, SQLDA_VERSION1, nullptr);
        check(status);
    }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    int size() const { return sqlda()->sqld; }

    QString name(int i) const {
        const XSQLVAR& var = sqlda()->sqlvar[i];
        // The reported alias length is clamped to the array, so a bad length cannot read past it.
        const qsizetype length = std::clamp<qsizetype>(var.aliasname_length, 0, qsizetype(sizeof var.aliasname));
        return QString::fromUtf8(var.aliasname, length);
    }

    bool fetch() {
        ISC_STATUS_ARRAY status{};
        const ISC_STATUS result = isc_dsql_fetch(status, &statement_.handle, SQLDA_VERSION1, sqlda());
        // 100 is the fetch's end-of-rows code.
        if (result == 100) return false;
        if (result != 0) throw Error(statusText(status));
        return true;
    }

    QString value(int i) {
        const XSQLVAR& var = sqlda()->sqlvar[i];
        const Column& column = columns_[size_t(i)];
        // The low bit of sqltype marks a nullable column, and an indicator of -1 marks NULL. NULL
        // and empty text therefore both read as "".
        if ((var.sqltype & 1) != 0 && column.null == -1) return QString();
        const QByteArrayView bytes(reinterpret_cast<const char*>(column.data.data()), column.size);
        const int type = var.sqltype & ~1;
        // Text blobs are fetched by their id. Other blobs reach firebirdValueText, which gives ""
        // for them.
        if (type == SQL_BLOB && var.sqlsubtype == isc_blob_text) return blobText(load<ISC_QUAD>(bytes, type));
        return firebirdValueText(bytes, type, var.sqllen, var.sqlscale);
    }

private:
    struct Column {
        std::vector<std::int64_t> data;  // 8-byte words: aligned for any type
        qsizetype size = 0;
        short null = 0;
    };

    XSQLDA* sqlda() { return reinterpret_cast<XSQLDA*>(sqlda_.data()); }
    const XSQLDA* sqlda() const { return reinterpret_cast<const XSQLDA*>(sqlda_.data()); }

    void allocate(int n) {
        // The descriptor is held in zeroed 8-byte words rounded up from XSQLDA_LENGTH, so it is
        // aligned. Reallocating discards what was described before.
        sqlda_.assign((XSQLDA_LENGTH(n) + sizeof(std::int64_t) - 1) / sizeof(std::int64_t), 0);
        sqlda()->version = SQLDA_VERSION1;
        sqlda()->sqln = short(n);
    }

    void bind() {
        const int n = sqlda()->sqld;
        columns_.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            XSQLVAR& var = sqlda()->sqlvar[i];
            Column& column = columns_[size_t(i)];
            // VARYING columns get 2 more bytes for their length prefix.
            column.size = std::max<qsizetype>(0, var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? 2 : 0);
            // size/8+1 words always cover size bytes: 10 bytes get 2 words, which is 16 bytes.
            column.data.assign(size_t(column.size / 8 + 1), 0);
            var.sqldata = reinterpret_cast<ISC_SCHAR*>(column.data.data());
            // The engine keeps pointers into columns_, so columns_ must not be resized after bind.
            var.sqlind = &column.null;
        }
    }

    QString blobText(ISC_QUAD id) {
        ISC_STATUS_ARRAY status{};
        isc_blob_handle blob = 0;
        isc_open_blob2(status, &connection_.db, &connection_.tr, &blob, &id, 0, nullptr);
        check(status);
        QByteArray bytes;
        char segment[16384];
        while (true) {
            unsigned short got = 0;
            isc_get_segment(status, &blob, &got, sizeof segment, segment);
            // isc_segment means the segment was larger than the buffer and more of it follows.
            // isc_segstr_eof ends the loop, and any other status closes the blob and throws.
            const bool more = status[1] == 0 || status[1] == isc_segment;
            // got is capped at the buffer size before copying.
            if (more) bytes.append(segment, std::min<qsizetype>(got, qsizetype(sizeof segment)));
            if (more) continue;
            if (status[1] == isc_segstr_eof) break;
            const QString text = statusText(status);
            isc_close_blob(status, &blob);
            throw Error(text);
        }
        isc_close_blob(status, &blob);
        // The bytes are UTF-8 because the attachment asked for UTF8 as its character set.
        return QString::fromUtf8(bytes);
    }

    // Freed by its own destructor, so a constructor that throws half way
    // frees it too.
    struct Statement {
        isc_stmt_handle handle = 0;
        Statement() = default;
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        ~Statement() {
            ISC_STATUS_ARRAY status{};
            if (handle != 0) isc_dsql_free_statement(status, &handle, DSQL_drop);
        }
    };

    Connection& connection_;
    Statement statement_;
    std::vector<std::int64_t> sqlda_;
    std::vector<Column> columns_;
};

class FirebirdSource : public SourceReader {
public:
    // connection_ is built first, as the first member, so both cursors use its snapshot.
    FirebirdSource(const QString& database, const QString& table) : connection_(database) {
        const QString from = QStringLiteral(" From ") + firebirdQuotedName(table);
        {
            // Counted in the same snapshot as the rows are read, so the
            // progress bar ends where the rows do.
            Cursor count(connection_, QStringLiteral("Select Count(*)") + from);
            bool counted = false;
            // remaining_ stays -1 (unknown) when the count returns no row or no number. A count
            // above INT_MAX is capped.
            const qlonglong rows = count.fetch() ? count.value(0).toLongLong(&counted) : 0;
            if (counted) remaining_ = int(std::min<qlonglong>(rows, std::numeric_limits<int>::max()));
        }
        // The count cursor was freed when its block closed; only the select of every column stays
        // open.
        cursor_.emplace(connection_, QStringLiteral("Select *") + from);
        for (int i = 0; i < cursor_->size(); ++i) columns_ << cursor_->name(i);
    }

    QStringList columns() const override { return columns_; }

    bool next(QStringList& values) override {
        if (!cursor_) return false;
        if (!cursor_->fetch()) {
            cursor_.reset();  // the statement is freed now, the connection with the reader
            remaining_ = 0;
            return false;
        }
        values.clear();
        for (int i = 0; i < cursor_->size(); ++i) values << cursor_->value(i);
        // The count goes down with each row, so rowCount reports the rows still to come. It stays
        // -1 when the count was unknown.
        if (remaining_ > 0) --remaining_;
        return true;
    }

    int rowCount() const override { return remaining_; }

private:
    Connection connection_;
    std::optional<Cursor> cursor_;
    QStringList columns_;
    int remaining_ = -1;
};

// An ASCII letter first, then only letters, digits, '_' or '$'.
bool isPlainIdentifier(const QString& name) {
    if (name.isEmpty()) return false;
    const auto letter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (!letter(name.front())) return false;
    for (const QChar c : name)
        if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'_' && c != u'$') return false;
    return true;
}

}  // namespace

QString firebirdQuotedName(const QString& table) {
    // Plain names are uppercased because the engine stores unquoted identifiers in upper case.
    // Other names keep their case, and embedded quotes are doubled: orders becomes "ORDERS" and
    // my"tab becomes "my""tab".
    const QString name = isPlainIdentifier(table) ? table.toUpper() : table;
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString firebirdValueText(QByteArrayView buffer, int type, int length, int scale) {
    switch (type) {
    case SQL_TEXT: {
        // CHAR columns come padded with blanks to their declared length.
        QByteArrayView text = buffer.first(std::clamp<qsizetype>(length, 0, buffer.size()));
        while (!text.isEmpty() && text.back() == ' ') text.chop(1);
        return QString::fromUtf8(text);
    }
    case SQL_VARYING: {
        const auto stored = load<quint16>(buffer, type);
        // The stored length is capped by both the declared length and the bytes after the prefix,
        // so a bad prefix cannot read past the buffer.
        const qsizetype room = std::min<qsizetype>(std::max(length, 0), buffer.size() - 2);
        return QString::fromUtf8(buffer.sliced(2, std::min<qsizetype>(stored, room)));
    }
    case SQL_SHORT:
        return scaledText(load<std::int16_t>(buffer, type), scale);
    case SQL_LONG:
        return scaledText(load<std::int32_t>(buffer, type), scale);
    case SQL_INT64:
        return scaledText(load<std::int64_t>(buffer, type), scale);
    case SQL_FLOAT:
        return floatText(load<float>(buffer, type), scale);
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return floatText(load<double>(buffer, type), scale);
    case SQL_TYPE_DATE:
        return dateText(load<ISC_DATE>(buffer, type));
    case SQL_TYPE_TIME:
        return timeText(load<ISC_TIME>(buffer, type));
    case SQL_TIMESTAMP: {
        const auto stamp = load<ISC_TIMESTAMP>(buffer, type);
        return dateText(stamp.timestamp_date) + u'T' + timeText(stamp.timestamp_time);
    }
    case SQL_BOOLEAN:
        // Any nonzero byte is "True".
        return load<FB_BOOLEAN>(buffer, type) != 0 ? QStringLiteral("True") : QStringLiteral("False");
    default:
        // Blobs (their text comes through the connection), arrays, NULL.
        return QString();
    }
}

std::unique_ptr<SourceReader> openFirebirdSource(const QString& database, const QString& table) {
    // Attachment, count and select all run here, so an unreachable database or a missing table
    // raises Error at once.
    return std::make_unique<FirebirdSource>(database, table);
}

}  // namespace kovra
