/*
 * Checks openAccessSource and accessTables against the sample database whose path is the
 * KOVRA_NWIND_MDB define. A source opened on a table gives its column names, then rows as strings
 * through next(), and rowCount() drops as rows are read. Floats keep a decimal point under a
 * decimal-comma locale, table names match regardless of case and non-ASCII letters, a password is
 * accepted on an unprotected file, and memo and picture columns read as text and as empty. Missing
 * tables and files that are no database raise Error with set texts.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>

#include "import/access_source.h"
#include "shell/errors.h"
#include "support/source_rows.h"

namespace kovra {
namespace {

const QString kNwind = QStringLiteral(KOVRA_NWIND_MDB);

using test::allRows;

TEST(AccessSource, ProductsColumnsAndRowsAsText) {
    const auto r = openAccessSource(kNwind, QString(), QStringLiteral("Products"));
    EXPECT_EQ(r->columns(), (QStringList{"ProductID", "ProductName", "SupplierID", "CategoryID",
                                         "QuantityPerUnit", "UnitPrice", "UnitsInStock",
                                         "UnitsOnOrder", "ReorderLevel", "Discontinued"}));
    // 77 rows before reading, and 0 after allRows, so rowCount counts only unread rows.
    EXPECT_EQ(r->rowCount(), 77);
    const QList<QStringList> rows = allRows(*r);
    ASSERT_EQ(rows.size(), 77);
    EXPECT_EQ(r->rowCount(), 0);
    EXPECT_EQ(rows[0], (QStringList{"1", "Chai", "1", "1", "10 boxes x 20 bags", "18.0000", "39",
                                    "0", "10", "0"}));
    EXPECT_EQ(rows[76], (QStringList{"77", QStringLiteral("Original Frankfurter grüne Soße"), "12",
                                     "2", "12 boxes", "13.0000", "32", "0", "15", "0"}));
    // The import turns the price text into a float.
    bool ok = false;
    EXPECT_EQ(rows[0][5].toDouble(&ok), 18.0);
    EXPECT_TRUE(ok);
}

// A Qt program runs in the user's numeric locale, and the library formats
// single and double columns with printf: in a decimal-comma locale a discount
// would read "0,15000001" and the import would take it for another number.
TEST(AccessSource, FloatsKeepTheirDecimalPointInADecimalCommaLocale) {
    QTemporaryDir locales;
    // Builds the hr_HR locale into a temporary folder, and LOCPATH makes the C library look for
    // locales there.
    const int built = QProcess::execute(
        QStringLiteral("localedef"),
        {QStringLiteral("-i"), QStringLiteral("hr_HR"), QStringLiteral("-f"),
         QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("hr_HR.UTF-8"))});
    if (built != 0) GTEST_SKIP() << "localedef cannot build hr_HR here";
    const QByteArray oldPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    // Saved first so the C numeric locale can be restored once the rows are read.
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "hr_HR.UTF-8"), nullptr);
    char comma[16];
    // Proves that printf itself now writes a comma, so the check below tests the source and not
    // the setup.
    std::snprintf(comma, sizeof comma, "%.1f", 0.5);
    EXPECT_STREQ(comma, "0,5");

    QStringList found;
    const auto r = openAccessSource(kNwind, QString(), QStringLiteral("Order Details"));
    QStringList values;
    // Reads until the row for order 10250, product 51 turns up.
    while (found.isEmpty() && r->next(values))
        if (values[0] == QStringLiteral("10250") && values[1] == QStringLiteral("51"))
            found = values;

    // Locale and LOCPATH are restored before the last check, so a failing expectation leaves
    // neither changed.
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
    if (oldPath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", oldPath);
    // The discount is a single-precision float, printed as 0.15000001 with a point.
    EXPECT_EQ(found, (QStringList{"10250", "51", "42.4000", "35", "0.15000001"}));
}

TEST(AccessSource, TablesAreListedAndFoundByNameWhateverTheirLettersOrCase) {
    // Tables come in the file's order, non-ASCII names included.
    EXPECT_EQ(accessTables(kNwind),
              (QStringList{"Order Details", "Orders", "Products", "Shippers", "Categories",
                           "Customers", "Employees", "Suppliers", QStringLiteral("Umsätze")}));
    for (const QString& name :
         {QStringLiteral("Umsätze"), QStringLiteral("UMSÄTZE"), QStringLiteral("products")}) {
        SCOPED_TRACE(name.toStdString());
        // Each spelling opens a table whose rows have as many values as it has columns.
        const auto r = openAccessSource(kNwind, QString(), name);
        QStringList values;
        ASSERT_TRUE(r->next(values));
        EXPECT_EQ(values.size(), r->columns().size());
    }
}

TEST(AccessSource, APasswordIsAcceptedAndNotNeeded) {
    // The sample file has no password, and giving one changes nothing.
    const auto r = openAccessSource(kNwind, QStringLiteral("tajna"), QStringLiteral("Shippers"));
    EXPECT_EQ(r->columns(), (QStringList{"ShipperID", "CompanyName", "Phone"}));
    EXPECT_EQ(allRows(*r).size(), 3);
}

TEST(AccessSource, MemoTextReadsWholeAndPicturesReadEmpty) {
    const auto r = openAccessSource(kNwind, QString(), QStringLiteral("Categories"));
    EXPECT_EQ(r->columns(), (QStringList{"CategoryID", "CategoryName", "Description", "Picture"}));
    QStringList values;
    ASSERT_TRUE(r->next(values));
    // The memo text reads in full, and the picture column reads empty.
    EXPECT_EQ(values,
              (QStringList{"1", "Beverages", "Soft drinks, coffees, teas, beers, and ales", ""}));
}

TEST(AccessSource, AMissingTableIsNamedInTheError) {
    try {
        openAccessSource(kNwind, QString(), QStringLiteral("Artikli"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Table 'Artikli' not found"));
    }
}

TEST(AccessSource, FilesThatAreNoDatabaseRaiseAnError) {
    QTemporaryDir dir;
    QFile nwind(kNwind);
    ASSERT_TRUE(nwind.open(QIODevice::ReadOnly));
    // The first five 2048-byte pages and 100 bytes more: a real header on a file that ends too
    // soon.
    const QByteArray firstPages = nwind.read(2048 * 5 + 100);
    const struct {
        const char* what;
        QByteArray bytes;
        QString says;
    } cases[] = {
        {"empty", QByteArray(), QStringLiteral("Not an Access database")},
        {"text", QByteArray("ProductID;ProductName\r\n1;Chai\r\n"),
         QStringLiteral("Not an Access database")},
        {"zeros", QByteArray(8192, '\0'), QStringLiteral("Not an Access database")},
        {"cut short", firstPages, QStringLiteral("The Access database is cut short")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("bad.mdb"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        // Both entry points must fail on each file, with the same leading text.
        for (int call = 0; call < 2; ++call) {
            try {
                if (call == 0)
                    openAccessSource(path, QString(), QStringLiteral("Products"));
                else
                    accessTables(path);
                ADD_FAILURE() << "no error";
            } catch (const Error& e) {
                EXPECT_TRUE(e.text().startsWith(c.says)) << e.text().toStdString();
            }
        }
    }
    // A path to a file that does not exist also raises Error.
    EXPECT_THROW(accessTables(dir.filePath(QStringLiteral("nema.mdb"))), Error);
}

}  // namespace
}  // namespace kovra
