#include "import/excel_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <utility>
#include <vector>

#include "codelists/leveling.h"
#include "codelists/tab_support.h"
#include "import/pairing.h"
#include "import/sheet_source.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/codepage.h"
#include "shell/entry_checks.h"
#include "shell/errors.h"
#include "shell/forms.h"
#include "shell/ui.h"
#include "tables/columns.h"
#include "tables/tables.h"

namespace kovra {
namespace {

namespace n = f_nivelacija;

const QString kOpen = QStringLiteral("Otvori");
const QString kAdd = QStringLiteral("Dodaj");
const QString kRemove = QStringLiteral("Obrisi");
const QString kSaveScheme = QStringLiteral("Upisi semu");
const QString kWrite = QStringLiteral("Upisi");

// ---- Nivel.ini ------------------------------------------------------------------
// Written and read here rather than through QSettings: QSettings would quote
// and escape a column name holding ';', ',', '"' or non-ASCII letters, which
// a plain INI reader (and the file's older writers) would not read back as
// the name. A value is the rest of its line after the first '=', trimmed.

const QString kSection = QStringLiteral("NIVEL");

// The keys in the order "Otvori" loads them, each with the name its message
// gives it (the group column's message names it F_SIFRA_GRUPE).
QList<QPair<QString, QString>> schemeKeys() {
    return {{n::F_SIFRA_ROBE, QStringLiteral("Neispravno polje \"") + n::F_SIFRA_ROBE + QStringLiteral("\"!")},
            {n::F_NAZIV_ROBE, QStringLiteral("Neispravno polje \"") + n::F_NAZIV_ROBE + QStringLiteral("\"!")},
            {n::F_BAR_CODE, QStringLiteral("Neispravno polje \"") + n::F_BAR_CODE + QStringLiteral("\"!")},
            {n::F_SIFRA_GRUPA, QStringLiteral("Neispravno polje \"F_SIFRA_GRUPE\"!")},
            {n::F_SIFRA_POR_STOPE, QStringLiteral("Neispravno polje \"") + n::F_SIFRA_POR_STOPE + QStringLiteral("\"!")},
            {n::F_CIJENA_ROBE, QStringLiteral("Neispravno polje \"") + n::F_CIJENA_ROBE + QStringLiteral("\"!")}};
}

// The file in the program folder, its name matched without regard to case
// (it may come from a system where case does not count).
QString schemePath(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name.compare(QStringLiteral("Nivel.ini"), Qt::CaseInsensitive) == 0) return dir.filePath(name);
    return dir.filePath(QStringLiteral("Nivel.ini"));
}

// UTF-8 when the bytes are valid UTF-8, else the Windows code page the
// file's older writers used.
QStringList schemeLines(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = decodeCodePage(bytes, CodePage::Cp1250);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool isSection(const QString& line, QString* name = nullptr) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'[') || !t.endsWith(u']')) return false;
    if (name) *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// The key of an entry line; empty for comments and lines without '='.
QString keyOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.startsWith(u';') || t.startsWith(u'#')) return {};
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

