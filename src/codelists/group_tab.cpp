/*
 * Links the department tab's three buttons to whichever device family is selected. Reading asks
 * every department slot in turn, with a pause between FAV requests, and saves f_grupe_roba.
 * Writing first collects the view's rows, then turns each into that family's department write. The
 * VNT path keeps the last tax letter in the session, so a row without "L-" reuses the letter
 * before it. Editing fills the dialog from the current row, writes the checked entry and reads the
 * same department back.
 */
#include "codelists/group_tab.h"

#include <QList>
#include <climits>

#include "codelists/tab_support.h"
#include "fav/fav_codelist_procedures.h"
#include "fav/fav_requests.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/entry_checks.h"
#include "shell/forms.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/columns.h"
#include "tables/tables.h"
#include "vnt/vnt_requests.h"

namespace kovra {

namespace {

// vntDepartmentWrite refuses names this long or longer, while departmentForm cuts the dialog's
// name to this length.
constexpr int kVntNameLimit = 18;

struct GroupRow {
    int number = 0;
    QString name;
};

// The rows of the view in table order, taken before any request: the user
// may move or sort the grid while messages are processed.
QList<GroupRow> groupRows(Table& t, int most) {
    QList<GroupRow> rows;
    // Stops at `most` rows: 8 for FAV, no limit for VNT.
    for (t.first(); !t.eof() && rows.size() < most; t.next())
        rows << GroupRow{t.asInteger(f_grupe_roba::F_SIFRA_GRUPA), t.asString(f_grupe_roba::F_NAZIV_GRUPA)};
    return rows;
}

// The department dialog for a row "L-name": the text before the first "-"
// picks the tax letter, the text after it is the name. A row without a "-"
// after its first character leaves letter and name at their defaults.
Form departmentForm(int group, const QString& rowName) {
    Form form = DepartmentForm::spec().make();
    form.setField(DepartmentForm::ESifraGrupe, QString::number(group));
    const qsizetype dash = rowName.indexOf(u'-');
    // "A-Hrana" gives letter "A" and name "Hrana". "X-Pice" leaves the letter field empty. A row
    // that starts with "-" changes nothing.
    if (dash >= 1) {
        const QString letter = rowName.left(dash).trimmed();
        static const QStringList letters{QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("J"),
                                         QStringLiteral("K")};
        form.setField(DepartmentForm::CBPoreskaStopa, letters.contains(letter) ? letter : QString());
        form.setField(DepartmentForm::ENazivGrupe, rowName.mid(dash + 1).trimmed().left(kVntNameLimit));
    }
    return form;
}

}  // namespace

FavDepartmentWrite favDepartmentWrite(int group, const QString& rowName, int fontCharset) {
    const QString row = rowName.trimmed();
    // The first two characters are skipped whatever they are. Group 3 with " E-Sok " gives index 2
    // and name "Sok".
    return FavDepartmentWrite{group - 1, favDepartmentTaxIndex(row, fontCharset), row.mid(2)};
}

std::optional<VntDepartmentWrite> vntDepartmentWrite(const QString& rowName, const QString& lastTaxLetter) {
    const QString row = rowName.trimmed();
    VntDepartmentWrite write{lastTaxLetter, row};
    // "K-Mlijeko" gives letter K and name "Mlijeko". A plain "Mlijeko" keeps lastTaxLetter, and
    // "A-" ends with an empty name.
    if (row.size() >= 2 && row.at(1) == u'-') write = VntDepartmentWrite{row.left(1), row.mid(2)};
    // A name of 17 characters is written; one of 18 is not.
    if (write.name.isEmpty() || write.name.size() >= kVntNameLimit) return std::nullopt;
    return write;
}

Outcome GroupsOcitajKasu(App& app) {
    const bool fav = favSelected(app);
    const int count = fav ? kFavTabDepartments : kVntTabDepartments;
    // Slots count from 1: FAV requests take i - 1, VNT takes i.
    for (int i = 1; i <= count; ++i) {
        if (fav) {
            if (i > 1) app.clock.delay(50);
            favCommand111(app, i - 1);
        } else {
            vnt131ReadDepartment(app, i);
        }
        app.ui.progress(i, count);
        app.ui.processMessages();
    }
    app.ui.progress(0, count);
    // Nothing is saved when the tables are closed, and the run still counts as done.
    if (tablesOpen(app) && !saveTabTable(app, app.db->f_grupe_roba)) return Outcome::Failed;
    return Outcome::Done;
}

Outcome GroupsUpisiUKasu(App& app) {
    if (!tablesOpen(app)) return Outcome::Failed;
    Session& s = app.s;
    const bool fav = favSelected(app);
    // The FAV device has eight departments: further rows have no place.
    const QList<GroupRow> rows = groupRows(app.db->f_grupe_roba, fav ? kFavTabDepartments : INT_MAX);
    for (int i = 0; i < rows.size(); ++i) {
        const GroupRow& row = rows[i];
        if (fav) {
            const FavDepartmentWrite w = favDepartmentWrite(row.number, row.name, s.FontCharset);
            favCommand112(app, w.name, w.index, 0, 0.0, w.taxIndex);
        } else if (const auto w = vntDepartmentWrite(row.name, s.department.taxLetter)) {
            // The VNT write reads group, letter and name from the session, so they must be set
            // before it.
            s.article.group = row.number;
            s.department.taxLetter = w->taxLetter;
            s.department.name = w->name;
            vnt131WriteDepartment(app, 0);
            app.clock.pause(100);
        }
        app.ui.progress(i + 1, int(rows.size()));
        app.ui.processMessages();
    }
    app.ui.progress(0, int(rows.size()));
    return Outcome::Done;
}

Outcome GroupsPrepravi(App& app) {
    if (!tablesOpen(app)) return Outcome::Failed;
    const Table& t = app.db->f_grupe_roba;
    Form form = DepartmentForm::spec().make();
    // With an empty table the dialog opens with its defaults.
    if (!t.isEmpty())
        form = departmentForm(t.asInteger(f_grupe_roba::F_SIFRA_GRUPA), t.asString(f_grupe_roba::F_NAZIV_GRUPA));
    if (!app.ui.showForm(form)) return Outcome::Cancelled;
    const bool fav = favSelected(app);
    const Checked<DepartmentEntry> checked = checkDepartmentForm(form, fav ? FormFamily::Fav : FormFamily::Vnt);
    if (!checked.ok()) {
        // Without a tax letter the dialog sends nothing and says nothing.
        if (!checked.message.isEmpty()) app.ui.message(checked.message);
        return Outcome::Failed;
    }
    const DepartmentEntry& e = *checked.values;
    Session& s = app.s;
    if (fav) {
        // FAV indexes departments from 0, so department 1 is index 0. The read that follows shows
        // what the device stored.
        favCommand112(app, e.name, e.number - 1, 0, e.third, e.taxIndex);
        favCommand111(app, e.number - 1);
    } else {
        s.article.group = e.number;
        s.department.taxLetter = e.taxLetter;
        s.department.name = e.name;
        vnt131WriteDepartment(app, int(e.third));
        vnt131ReadDepartment(app, e.number);
    }
    return Outcome::Done;
}

}  // namespace kovra
