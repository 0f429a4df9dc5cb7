#include "import/article_rows.h"

#include <algorithm>
#include <vector>

#include "import/source_reader.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/errors.h"
#include "shell/ui.h"
#include "tables/columns.h"
#include "tables/tables.h"

namespace kovra {
namespace {

// The bar is drawn and the window served this often, by time or by rows,
// whichever comes first: often enough to look alive, rarely enough that
// drawing does not cost more than the rows themselves.
constexpr qint64 kProgressEveryMs = 20;
constexpr int kProgressEveryRows = 100;

QString digitsOnly(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9') out += c;
    return out;
}

// The name in the letters the device prints: the old 7-bit code page put
// Š, Č, Ć and Ž where ASCII has these signs.
QString ourLetters(QString name) {
    for (QChar& c : name) {
        if (c == u'[') c = u'S';
        else if (c == u'^' || c == u']') c = u'C';
        else if (c == u'@') c = u'Z';
    }
    return name;
}

struct Assignment {
    int sourceColumn;
    QString target;
    bool numeric;
};

}  // namespace

QString importedValue(const QString& target, const QString& value, const ArticleImportOptions& options,
                      int ordinal) {
    if (target == f_roba::F_SIFRA_ROBE) return options.autoNumber ? QString::number(ordinal) : value;
    if (target == f_roba::F_BAR_CODE) {
        if (options.barCodeZero) return QStringLiteral("0");
        const QString code = options.barCodeDigitsOnly ? digitsOnly(value) : value;
        return code.trimmed().isEmpty() ? QStringLiteral("0") : code;
    }
    if (target == f_roba::F_SIFRA_POR_STOPE) return options.taxRate.value_or(value);
    if (target == f_roba::F_SIFRA_GRUPA) return options.group.value_or(value);
    if (target == f_roba::F_NAZIV_ROBE) return options.ourLetters ? ourLetters(value) : value;
    if (target == f_roba::F_CIJENA_ROBE) return QString(value).replace(u',', u'.');
    return value;
}

bool importArticleRows(App& app, SourceReader& reader, const QList<ColumnPair>& pairs,
                       const ArticleImportOptions& options, int firstOrdinal, const QString& file) {
    Tables& db = *app.db;
    Table& t = db.f_roba;
    bool completed = false;
    try {
        if (!t.active()) t.open();
        const QStringList columns = reader.columns();
        std::vector<Assignment> assignments;
        for (const auto& [source, target] : pairs) {
            const int column = int(columns.indexOf(source));
            if (column < 0) throw Error(QStringLiteral("Field '%1' not found").arg(source));
            const bool numeric = t.def().fields[t.fieldIndex(target)].type != FieldType::String;
            assignments.push_back({column, target, numeric});
        }

        const int total = reader.rowCount();
        const int maximum = std::max(total, 0);  // unknown: a busy bar
        app.ui.progress(0, maximum);
        qint64 lastShown = app.clock.monotonicMs();
        int done = 0;
        QStringList values;
        while (reader.next(values)) {
            const int ordinal = firstOrdinal + done;
            t.append();
            try {
                for (const Assignment& a : assignments) {
                    const QString value = importedValue(a.target, values.value(a.sourceColumn), options, ordinal);
                    // A blank number is no number: the column keeps the new
                    // row's value, as an empty cell of the source holds none.
                    if (a.numeric && value.trimmed().isEmpty()) continue;
                    t.setString(a.target, value);
                }
                t.setInteger(f_roba::F_NW, 1);
                t.setFloat(f_roba::F_ID_KASE, db.FID_ROBA);
                t.post();
            } catch (...) {
                t.cancel();
                throw;
            }
            ++done;
            const qint64 now = app.clock.monotonicMs();
            if (done % kProgressEveryRows == 0 || now - lastShown >= kProgressEveryMs) {
                app.ui.progress(done, maximum);
                app.ui.processMessages();
                lastShown = now;
            }
        }
        app.ui.progress(done, std::max(maximum, done));
        completed = true;
    } catch (const std::exception& e) {
        app.ui.message(QStringLiteral("Ne mogu ocitati ") + file + QStringLiteral("\r\n") + errorText(e));
    }
    app.ui.progress(0, 100);  // back to its start

    // The rows posted so far are kept: they go to the file now.
    try {
        t.mergeChangeLog();
        t.save();
        db.reopen(t);
    } catch (const std::exception& e) {
        app.ui.message(errorText(e));
        return false;
    }
    return completed;
}

}  // namespace kovra
