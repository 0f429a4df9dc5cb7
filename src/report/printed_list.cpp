/*
 * Lays a PrintedList out on the pages of a paged device and writes it to a PDF file.
 * paintPrintedList measures the device once through Metrics, sizes the columns with columnWidths
 * and splits the rows with paginate. It then draws each page: the heading lines on the first page
 * only, the title and column heads on every page, the rows, and a page number at the foot.
 * printoutOf wraps a list in a Printout whose paint closure repeats that layout on whatever device
 * it is given. writePrintoutPdf runs that closure on a QPdfWriter over a QSaveFile with an A4
 * layout from pageLayoutOf.
 */
#include "report/printed_list.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

#include "shell/errors.h"

namespace kovra {
namespace {

// The fonts in points: the painter scales them to the device's resolution,
// so the preview, a printer and the PDF look alike.
QFont bodyFont() {
    // A generic family name with the sans-serif hint, so the font system resolves it to some
    // sans-serif face.
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    // No ligatures: text copied or searched in the PDF reads "fi", not one
    // ligature glyph.
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setPointSizeF(9);
    return f;
}

QFont boldFont(double points) {
    QFont f = bodyFont();
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// Everything the layout needs to know of the device, measured once.
struct Metrics {
    double width = 0;
    double height = 0;
    double line = 0;        // one body line
    double headingLine = 0;
    double titleLine = 0;
    double footer = 0;      // the page number's band at the foot

    Metrics(QPagedPaintDevice& device) {
        width = device.width();
        height = device.height();
        // The row pitch is the body font's height plus a quarter; the footer band kept free at the
        // foot is two such lines.
        line = QFontMetricsF(bodyFont(), &device).height() * 1.25;
        headingLine = QFontMetricsF(boldFont(10), &device).height() * 1.2;
        titleLine = QFontMetricsF(boldFont(13), &device).height() * 1.6;
        footer = line * 2;
    }
    // Title and column heads, on every page.
    double pageTop() const { return titleLine + line * 1.5; }
    double headingBlock(int lines) const { return lines > 0 ? headingLine * lines + line : 0; }
    int rowsFitting(double top) const {
        const double rows = line > 0 ? (height - footer - top) / line : 1;
        return rows < 1 ? 1 : rows > 100000 ? 100000 : int(rows);
    }
};

// Column widths: each at least as wide as its head (bold), what is left
// shared by weight; a page too narrow even for the heads shares it all by
// weight.
QList<double> columnWidths(const PrintedList& list, QPaintDevice* device, double width, double gap) {
    const QFontMetricsF heads(boldFont(9), device);
    QList<double> widths;
    double fixed = 0;
    double total = 0;
    for (const PrintedColumn& c : list.columns) {
        // Each column starts as wide as its bold head plus one gap.
        widths << heads.horizontalAdvance(c.head) + gap;
        fixed += widths.last();
        total += c.weight;
    }
    const double spare = width - fixed;
    for (int i = 0; i < widths.size(); ++i) {
        const double share = total > 0 ? list.columns[i].weight / total : 0;
        // Worked: width 500, heads taking 200, weights 2 and 8 split the spare 300 as 60 and 240.
        // When the heads alone overflow, the head widths are dropped and the whole width goes by
        // weight; with all weights zero every column is then 0 wide.
        widths[i] = spare >= 0 ? widths[i] + spare * share : width * share;
    }
    return widths;
}

void drawCells(QPainter& p, const PrintedList& list, const QList<double>& widths, const QStringList& cells, double y,
               double lineHeight, double gap) {
    const QFontMetricsF fm(p.font(), p.device());
    double x = 0;
    for (int i = 0; i < list.columns.size() && i < widths.size(); ++i) {
        const PrintedColumn& c = list.columns[i];
        // The gap stays blank at the right of each cell; text too long for the rest is cut with an
        // ellipsis, and a row with fewer cells than columns leaves the rest empty.
        const QRectF cell(x, y, std::max(0.0, widths[i] - gap), lineHeight);
        const QString text = fm.elidedText(cells.value(i), Qt::ElideRight, cell.width());
        p.drawText(cell, Qt::AlignVCenter | (c.alignRight ? Qt::AlignRight : Qt::AlignLeft), text);
        x += widths[i];
    }
}

}  // namespace

QList<PageRows> paginate(int rowCount, int firstPage, int otherPages) {
    firstPage = std::max(1, firstPage);
    otherPages = std::max(1, otherPages);
    QList<PageRows> pages;
    int first = 0;
    // The do-while gives an empty list one page of zero rows, which still shows the title and
    // heads. Worked: 50 rows with 20 on the first page and 25 on later ones give {0,20}, {20,25},
    // {45,5}.
    do {
        const int room = pages.isEmpty() ? firstPage : otherPages;
        const int count = std::min(room, std::max(0, rowCount - first));
        pages.append({first, count});
        first += count;
    } while (first < rowCount);
    return pages;
}

void paintPrintedList(const PrintedList& list, QPagedPaintDevice& device) {
    QPainter p;
    if (!p.begin(&device)) throw Error(QStringLiteral("Ne mogu zapoceti stampanje"));
    const Metrics m(device);
    const double gap = m.line / 2;
    const QList<double> widths = columnWidths(list, &device, m.width, gap);
    const double headingBlock = m.headingBlock(int(list.heading.size()));
    // The first page loses the heading block's height, so it gets its own row count.
    const QList<PageRows> pages = paginate(int(list.rows.size()), m.rowsFitting(headingBlock + m.pageTop()),
                                           m.rowsFitting(m.pageTop()));
    for (int page = 0; page < pages.size(); ++page) {
        // newPage comes only before a page after the first, so no blank page trails the last.
        if (page > 0) device.newPage();
        double y = 0;
        if (page == 0) {
            p.setFont(boldFont(10));
            for (const QString& line : list.heading) {
                p.drawText(QRectF(0, y, m.width, m.headingLine), Qt::AlignVCenter | Qt::AlignLeft, line);
                y += m.headingLine;
            }
            // This matches headingBlock: the heading lines plus one body line of space.
            if (!list.heading.isEmpty()) y += m.line;
        }
        p.setFont(boldFont(13));
        p.drawText(QRectF(0, y, m.width, m.titleLine), Qt::AlignVCenter | Qt::AlignHCenter, list.title);
        y += m.titleLine;

        p.setFont(boldFont(9));
        QStringList heads;
        for (const PrintedColumn& c : list.columns) heads << c.head;
        drawCells(p, list, widths, heads, y, m.line, gap);
        // The head row, then the rule, then a quarter line make 1.5 lines in all, as pageTop
        // assumes.
        y += m.line * 1.25;
        p.drawLine(QPointF(0, y - m.line * 0.15), QPointF(m.width, y - m.line * 0.15));
        y += m.line * 0.25;

        p.setFont(bodyFont());
        const PageRows& rows = pages[page];
        for (int r = rows.first; r < rows.first + rows.count; ++r) {
            drawCells(p, list, widths, list.rows[r], y, m.line, gap);
            y += m.line;
        }

        // Drawn right-aligned in the lowest line of the two-line footer band.
        p.drawText(QRectF(0, m.height - m.line, m.width, m.line), Qt::AlignVCenter | Qt::AlignRight,
                   QStringLiteral("Strana %1 od %2").arg(page + 1).arg(pages.size()));
    }
    p.end();
}

Printout printoutOf(PrintedList list) {
    Printout out;
    out.title = list.title;
    out.landscape = list.landscape;
    // The closure owns its copy of the list, so the printout can be painted later and more than
    // once, measured anew on each device.
    out.paint = [list = std::move(list)](QPagedPaintDevice& device) { paintPrintedList(list, device); };
    return out;
}

QPageLayout pageLayoutOf(const Printout& printout) {
    // Margins are 15 mm on every side; landscape only changes the page's orientation.
    return QPageLayout(QPageSize(QPageSize::A4), printout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

void writePrintoutPdf(const Printout& printout, const QString& path) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any existing file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Ne mogu kreirati fajl \"%1\". %2").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setTitle(printout.title);
        writer.setCreator(QStringLiteral("KOVRA CASH SETUP"));
        writer.setPageLayout(pageLayoutOf(printout));
        if (printout.paint) printout.paint(writer);
    }
    if (!file.commit())
        throw Error(QStringLiteral("Ne mogu snimiti fajl \"%1\". %2").arg(path, file.errorString()));
}

}  // namespace kovra
