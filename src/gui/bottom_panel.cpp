/*
 * Builds the main window's bottom panel and hands the caller pointers to its widgets in a
 * BottomPanel. No signals are connected here, so all behaviour is wired by the caller through the
 * returned pointers. The controls sit in a FlowLayout, so they wrap onto further rows when the
 * window is narrow. PanelColumn makes the panel's height follow that wrapping. The two memos,
 * their button and the picture share the middle row, which takes the spare height, and a progress
 * bar runs along the bottom edge.
 */
#include "gui/bottom_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/artwork.h"
#include "gui/flow_layout.h"

namespace kovra {
namespace {

// Makes one log memo; the given name becomes its object name, so the box can be found by that
// name.
QPlainTextEdit* memo(const char* name, QWidget* parent) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    // The memos show what the program did: nothing is typed into them, and
    // Tab moves on to the next control instead of landing in the text.
    m->setReadOnly(true);
    m->setTabChangesFocus(true);
    m->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The memos use the system's fixed-width font one point smaller, but never below 8 points.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSizeF(qMax(8.0, f.pointSizeF() - 1));
    m->setFont(f);
    m->setMinimumHeight(48);
    // Both memos start with one empty line.
    m->setPlainText(QString());
    return m;
}

// 267 pixels high while the controls fit one row; each further row of a
// narrow window adds its own height, and the memos take what is left.
class PanelColumn : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    QWidget* controls = nullptr;
    // The panel's height is the base 267 plus however much taller the controls box becomes at this
    // width than its one-row size hint. For example, a hint of 30 and a wrapped height of 62 ask
    // for 299 pixels. qMax keeps the panel from ever going below 267.
    int heightForWidth(int width) const override {
        // Without a controls widget to measure, the plain box-layout answer is used.
        if (!controls) return QVBoxLayout::heightForWidth(width);
        const QMargins m = contentsMargins();
        const int oneRow = controls->sizeHint().height();
        // The width is reduced by the column's left and right margins, so the controls box is
        // measured at the width it actually gets.
        const int rows = controls->heightForWidth(width - m.left() - m.right());
        return 267 + qMax(0, rows - oneRow);
    }
};

}  // namespace

