/*
 * Places items left to right and opens a new row when the next item would pass the right edge,
 * centring each item vertically within its row. The arrange method does both jobs: setGeometry
 * calls it to position the items, and heightForWidth calls it without applying anything to learn
 * the height a given width needs. The layout owns the items in items_ and deletes them when it is
 * destroyed.
 */
#include "gui/flow_layout.h"

#include <QSpacerItem>
#include <QWidget>

namespace kovra {

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpacing_(hSpacing), vSpacing_(vSpacing) {}

// Empties the list through takeAt so that each item is deleted exactly once.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

void FlowLayout::addSpacing(int width) {
    // A fixed-width gap with no height; arrange recognises it as a spacer and drops it at the
    // point where a row wraps.
    addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest item: everything else wraps.
    QSize size;
    // Empty items count here, unlike in sizeHint and arrange.
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    int width = 0, height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        width += s.width() + hSpacing_;
        height = qMax(height, s.height());
    }
    const QMargins m = contentsMargins();
    // The hint puts everything on one row. Subtracting one spacing removes the trailing gap, and
    // qMax keeps an empty layout at zero width.
    return QSize(qMax(0, width - hSpacing_) + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    // First the rows, then each row placed with its items centred in it.
    struct Placed {
        QLayoutItem* item;
        int x;
        QSize size;
    };
    QList<QList<Placed>> rows(1);
    QList<int> heights(1, 0);
    int x = area.x();
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // The item's hint, clamped between its minimum and maximum sizes.
        const QSize s = item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
        const bool spacer = item->widget() == nullptr && item->layout() == nullptr;
        // A row wraps only when it already holds something, so an item wider than the whole area
        // still gets a row of its own. Example: with width 100 from x 0 and spacing 6, items 40
        // wide sit at 0 and 46; the third would end at 132, so it starts a new row.
        if (x > area.x() && x + s.width() > area.right() + 1) {
            if (spacer) continue;  // no gap at the start of a row
            rows.append(QList<Placed>());
            heights.append(0);
            x = area.x();
        }
        rows.last().append({item, x, s});
        heights.last() = qMax(heights.last(), s.height());
        x += s.width() + hSpacing_;
    }
    int y = area.y();
    for (int r = 0; r < rows.size(); ++r) {
        // Each item is centred within its row's height: a 20-high item in a 30-high row goes 5
        // down.
        if (apply)
            for (const Placed& p : rows[r])
                p.item->setGeometry(QRect(QPoint(p.x, y + (heights[r] - p.size.height()) / 2), p.size));
        // No vertical spacing follows the last row.
        y += heights[r] + (r + 1 < rows.size() ? vSpacing_ : 0);
    }
    // y already includes the top margin through area, so adding the bottom margin gives the height
    // used from rect's top; heightForWidth returns this value.
    return y - rect.y() + m.bottom();
}

}  // namespace kovra
