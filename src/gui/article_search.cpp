#include "gui/article_search.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <cmath>
#include <utility>

#include "shell/app.h"
#include "shell/errors.h"
#include "shell/ui.h"
#include "tables/tables.h"

namespace kovra {
namespace {

void paintBox(QLineEdit* box, bool focused) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, focused ? QColor(251, 222, 164) : QColor(162, 221, 253));
    p.setColor(QPalette::Text, Qt::black);
    box->setPalette(p);
}

}  // namespace

ArticleSearch::ArticleSearch(App& app, QWidget* page, QHBoxLayout* row) : QObject(page), app_(app) {
    auto* barLabel = new QLabel(QStringLiteral(" po Barcode (F4)"), page);
    editS_ = new QLineEdit(page);
    editS_->setObjectName(QStringLiteral("EditS"));
    // Narrower on a small screen rather than pushing the window wider.
    editS_->setMinimumWidth(60);
    editS_->setMaximumWidth(150);
    auto* numberLabel = new QLabel(QStringLiteral("Pretrazivanje po ID (F7)"), page);
    editSearch_ = new QLineEdit(page);
    editSearch_->setObjectName(QStringLiteral("EditSearch"));
    editSearch_->setMinimumWidth(48);
    editSearch_->setMaximumWidth(110);
    clear_ = new QToolButton(page);
    clear_->setObjectName(QStringLiteral("btnClearSearch"));
    clear_->setText(QStringLiteral("..."));
    clear_->setToolTip(QStringLiteral("F9"));
    barLabel->setBuddy(editS_);
    numberLabel->setBuddy(editSearch_);
    for (QLineEdit* box : {editS_, editSearch_}) {
        box->setAutoFillBackground(true);
        paintBox(box, false);
        box->installEventFilter(this);
    }
    row->addWidget(barLabel);
    row->addWidget(editS_);
    row->addSpacing(12);
    row->addWidget(numberLabel);
    row->addWidget(editSearch_);
    row->addWidget(clear_);

    connect(editS_, &QLineEdit::textChanged, this, &ArticleSearch::barCodeChanged);
    connect(editSearch_, &QLineEdit::textChanged, this, &ArticleSearch::numberChanged);
    connect(clear_, &QToolButton::clicked, this, &ArticleSearch::clearSearch);
}

bool ArticleSearch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editS_ || watched == editSearch_) {
        if (event->type() == QEvent::FocusIn)
            paintBox(static_cast<QLineEdit*>(watched), true);
        else if (event->type() == QEvent::FocusOut)
            paintBox(static_cast<QLineEdit*>(watched), false);
    }
    return QObject::eventFilter(watched, event);
}

bool ArticleSearch::tableReady() const {
    return app_.db && app_.db->databaseOpen && app_.db->f_roba.active() && !(busy && busy());
}

QString ArticleSearch::indexForColumn(int column) {
    static const QStringList names = {QStringLiteral("PK_F_ROBA"),
                                      QStringLiteral("I_ASC_F_BAR_CODE"),
                                      QStringLiteral("I_ASC_F_NAZIV_ROBE"),
                                      QStringLiteral("I_ASC_F_SIFRA_GRUPA"),
                                      QStringLiteral("I_ASC_F_SIFRA_POR_STOPE"),
                                      QStringLiteral("I_ASC_F_CIJENA_ROBE")};
    return names.value(column);
}

void ArticleSearch::sortByColumn(int column) {
    if (!tableReady() || column < 0 || column > 5) return;
    try {
        app_.db->f_roba.setIndexName(indexForColumn(column));
    } catch (const Error& e) {
        app_.ui.message(e.text());
    }
    if (viewChanged) viewChanged();
}

void ArticleSearch::clearSearch() {
    {
        const QSignalBlocker a(editS_), b(editSearch_);
        editS_->clear();
        editSearch_->clear();
    }
    if (!tableReady()) return;
    try {
        Table& t = app_.db->f_roba;
        // The article the user stood on stays current: dropping the filter
        // would otherwise put the cursor back on the first row.
        const QStringList key = t.def().primaryIndex().fields;
        QVariantList current;
        if (!t.isEmpty() && t.recNo() >= 0)
            for (const QString& f : key) current << t.value(f);
        t.setFiltered(false);
        t.setIndexName(QStringLiteral("PK_F_ROBA"));
        if (!current.isEmpty()) t.locate(key, current);
    } catch (const Error& e) {
        app_.ui.message(e.text());
    }
    if (viewChanged) viewChanged();
}

void ArticleSearch::barCodeChanged(const QString& typed) {
    if (typed.trimmed().isEmpty() || !tableReady()) return;
    const QString text = typed.left(14);
    if (text != typed) {
        const QSignalBlocker block(editS_);
        editS_->setText(text);
    }
    // A quote typed into the box is doubled, so it is searched for rather
    // than ending the text of the expression.
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    try {
        Table& t = app_.db->f_roba;
        t.setFilter(f_roba::F_BAR_CODE + QStringLiteral(" Like '") + quoted + QStringLiteral("%'"));
        t.setFiltered(true);
    } catch (const Error& e) {
        app_.ui.message(e.text());
    }
    if (viewChanged) viewChanged();
}

namespace {

// The position of the row that findNearest on the primary index would stand
// on for (register number, article number), found in the view as it is
// ordered now: re-sorting 12000 rows by name twice per typed figure would
// make the box lag. Past the last key the row with the highest key, as
// findNearest leaves it; -1 for an empty view.
int nearestByNumber(const Table& t, double registerNumber, double number) {
    const int idField = t.fieldIndex(columns::F_ID_KASE);
    const int numberField = t.fieldIndex(f_roba::F_SIFRA_ROBE);
    auto key = [&](int pos) {
        const Row& r = t.rowAt(pos);
        return std::pair<double, double>(r[size_t(idField)].num, r[size_t(numberField)].num);
    };
    const std::pair<double, double> wanted(registerNumber, number);
    int found = -1, highest = -1;
    for (int pos = 0; pos < t.recordCount(); ++pos) {
        const auto k = key(pos);
        if (highest < 0 || k > key(highest)) highest = pos;
        if (!(k < wanted) && (found < 0 || k < key(found))) found = pos;
    }
    return found >= 0 ? found : highest;
}

}  // namespace

void ArticleSearch::numberChanged(const QString& text) {
    if (!tableReady()) return;
    bool found = false;
    Table& t = app_.db->f_roba;
    // The key is (register number, article number): on another order (the
    // grid sorted by name, say) it would be compared with the wrong fields,
    // so the search goes by the primary key and the grid keeps its own order.
    try {
        if (t.indexName() == QStringLiteral("PK_F_ROBA")) {
            t.findNearest({app_.db->FID_ROBA, text});
            found = true;
        } else {
            // Typed text converts as the table converts it for findNearest.
            bool number = false;
            const double n = text.trimmed().toDouble(&number);
            if (number && std::isfinite(n)) {
                const int pos = nearestByNumber(t, app_.db->FID_ROBA, n);
                if (pos >= 0) t.moveTo(pos);
                found = true;
            }
        }
    } catch (const Error&) {
        // Not a number (or nothing to search): the last character goes, and
        // the shorter text searches again.
    }
    if (viewChanged) viewChanged();
    if (!found && !text.isEmpty()) editSearch_->setText(text.left(text.size() - 1));
}

}  // namespace kovra