BottomPanel buildBottomPanel(QWidget* parent) {
    BottomPanel b;
    b.panel = new QWidget(parent);
    b.panel->setObjectName(QStringLiteral("PanelBottom"));
    auto* column = new PanelColumn(b.panel);
    column->setContentsMargins(4, 2, 4, 0);
    column->setSpacing(3);

    auto* controlsBox = new QWidget(b.panel);
    controlsBox->setObjectName(QStringLiteral("PanelControls"));
    // Links the column to the controls box, so PanelColumn can measure how far the controls wrap.
    column->controls = controlsBox;
    // The groups are added to this flow layout in order, with 8-pixel spacings between them.
    auto* controls = new FlowLayout(controlsBox, 6, 2);
    controls->setContentsMargins(0, 0, 0, 0);
    b.osve = new QPushButton(QStringLiteral("Import "), b.panel);
    b.osve->setObjectName(QStringLiteral("osve"));
    b.Button23 = new QPushButton(QStringLiteral("Export"), b.panel);
    b.Button23->setObjectName(QStringLiteral("Button23"));
    b.Button24 = new QPushButton(QStringLiteral("Isprazni tabele"), b.panel);
    b.Button24->setObjectName(QStringLiteral("Button24"));
    // All three buttons share a minimum width of 96 so they come out the same size.
    for (QPushButton* p : {b.osve, b.Button23, b.Button24}) {
        p->setMinimumWidth(96);
        controls->addWidget(p);
    }
    controls->addSpacing(8);

    // The two check boxes are stacked in one box, so the flow layout moves them as a single item.
    auto* logsBox = new QWidget(controlsBox);
    auto* logs = new QVBoxLayout(logsBox);
    logs->setContentsMargins(0, 0, 0, 0);
    logs->setSpacing(0);
    // The widget is created with the panel as its parent; adding it to a layout moves it into that
    // layout's widget.
    b.cbMemoLog = new QCheckBox(QStringLiteral("Pisi memo log"), b.panel);
    b.cbMemoLog->setObjectName(QStringLiteral("cbMemoLog"));
    b.cbMemoLog->setEnabled(false);
    b.cbPLULog = new QCheckBox(QStringLiteral("Pisi PLU memo log"), b.panel);
    b.cbPLULog->setObjectName(QStringLiteral("cbPLULog"));
    logs->addWidget(b.cbMemoLog);
    logs->addWidget(b.cbPLULog);
    controls->addWidget(logsBox);
    controls->addSpacing(8);

    b.rgTipKase = new QGroupBox(QStringLiteral("TIP KASE"), b.panel);
    b.rgTipKase->setObjectName(QStringLiteral("rgTipKase"));
    auto* radios = new QHBoxLayout(b.rgTipKase);
    radios->setContentsMargins(8, 2, 8, 2);
    b.vnt = new QRadioButton(QStringLiteral("VNT"), b.rgTipKase);
    b.vnt->setObjectName(QStringLiteral("rgTipKaseVNT"));
    b.fav = new QRadioButton(QStringLiteral("FAV"), b.rgTipKase);
    b.fav->setObjectName(QStringLiteral("rgTipKaseFAV"));
    // The button group gives VNT id 0 and FAV id 1, so the caller can read the chosen family as
    // the checked id. VNT starts checked, so a family is chosen from the start.
    b.tipKase = new QButtonGroup(b.rgTipKase);
    b.tipKase->setObjectName(QStringLiteral("rgTipKaseItems"));
    b.tipKase->addButton(b.vnt, 0);
    b.tipKase->addButton(b.fav, 1);
    b.vnt->setChecked(true);
    radios->addWidget(b.vnt);
    radios->addSpacing(16);
    radios->addWidget(b.fav);
    b.rgTipKase->setMinimumWidth(150);
    controls->addWidget(b.rgTipKase);
    controls->addSpacing(8);

    // The IBFM label sits above its edit box and "..." button, and the three move together as one
    // flow item.
    auto* addressBox = new QWidget(controlsBox);
    auto* address = new QVBoxLayout(addressBox);
    address->setContentsMargins(0, 0, 0, 0);
    address->setSpacing(0);
    b.leIBFMLabel = new QLabel(QStringLiteral("IBFM    AE"), b.panel);
    b.leIBFMLabel->setObjectName(QStringLiteral("leIBFMLabel"));
    auto* addressRow = new QHBoxLayout;
    b.leIBFM = new QLineEdit(QStringLiteral("000000"), b.panel);
    b.leIBFM->setObjectName(QStringLiteral("leIBFM"));
    b.leIBFM->setFixedWidth(90);
    b.leIBFMLabel->setBuddy(b.leIBFM);
    b.Button2 = new QPushButton(QStringLiteral("..."), b.panel);
    b.Button2->setObjectName(QStringLiteral("Button2"));
    b.Button2->setFixedWidth(30);
    addressRow->addWidget(b.leIBFM);
    addressRow->addWidget(b.Button2);
    address->addWidget(b.leIBFMLabel);
    address->addLayout(addressRow);
    controls->addWidget(addressBox);
    controls->addSpacing(8);

    b.cbAutoLogin = new QCheckBox(QStringLiteral("Auto Login"), b.panel);
    b.cbAutoLogin->setObjectName(QStringLiteral("cbAutoLogin"));
    b.cbAutoLogin->setEnabled(false);
    controls->addWidget(b.cbAutoLogin);
    column->addWidget(controlsBox);

    auto* memos = new QHBoxLayout;
    memos->setSpacing(3);
    b.Memo1 = memo("Memo1", b.panel);
    b.Memo1->setMinimumWidth(90);
    b.Memo1->setMaximumWidth(180);
    // Memo1 stays between 90 and 180 pixels wide and grows with the row's height.
    b.Memo1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    b.Button3 = new QToolButton(b.panel);
    b.Button3->setObjectName(QStringLiteral("Button3"));
    b.Button3->setText(QStringLiteral("..."));
    b.Button3->setFixedWidth(22);
    // Button3 keeps a fixed width and stretches to the full height of the memos.
    b.Button3->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    b.Memo2 = memo("Memo2", b.panel);
    b.Image1 = new QLabel(b.panel);
    b.Image1->setObjectName(QStringLiteral("Image1"));
    // The picture gives way first when the window is narrow.
    b.Image1->setMinimumWidth(1);
    b.Image1->setMaximumWidth(271);
    // With the vertical policy set to Ignored, the 196-pixel picture does not set the row's
    // height; the memos decide it.
    b.Image1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    b.Image1->setAlignment(Qt::AlignCenter);
    b.Image1->setFrameShape(QFrame::StyledPanel);
    // The picture is drawn once, at 267 by 196; the label centres it and does not rescale it when
    // the label changes size.
    b.Image1->setPixmap(registerPicture(QSize(267, 196), QColor(128, 128, 255)));
    memos->addWidget(b.Memo1);
    memos->addWidget(b.Button3);
    // Memo2 has stretch 1, so it takes whatever width the other three widgets leave.
    memos->addWidget(b.Memo2, 1);
    memos->addWidget(b.Image1);
    // The memo row's stretch of 1 gives it all the height the panel has beyond the controls row
    // and the progress bar.
    column->addLayout(memos, 1);

    b.ProgressBar1 = new QProgressBar(b.panel);
    b.ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    b.ProgressBar1->setFixedHeight(16);
    b.ProgressBar1->setTextVisible(false);
    // The range 0 to 100 lets callers set the progress as a percentage.
    b.ProgressBar1->setRange(0, 100);
    b.ProgressBar1->setValue(0);
    column->addWidget(b.ProgressBar1);
    return b;
}

}  // namespace kovra