// The NIVEL section's value of `key`; nullopt when absent. The first entry
// of a key counts, as with the usual INI readers.
std::optional<QString> schemeValue(const QStringList& lines, const QString& key) {
    bool inSection = false;
    for (const QString& line : lines) {
        QString name;
        if (isSection(line, &name)) {
            inSection = name.compare(kSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inSection && keyOf(line).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(line.indexOf(u'=') + 1).trimmed();
    }
    return std::nullopt;
}

// Sets every entry in the NIVEL section and keeps the rest of the file as it
// was. The file is replaced whole (a temporary file renamed over it), so a
// failed write leaves the old pairing.
void writeScheme(const QString& path, const QList<QPair<QString, QString>>& entries) {
    QStringList lines;
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, old.errorString()));
        lines = schemeLines(old.readAll());
    }
    for (const auto& [key, value] : entries) {
        qsizetype sectionAt = -1, end = lines.size(), found = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString name;
            if (isSection(lines[i], &name)) {
                if (sectionAt >= 0) {
                    end = i;
                    break;
                }
                if (name.compare(kSection, Qt::CaseInsensitive) == 0) sectionAt = i;
            } else if (sectionAt >= 0 && found < 0 && keyOf(lines[i]).compare(key, Qt::CaseInsensitive) == 0) {
                found = i;
            }
        }
        const QString line = key + u'=' + value;
        if (found >= 0) {
            lines[found] = line;
        } else if (sectionAt >= 0) {
            qsizetype at = end;
            while (at > sectionAt + 1 && lines[at - 1].trimmed().isEmpty()) --at;
            lines.insert(at, line);
        } else {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
            lines << u'[' + kSection + u']' << line;
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    if (!file.commit()) throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

// ---- the dialog -------------------------------------------------------------------

class ExcelImportDialog final : public LiveDialog {
public:
    ExcelImportDialog(App& app, int batch) : app_(app), batch_(batch), form_(pairingForm(ExcelImportForm::spec())) {}

    Form& form() override { return form_; }
    QStringList buttons() const override { return {kOpen, kAdd, kRemove, kSaveScheme, kWrite}; }
    // While a step runs the window keeps working (the import lets it paint
    // between rows), so no second step may start inside it.
    bool enabled(const QString& button) const override { return !busy_ && buttons().contains(button); }

    void press(const QString& button) override {
        if (!enabled(button)) return;
        busy_ = true;
        try {
            if (button == kOpen) open();
            else if (button == kAdd) addPair(app_.ui, form_);
            else if (button == kRemove) removePair(app_.ui, form_);
            else if (button == kSaveScheme) saveScheme();
            else if (button == kWrite) lastWrite_ = write() ? Outcome::Done : Outcome::Failed;
        } catch (const std::exception& e) {
            // Nothing a step raises may escape into the window's event loop.
            app_.ui.message(errorText(e));
            if (button == kWrite) lastWrite_ = Outcome::Failed;
        }
        busy_ = false;
    }

    Outcome outcome() const { return lastWrite_; }

private:
    // "Otvori": the workbook, its sheet, the sheet's columns, and with
    // "Uzmi gotovu semu" ticked the saved pairing.
    void open() {
        resetPairing(form_, {});
        file_.clear();
        sheet_.clear();
        // The pattern list admits .xlsx beside .xls under the same caption:
        // both kinds of workbook are read, told apart by their content.
        const std::optional<QString> chosen =
            app_.ui.openFile(QStringLiteral("XLS files (*.xls)|*.xls;*.xlsx"), app_.folder);
        if (!chosen || chosen->isEmpty()) return;
        const QString path = *chosen;
        QStringList names;
        try {
            names = sheetNames(path);
        } catch (const Error& e) {
            app_.ui.message(e.text());
            return;
        }
        const std::optional<QString> sheet = app_.ui.input(
            QStringLiteral("UNOS IMENA EXCEL STRANICE"), QStringLiteral("Unesite ime spreadsheet-a/stranice!"), names.value(0));
        if (!sheet || sheet->trimmed().isEmpty()) return;
        QStringList columns;
        try {
            columns = openSheetSource(path, *sheet)->columns();
        } catch (const Error& e) {
            app_.ui.message(e.text());
            return;
        }
        file_ = path;
        sheet_ = *sheet;
        resetPairing(form_, columns);
        if (form_.field(ExcelImportForm::cbSema) == QStringLiteral("1")) loadScheme();
    }

    void loadScheme() {
        const QString path = schemePath(app_.folder);
        QFile file(path);
        if (!file.exists()) {
            app_.ui.message(QStringLiteral("Ne postoji fajl \"Nivel.ini\"!"));
            return;
        }
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
        const QStringList lines = schemeLines(file.readAll());
        QList<ColumnPair> pairs = pairsOf(form_);
        for (const auto& [key, badField] : schemeKeys()) {
            const std::optional<QString> source = schemeValue(lines, key);
            if (!source || source->isEmpty()) {
                app_.ui.message(badField);
                break;  // the pairs loaded so far stay
            }
            pairs.append({*source, key});
            setPairs(form_, pairs);
        }
    }

    // "Upisi semu": the six pairs into Nivel.ini, target = source.
    void saveScheme() {
        const QList<ColumnPair> pairs = pairsOf(form_);
        if (pairs.size() != 6) {
            app_.ui.message(QStringLiteral("Nekorektan broj uparenih redova!"));
            return;
        }
        QList<QPair<QString, QString>> entries;
        for (const auto& [source, target] : pairs) entries.append({target, source});
        writeScheme(schemePath(app_.folder), entries);
        app_.ui.message(QStringLiteral("Upis izvrsen!"));
    }

    // "Upisi": the sheet's rows into the leveling table, saved at once, then
    // the article table opened again. True when the sheet was read to its end.
    bool write() {
        const QList<ColumnPair> pairs = pairsOf(form_);
        if (pairs.size() != 6) {
            app_.ui.message(QStringLiteral("Neispravan broj redova kljuca!"));
            return false;
        }
        Tables& db = *app_.db;
        bool ok = readRows(pairs);
        // The imported lines go to disk now rather than at shutdown, so a
        // crash or a power cut cannot take a prepared batch with it.
        ok = saveTabTable(app_, db.f_nivelacija) && ok;
        try {
            db.reopen(db.f_roba);
        } catch (const Error& e) {
            app_.ui.message(e.text());
            ok = false;
        }
        return ok;
    }

    bool readRows(const QList<ColumnPair>& pairs) {
        Tables& db = *app_.db;
        Table& lines = db.f_nivelacija;
        try {
            if (file_.isEmpty()) throw Error(QStringLiteral("No sheet is open: \"Otvori\" chooses one."));
            const std::unique_ptr<SourceReader> reader = openSheetSource(file_, sheet_);
            const QStringList columns = reader->columns();
            // Each paired value in the order of the sheet's columns. A pair
            // whose column the sheet lacks (a saved pairing of another
            // layout) would leave its target empty on every line: refused
            // before anything is written.
            std::vector<std::pair<qsizetype, QString>> assignments;
            for (qsizetype i = 0; i < columns.size(); ++i)
                for (const auto& [source, target] : pairs)
                    if (source == columns[i]) assignments.emplace_back(i, target);
            for (const auto& [source, target] : pairs)
                if (!columns.contains(source))
                    throw Error(QStringLiteral("The sheet has no column \"%1\" (paired with %2).").arg(source, target));
            if (!lines.active()) lines.open();

            const int total = std::max(reader->rowCount(), 0);
            app_.ui.progress(0, total);
            lines.first();
            Progress progress{app_, total};
            QStringList values;
            while (reader->next(values)) {
                QString number;
                bool nameBlank = false;
                QList<QPair<QString, QString>> prepared;
                for (const auto& [column, target] : assignments) {
                    QString value = values.value(column);
                    if (target == n::F_SIFRA_ROBE) {
                        number = value.trimmed();
                    } else if (target == n::F_BAR_CODE) {
                        if (value.trimmed().isEmpty()) value = QStringLiteral("0");
                    } else if (target == n::F_CIJENA_ROBE) {
                        value.replace(u',', u'.');
                    } else if (target == n::F_NAZIV_ROBE) {
                        nameBlank = value.trimmed().isEmpty();
                    }
                    prepared.append({target, value});
                }
                // The end of the data: a row with neither name nor number,
                // judged on the whole row, whatever the columns' order.
                if (nameBlank && number.isEmpty()) break;
                lines.append();
                for (const auto& [target, value] : prepared) assign(lines, target, value);
                lines.setFloat(n::F_ID_KASE, db.FID_RACUNA);
                lines.setFloat(n::F_RBR, batch_);
                lines.post();
                progress.step();
            }
            progress.finish();
        } catch (const std::exception& e) {
            if (lines.active() && lines.state() != Table::State::Browse) lines.cancel();
            app_.ui.message(QStringLiteral("Ne mogu ocitati ") + file_ + QStringLiteral("\r\n") + errorText(e));
            return false;
        }
        return true;
    }

    // A blank cell leaves a number column empty (0), as an empty cell of the
    // sheet is no value at all; text that is no number stops the import.
    static void assign(Table& lines, const QString& target, const QString& value) {
        const int field = lines.fieldIndex(target);
        if (value.trimmed().isEmpty() && lines.def().fields[field].type != FieldType::String) return;
        lines.setString(target, value);
    }

    // The bar and the window's messages every row would cost more than the
    // import itself on a long sheet: they are shown once 100 rows or 20 ms
    // have passed since the last showing, and at the end.
    struct Progress {
        App& app;
        int total;
        int done = 0;
        int shownRows = 0;
        qint64 shownAt = app.clock.monotonicMs();
        void step() {
            ++done;
            const qint64 now = app.clock.monotonicMs();
            if (done - shownRows < 100 && now - shownAt < 20) return;
            show(now);
        }
        void finish() { show(app.clock.monotonicMs()); }
        void show(qint64 now) {
            shownRows = done;
            shownAt = now;
            app.ui.progress(std::min(done, total), total);
            app.ui.processMessages();
        }
    };

    App& app_;
    int batch_;
    Form form_;
    QString file_;   // the workbook "Otvori" opened, "" for none
    QString sheet_;
    bool busy_ = false;
    Outcome lastWrite_ = Outcome::Cancelled;
};

}  // namespace

Outcome LevelingExcelImport(App& app) {
    if (!tablesOpen(app)) {
        app.ui.message(QStringLiteral("Tabela nivelacije (f_nivelacija.cds) nije otvorena: uvoz nije moguc."));
        return Outcome::Failed;
    }
    int batch = 0;
    if (const Outcome asked = askLevelingBatch(app, batch); asked != Outcome::Done) return asked;
    ExcelImportDialog dialog(app, batch);
    app.ui.showLiveDialog(dialog);
    return dialog.outcome();
}

}  // namespace kovra
