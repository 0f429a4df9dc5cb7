// The print preview shows every page the list prints, and offers the PDF
// button beside printing.
#include <QAction>
#include <QApplication>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "gui/print_preview.h"
#include "report/printed_list.h"

using namespace kovra;

namespace {

// Counts the pages a printout paints.
class PageCounter : public QPdfWriter {
public:
    using QPdfWriter::QPdfWriter;
    bool newPage() override {
        ++pages;
        return QPdfWriter::newPage();
    }
    int pages = 1;
};

PrintedList longList() {
    PrintedList list;
    list.title = QStringLiteral("Lista artikala fiskalne kase");
    list.heading = {QStringLiteral("PRODAVNICA"), QStringLiteral("TEL"), QStringLiteral("FIRMA"), QStringLiteral("ADRESA"),
                    QStringLiteral("JIB")};
    list.columns = {{QStringLiteral("Sifra Robe"), 2, true}, {QStringLiteral("Naziv"), 32, false}};
    for (int i = 1; i <= 150; ++i) list.rows << QStringList{QString::number(i), QStringLiteral("ARTIKL %1").arg(i)};
    return list;
}

}  // namespace

class PrintPreviewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsEveryPageOfTheList();
};

void PrintPreviewTest::showsEveryPageOfTheList() {
    const Printout printout = printoutOf(longList());
    QTemporaryDir dir;
    PageCounter counter(dir.filePath(QStringLiteral("count.pdf")));
    counter.setPageLayout(pageLayoutOf(printout));
    printout.paint(counter);
    QVERIFY(counter.pages >= 3);

    int shownPages = -1;
    bool pdfButton = false;
    // The dialog is modal: look at it from a timer while it runs, then close
    // it; a dialog that never comes leaves nothing open behind.
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++tries > 200) {
                poll.stop();
                QApplication::closeAllWindows();
            }
            return;
        }
        poll.stop();
        if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) shownPages = preview->pageCount();
        pdfButton = dialog->findChild<QAction*>(QStringLiteral("actSnimiPdf")) != nullptr;
        dialog->reject();
    });
    poll.start(50);
    QStringList errors;
    showPrintPreview(nullptr, printout, [&](const QString& text) { errors << text; });
    QCOMPARE(errors, QStringList());
    QCOMPARE(shownPages, counter.pages);
    QVERIFY(pdfButton);
}

QTEST_MAIN(PrintPreviewTest)
#include "print_preview_test.moc"
