// The grid model over a real table, without a window: what a cell shows for
// any number, and what typing a number that is not finite does.
#include <QtTest>
#include <limits>

#include "gui/table_model.h"
#include "support/temp_folder.h"
#include "tables/table.h"
#include "tables/table_file.h"

using namespace kovra;

class TableModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void displayTextOfEveryNumber();
    void nonFiniteTypedIntoACellIsRefused();
};

// The expected texts show whole values printed without a decimal point, and -0.0 printed as "0".
// The 15-digit 999999999999999 still prints whole, while 1e15 and anything larger turns to
// exponent form, as do infinities and NaN.
void TableModelTest::displayTextOfEveryNumber() {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        QString text;
    };
    const QList<Case> cases = {
        {0.0, QStringLiteral("0")},
        {-0.0, QStringLiteral("0")},
        {12.0, QStringLiteral("12")},
        {-7.0, QStringLiteral("-7")},
        {2.675, QStringLiteral("2.675")},
        {999999999999999.0, QStringLiteral("999999999999999")},
        {1e15, QStringLiteral("1e+15")},
        {-1e300, QStringLiteral("-1e+300")},
        // Beyond the 64-bit range and not finite: no cast is tried.
        {1e19, QStringLiteral("1e+19")},
        {inf, QStringLiteral("inf")},
        {-inf, QStringLiteral("-inf")},
        {std::numeric_limits<double>::quiet_NaN(), QStringLiteral("nan")},
    };
    // QCOMPARE returns from the test at the first mismatch, so a failure names only the first case
    // that differs.
    for (const Case& c : cases) QCOMPARE(TableModel::displayText(c.value), c.text);
}

// A one-row table is written into a temporary folder and wrapped in a three-column model: column 0
// is F_SIFRA_ROBE, 1 is F_CIJENA_ROBE and 2 is F_NW. Refused input must come back as false from
// setData, with exactly one message passed to the error sink.
void TableModelTest::nonFiniteTypedIntoACellIsRefused() {
    test::TempFolder folder;
    Table t(robaDef());
    t.setFileName(folder.file(QStringLiteral("f_roba.cds")));
    t.open();
    t.append();
    t.setFloat(QStringLiteral("F_SIFRA_ROBE"), 1);
    t.setFloat(QStringLiteral("F_CIJENA_ROBE"), 2.5);
    t.post();
    TableModel m(t, {{QStringLiteral("F_SIFRA_ROBE"), QStringLiteral("Sifra")},
                     {QStringLiteral("F_CIJENA_ROBE"), QStringLiteral("Cijena")},
                     {QStringLiteral("F_NW"), QStringLiteral("NW")}},
                 true);
    QStringList shown;
    // Collects every message the model reports in place of showing a box.
    m.setErrorSink([&](const QString& text) { shown << text; });

    struct Case {
        int column;
        QString typed;
        QString message;
    };
    // F_NW gets the "integer" wording where the other two fields get "floating point", so the
    // message follows the field's type and not the typed text.
    const QList<Case> cases = {
        {1, QStringLiteral("nan"), QStringLiteral("'nan' is not a valid floating point value for field 'F_CIJENA_ROBE'")},
        {1, QStringLiteral("inf"), QStringLiteral("'inf' is not a valid floating point value for field 'F_CIJENA_ROBE'")},
        {0, QStringLiteral("-inf"), QStringLiteral("'-inf' is not a valid floating point value for field 'F_SIFRA_ROBE'")},
        {2, QStringLiteral("nan"), QStringLiteral("'nan' is not a valid integer value for field 'F_NW'")},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so every case must produce exactly one message of its own.
        shown.clear();
        QVERIFY(!m.setData(m.index(0, c.column), c.typed));
        QCOMPARE(shown, QStringList{c.message});
    }
    // The row keeps its values, and every change of the session still saves.
    QVERIFY(m.setData(m.index(0, 1), QStringLiteral("3.25")));
    // Posting here has to succeed even after four refused edits in the same session.
    QVERIFY(m.postPending());
    QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("3.25"));
    QCOMPARE(m.data(m.index(0, 0)).toString(), QStringLiteral("1"));
    t.close();
    // Read back from the file after close, so only the posted 3.25 can have reached disk and none
    // of the refused texts.
    const std::vector<Row> rows = loadTableFile(robaDef(), folder.file(QStringLiteral("f_roba.cds")));
    QCOMPARE(rows.size(), size_t(1));
    // A Row is indexed by field position, and num holds the field's numeric value.
    QCOMPARE(rows[0][size_t(robaDef().fieldIndex(QStringLiteral("F_CIJENA_ROBE")))].num, 3.25);
}

QTEST_MAIN(TableModelTest)
#include "table_model_test.moc"
