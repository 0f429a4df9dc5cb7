#pragma once
// Workbooks for the sheet readers' tests, written at run time by
// tests/fixtures/make_sheet.py (xlwt for .xls, openpyxl for .xlsx). A test
// target using this defines KOVRA_MAKE_SHEET as the script's path.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

namespace kovra::test {

// Writes the workbook `json` describes ({"sheets": [{"name": ..., "rows":
// [[...], ...]}]}: null a blank cell, [] a blank row) to every path of
// `outs`, each in the kind its extension names, in one python run.
inline void writeWorkbooks(const QByteArray& json, const QStringList& outs) {
    QTemporaryFile spec;
    ASSERT_TRUE(spec.open());
    spec.write(json);
    spec.flush();
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(KOVRA_MAKE_SHEET), QStringLiteral("--json"), spec.fileName()} + outs);
    ASSERT_TRUE(p.waitForFinished(120000)) << "make_sheet.py did not finish";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

}  // namespace kovra::test
