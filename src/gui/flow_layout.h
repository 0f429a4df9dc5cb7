#pragma once
#include <QLayout>
#include <QList>

namespace kovra {

// Lays its widgets out in a row that wraps onto a further row when the
// width runs out, so a row of controls fits a small or scaled screen
// without cutting any off. Items keep their size hints; a row's items are
// centred vertically.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int hSpacing = 6, int vSpacing = 3);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    void addSpacing(int width);
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int hSpacing_;
    int vSpacing_;
};

}  // namespace kovra
