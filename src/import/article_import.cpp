/*
 * Runs the article import dialog, whose buttons are dispatched by press. otvori asks for a file
 * and, depending on the kind, a delimiter, sheet, password or table name. It then opens the source
 * once to read its column names, fills the pairing form and remembers the Source. upisi opens the
 * remembered source again and hands its rows to importArticleRows. Dodaj, Obrisi and Upisi are
 * enabled only through editing_, which otvori sets. ArticlesImportBaze checks that the tables are
 * open, shows the dialog, saves f_roba and maps the dialog's last write to an Outcome.
 */
#include "import/article_import.h"

#include <QDir>
#include <QFileInfo>

#include "codelists/tab_support.h"
#include "import/access_source.h"
#include "import/article_rows.h"
#include "import/dbf_source.h"
#include "import/firebird_source.h"
#include "import/pairing.h"
#include "import/sheet_source.h"
#include "import/source_reader.h"
#include "import/text_source.h"
#include "import/word_source.h"
#include "shell/app.h"
#include "shell/errors.h"
#include "shell/forms.h"
#include "tables/tables.h"

namespace kovra {
namespace {

const QString kOtvori = QStringLiteral("Otvori");
const QString kDodaj = QStringLiteral("Dodaj");
const QString kObrisi = QStringLiteral("Obrisi");
const QString kIsamClear = QStringLiteral("...");
const QString kUpisi = QStringLiteral("Upisi");

// The source kinds, as the items of "TIPOVI FAJLOVA/PRISTUPA".
enum Kind { kTab = 0, kCsv = 1, kJet = 2, kDbf = 3, kAccess = 4, kIb = 5, kWord = 6, kOther = 7 };

bool isTextKind(int kind) { return kind == kTab || kind == kCsv || kind == kOther; }

// Filters are "caption|patterns"; kJet and kOther have none and get an empty filter.
QString filterOf(int kind) {
    switch (kind) {
    case kTab: return QStringLiteral("Text files tab delimited(*.txt)|*.TXT");
    case kCsv: return QStringLiteral("CSV files (*.csv)|*.csv");
    case kDbf: return QStringLiteral("DBF files (*.dbf)|*.dbf");
    case kAccess: return QStringLiteral("MDB files (*.mdb)|*.mdb");
    // The captions as they were; the patterns also let through what these
    // readers take today: Firebird's .fdb, and .docx and .odt documents.
    case kIb: return QStringLiteral("GDB files (*.gdb)|*.gdb;*.fdb");
    case kWord: return QStringLiteral("DOC files (*.doc)|*.doc;*.docx;*.odt");
    default: return {};
    }
}

// The JET formats the combo box offers, by what their names start with.
bool isSheetFormat(const QString& isam) { return isam.startsWith(QStringLiteral("Excel")); }
bool isDbfFormat(const QString& isam) { return isam.startsWith(QStringLiteral("dBase")); }
bool isTextFormat(const QString& isam) { return isam.startsWith(QStringLiteral("Text")); }

// A box counts as ticked only when its field text is exactly "1".
bool ticked(const Form& form, const QString& box) { return form.field(box) == QStringLiteral("1"); }

ArticleImportOptions optionsOf(const Form& form) {
    ArticleImportOptions o;
    o.autoNumber = ticked(form, ImportForm::cbAutoGen);
    o.barCodeDigitsOnly = ticked(form, ImportForm::cbBCSpec);
    o.barCodeZero = ticked(form, ImportForm::cbBC0);
    // The tax rate and group are taken only when their boxes are ticked; otherwise the options
    // keep their defaults.
    if (ticked(form, ImportForm::cbPorSt)) o.taxRate = form.field(ImportForm::ePorSt);
    if (ticked(form, ImportForm::cbOdj)) o.group = form.field(ImportForm::eOdj);
    o.ourLetters = ticked(form, ImportForm::cbNasaSlova);
    return o;
}

}  // namespace

std::unique_ptr<SourceReader> openImportSource(const ArticleImportDialog::Source& source) {
    switch (source.kind) {
    case kTab:
    case kCsv:
    case kOther: return openTextSource(source.file, source.delimiter);
    case kJet:
        // The format name is tested by prefix in this order; any other name, the empty one
        // included, reaches the Access reader without a password.
        if (isSheetFormat(source.isam)) return openSheetSource(source.file, source.sheet);
        if (isDbfFormat(source.isam)) return openDbfSource(source.file);
        // The text provider separates by commas unless told otherwise.
        if (isTextFormat(source.isam)) return openTextSource(source.file, u',');
        return openAccessSource(source.file, QString(), source.table);
    case kDbf: return openDbfSource(source.file);
    case kAccess: return openAccessSource(source.file, source.password, source.table);
    case kIb: return openFirebirdSource(source.file, source.table);
    case kWord: return openWordSource(source.file);
    default: break;
    }
    // Kinds outside the listed ones, such as 8 or a negative value, end here.
    throw Error(QStringLiteral("Unknown source kind %1").arg(source.kind));
}

ArticleImportDialog::ArticleImportDialog(App& app) : app_(app), form_(pairingForm(ImportForm::spec())) {}

ArticleImportDialog::~ArticleImportDialog() = default;

QStringList ArticleImportDialog::buttons() const { return {kOtvori, kDodaj, kObrisi, kIsamClear, kUpisi}; }

bool ArticleImportDialog::enabled(const QString& button) const {
    if (button == kOtvori || button == kIsamClear) return true;
    if (button == kDodaj || button == kObrisi || button == kUpisi) return editing_;
    return false;
}

void ArticleImportDialog::press(const QString& button) {
    // Disabled and unknown buttons are ignored.
    if (!enabled(button)) return;
    if (button == kOtvori) otvori();
    else if (button == kDodaj) addPair(app_.ui, form_);
    else if (button == kObrisi) removePair(app_.ui, form_);
    else if (button == kIsamClear) form_.setField(ImportForm::cbISAM, {});
    else if (button == kUpisi) upisi();
}

std::optional<QString> ArticleImportDialog::askTable(const QString& file, bool proposeAccessTable) {
    QString proposed;
    if (proposeAccessTable) {
        try {
            // The first table in catalog order is proposed; a failure only leaves the proposal
            // empty.
            proposed = accessTables(file).value(0);
        } catch (const std::exception&) {
            // Nothing to propose: opening the table reports what is wrong.
        }
    }
    return app_.ui.input(QStringLiteral("UNOS IMENA TABELE ARTIKALA"), QStringLiteral("Unesite ime tabele artikala!"),
                         proposed);
}

void ArticleImportDialog::otvori() {
    // The pairing and the remembered source are dropped first, so after a cancelled or failed open
    // upisi finds no source to read.
    resetPairing(form_, {});
    source_.reset();
    form_.setField(ImportForm::eDelim, form_.field(ImportForm::eDelim).trimmed());
    Source s;
    s.kind = form_.field(ImportForm::rgTipovi).toInt();
    // The format name matters only for kJet.
    if (s.kind == kJet) s.isam = form_.field(ImportForm::cbISAM);

    const std::optional<QString> file = app_.ui.openFile(filterOf(s.kind), app_.folder);
    // A cancelled dialog or an empty name stops here.
    if (!file || file->isEmpty()) return;
    s.file = *file;

    switch (s.kind) {
    case kTab: s.delimiter = u'\t'; break;
    case kCsv: s.delimiter = u';'; break;
    case kOther: {
        const QString delim = form_.field(ImportForm::eDelim);
        // Only the first character is used: "|x" gives '|', and an empty field gives ';'.
        s.delimiter = delim.isEmpty() ? QChar(u';') : delim.front();
        break;
    }
    case kJet: {
        if (!QFileInfo(s.file).absoluteDir().exists()) return;
        if (isSheetFormat(s.isam)) {
            QString proposed;
            try {
                proposed = sheetNames(s.file).value(0);
            } catch (const std::exception& e) {
                app_.ui.message(errorText(e));
                return;
            }
            const std::optional<QString> sheet = app_.ui.input(QStringLiteral("UNOS IMENA EXCEL STRANICE"),
                                                               QStringLiteral("Unesite ime spreadsheet-a/stranice!"), proposed);
            if (!sheet || sheet->trimmed().isEmpty()) return;
            s.sheet = sheet->trimmed();
        } else if (s.isam.isEmpty()) {
            const std::optional<QString> table = askTable(s.file, true);
            if (!table) return;
            s.table = table->trimmed();
        } else if (!isDbfFormat(s.isam) && !isTextFormat(s.isam)) {
            return;  // a format this dialog has no reader for
        }
        break;
    }
    case kAccess: {
        // An empty password is accepted; only cancelling stops.
        const std::optional<QString> password = app_.ui.input(QStringLiteral("LOZINKA"), QStringLiteral("Unesite lozinku!"), {});
        if (!password) return;
        s.password = password->trimmed();
        const std::optional<QString> table = askTable(s.file, true);
        if (!table) return;
        s.table = table->trimmed();
        break;
    }
    case kIb: {
        // No table is proposed for Firebird.
        const std::optional<QString> table = askTable(s.file, false);
        if (!table) return;
        s.table = table->trimmed();
        break;
    }
    default: break;
    }

    QStringList columns;
    int lines = 0;
    try {
        // This reader is used only for the column names and is freed at once; upisi opens the
        // source again.
        columns = openImportSource(s)->columns();
        if (isTextKind(s.kind)) lines = textLineCount(s.file);
    } catch (const std::exception& e) {
        // For Word the reader's error follows an extra leading line.
        if (s.kind == kWord)
            app_.ui.message(QStringLiteral("Ne moze se otvoriti Word dokument ili ne postoji korektna tabela!\r\n") +
                            errorText(e));
        else
            app_.ui.message(errorText(e));
        return;
    }
    resetPairing(form_, columns);
    // Example: a text file of 5 lines leaves Dodaj, Obrisi and Upisi disabled, and 6 lines enable
    // them.
    source_ = s;
    // A text file of a header and up to four rows is taken for no article
    // list; every other kind opened is worked on.
    editing_ = isTextKind(s.kind) ? lines > 5 : true;
}

void ArticleImportDialog::upisi() {
    const QList<ColumnPair> pairs = pairsOf(form_);
    // The pair count must equal the number of import targets; a mismatch is refused before
    // anything is read.
    if (pairs.size() != importTargets().size()) {
        app_.ui.message(QStringLiteral("Neispravan broj redova kljuca!"));
        return;
    }
    if (!source_) return;  // nothing opened: no column can be paired
    // From here any failure leaves Failed; lastWrite_ stays None if upisi never gets this far.
    lastWrite_ = WriteResult::Failed;
    std::unique_ptr<SourceReader> reader;
    try {
        reader = openImportSource(*source_);
    } catch (const std::exception& e) {
        app_.ui.message(QStringLiteral("Ne mogu ocitati ") + source_->file + QStringLiteral("\r\n") + errorText(e));
        return;
    }
    // The Word table's first data row is its second row.
    const int firstOrdinal = source_->kind == kWord ? 2 : 1;
    // Word rows are counted from 2, every other kind's from 1; Done is set only when
    // importArticleRows reports success.
    if (importArticleRows(app_, *reader, pairs, optionsOf(form_), firstOrdinal, source_->file))
        lastWrite_ = WriteResult::Done;
}

Outcome ArticlesImportBaze(App& app) {
    if (!tablesOpen(app)) {
        app.ui.message(QStringLiteral("Tabela artikala (f_roba.cds) nije otvorena: uvoz nije moguc."));
        return Outcome::Failed;
    }
    ArticleImportDialog dialog(app);
    app.ui.showLiveDialog(dialog);
    // f_roba is saved however the dialog ended, and a failed save gives Failed even after rows
    // were written.
    if (!saveTabTable(app, app.db->f_roba)) return Outcome::Failed;
    switch (dialog.lastWrite()) {
    case ArticleImportDialog::WriteResult::Done: return Outcome::Done;
    case ArticleImportDialog::WriteResult::Failed: return Outcome::Failed;
    case ArticleImportDialog::WriteResult::None: break;
    }
    // None, when no write got past the checks, counts as cancelled.
    return Outcome::Cancelled;
}

}  // namespace kovra
