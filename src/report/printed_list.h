#pragma once
// A list laid out on pages: heading lines, a title, column heads, rows and a
// page number on every page.
#include <QList>
#include <QString>
#include <QStringList>

#include "shell/ui.h"

class QPagedPaintDevice;
class QPageLayout;

namespace kovra {

struct PrintedColumn {
    QString head;
    double weight = 1.0;       // share of the page width
    bool alignRight = false;   // numbers
};

struct PrintedList {
    QString title;
    QStringList heading;  // printed above the title on the first page
    QList<PrintedColumn> columns;
    QList<QStringList> rows;  // one text per column
    bool landscape = false;
};

// Which rows each page holds: [first, first + count) of the list's rows.
struct PageRows {
    int first = 0;
    int count = 0;
};

// Splits `rowCount` rows over pages that hold `firstPage` rows on the first
// and `otherPages` on each after it; an empty list still has one page.
QList<PageRows> paginate(int rowCount, int firstPage, int otherPages);

// Paints every page of the list on `device`, within its paintable area.
// The first page carries the heading lines; every page the title, the
// column heads and "Strana N od M" at its foot. A cell too wide for its
// column is cut with an ellipsis rather than running into the next.
void paintPrintedList(const PrintedList& list, QPagedPaintDevice& device);

// The list as a Printout a Ui can show, print or save.
Printout printoutOf(PrintedList list);

// The A4 page of a printout, upright or turned, with its margins.
QPageLayout pageLayoutOf(const Printout& printout);

// Writes the printout to a PDF file (A4). Throws kovra::Error with the
// file's text when it cannot be written; a file already there is replaced
// only by a complete one.
void writePrintoutPdf(const Printout& printout, const QString& path);

}  // namespace kovra
