/*
 * Lists the seven code-list tabs as one static table and builds each tab's page from an entry of
 * it. A page is a CodeListGrid, with a GridNavigator under it when the tab asks for one, on the
 * left, and a scrolling column of buttons on the right. buildCodeListPage only lays widgets out;
 * it returns the layouts and widgets in a CodeListPage so the caller can bind the grid and fill
 * the panel. Buttons go in through addPageButton, whose count in buttonCount decides where the
 * next one lands.
 */
#include "gui/code_list_pages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/code_list_grid.h"

namespace kovra {
namespace {

// A scroll area as wide as the buttons it holds (and the vertical bar,
// should it show), as low as one button.
class SideColumn : public QScrollArea {
public:
    // The column never scrolls sideways and keeps the width its sizeHint gives, while its height
    // follows the page; a resizable widget lets the button panel stretch to the viewport.
    explicit SideColumn(QWidget* parent) : QScrollArea(parent) {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    // The vertical bar's width is counted even while the bar is hidden, so a bar that appears
    // never covers a button: buttons 240 wide and a 17-pixel bar ask for 257.
    QSize sizeHint() const override {
        const QSize inner = widget() ? widget()->sizeHint() : QSize();
        return QSize(inner.width() + verticalScrollBar()->sizeHint().width(), inner.height());
    }
    // Only 40 pixels high at least, so on a low window the column scrolls instead of making the
    // page taller.
    QSize minimumSizeHint() const override { return QSize(sizeHint().width(), 40); }

protected:
    // The buttons come after the column is built (from the registry, shown
    // later): the column's width follows them.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A layout request from the inner widget means its buttons changed; updateGeometry makes
        // the page's layout read sizeHint again, so the column widens to fit them.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

// The braces fill GridColumn in its order: the field name, then the title decoded as UTF-8.
GridColumn col(const QString& field, const char* title) { return {field, QString::fromUtf8(title)}; }
}  // namespace

// Built once on the first call; every call returns the same list.
const QList<CodeListTab>& codeListTabs() {
    using N = GridNavigator;
    // Each entry follows CodeListTab's order: page name, caption, the table's member in Tables,
    // columns, editable, navigator buttons, grid name. Order matters: kOperatorsPage (2) and
    // kArticlesPage (5) index this list. A navigator of 0, as on the first tab, builds none.
    static const QList<CodeListTab> tabs = {
        {QStringLiteral("T_NazivObjekta"),
         QStringLiteral("Naziv Objekta"),
         &Tables::f_objekat,
         {col(f_objekat::F_RBR, "Red. br."), col(f_objekat::F_NAZIV_OBJEKTA, "Red1"), col(f_objekat::F_TEL_BROJ, "Red2"),
          col(f_objekat::F_NAZIV_FIRME, "Red3"), col(f_objekat::F_ADRESA_FIRME, "Red4"), col(f_objekat::F_STAT_BROJ, "Red5")},
         true,
         0,
         QStringLiteral("DBGridObjekat")},
        {QStringLiteral("T_PorStope"),
         QStringLiteral("Poreske Stope"),
         &Tables::f_por_stope,
         {col(f_por_stope::F_SIFRA_POR_STOPE, "Sifra por. stope"),
          col(f_por_stope::F_NAZIV_POR_STOPE, "Naziv por. stope"), col(f_por_stope::F_STOPA_POREZA, "Iznos por. stope")},
         true,
         N::kBrowse,
         QStringLiteral("DBGridPorStope")},
        {QStringLiteral("T_operateri"),
         QStringLiteral("Oprerateri "),
         &Tables::f_operateri,
         {col(f_operateri::F_SIFRA_OPERATERA, "Sifra operatera"), col(f_operateri::F_NAZIV_OPERATERA, "Naziv operatera"),
          col(f_operateri::F_LOZINKA_OPERATERA, "Lozinka operatera")},
         true,
         N::kBrowse,
         QStringLiteral("DBGridOperateri")},
        {QStringLiteral("T_VP_Klijenti"),
         QStringLiteral("VP Klijenti - Kupci"),
         &Tables::f_kupci,
         {col(f_kupci::F_SIFRA_KUPCA, "Sifra kupca"), col(f_kupci::F_NAZIV_KUPCA, "Naziv kupca"),
          col(f_kupci::F_ADR_A_KUPCA, "Adresa lin1"), col(f_kupci::F_ADR_B_KUPCA, "Adresa lin2"),
          col(f_kupci::F_ADR_C_KUPCA, "Adresa lin3"), col(f_kupci::F_IBO_KUPCA, "IBK kupca")},
         true,
         N::kBrowse | N::Insert,
         QStringLiteral("DBGridKupci")},
        {QStringLiteral("T_GrupeOdelenja"),
         QStringLiteral("Grupe - Odjeljenja"),
         &Tables::f_grupe_roba,
         {col(f_grupe_roba::F_SIFRA_GRUPA, "Sifra "), col(f_grupe_roba::F_NAZIV_GRUPA, "Naziv grupa roba/odjeljenja")},
         true,
         N::kBrowse,
         QStringLiteral("DBGridGrupe")},
        {QStringLiteral("TabSheet6"),
         QStringLiteral("Robe - Atrikli"),
         &Tables::f_roba,
         {col(f_roba::F_SIFRA_ROBE, "Sifra robe"), col(f_roba::F_BAR_CODE, "Bar kod"),
          col(f_roba::F_NAZIV_ROBE, "Naziv robe"), col(f_roba::F_SIFRA_GRUPA, "Sifra grupe/Odjelj."),
          col(f_roba::F_SIFRA_POR_STOPE, "Por. stopa"), col(f_roba::F_CIJENA_ROBE, "Cijena robe")},
         false,
         N::kBrowse,
         QStringLiteral("DBGridRoba")},
        {QStringLiteral("TabSheet1"),
         QStringLiteral("Nivelacija"),
         &Tables::f_nivelacija,
         {col(f_nivelacija::F_RBR, "Red. broj"), col(f_nivelacija::F_SIFRA_ROBE, "Sifra robe"),
          col(f_nivelacija::F_BAR_CODE, "Bar kod"), col(f_nivelacija::F_NAZIV_ROBE, "Naziv robe"),
          col(f_nivelacija::F_SIFRA_POR_STOPE, "Por. stopa"), col(f_nivelacija::F_SIFRA_GRUPA, "Grupa roba/Odjelj."),
          col(f_nivelacija::F_CIJENA_ROBE, "Cijena")},
         true,
         N::kAll,
         QStringLiteral("DBGridNivelacija")},
    };
    return tabs;
}

CodeListPage buildCodeListPage(const CodeListTab& tab, QWidget* parent) {
    CodeListPage p;
    p.page = new QWidget(parent);
    p.page->setObjectName(tab.page);
    auto* outer = new QHBoxLayout(p.page);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(6);

    // The layout gets its owner only when addLayout adopts it below.
    p.top = new QVBoxLayout;
    p.top->setSpacing(3);
    p.grid = new CodeListGrid(p.page);
    p.grid->setObjectName(tab.grid);
    p.top->addWidget(p.grid, 1);
    // tab.navigator is a mask of GridNavigator::Button values; with 0 the page's navigator stays
    // null.
    if (tab.navigator) {
        p.navigator = new GridNavigator(*p.grid, tab.navigator, p.page);
        p.top->addWidget(p.navigator);
    }
    // Stretch 1 gives the grid side all the width the fixed-width button column leaves.
    outer->addLayout(p.top, 1);

    auto* side = new QWidget(p.page);
    // Names follow the page: "T_PorStope" gives "T_PorStopeButtons" and "T_PorStopeButtonsScroll".
    side->setObjectName(tab.page + QStringLiteral("Buttons"));
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    p.buttons = new QGridLayout;
    p.buttons->setHorizontalSpacing(4);
    p.buttons->setVerticalSpacing(3);
    sideLayout->addLayout(p.buttons);
    // The stretch under the button grid keeps the buttons at the top when the column is taller
    // than they are.
    sideLayout->addStretch(1);
    // On a low or scaled screen the button column scrolls rather than
    // pushing the window past the screen's bottom edge.
    auto* sideScroll = new SideColumn(p.page);
    sideScroll->setObjectName(tab.page + QStringLiteral("ButtonsScroll"));
    sideScroll->setWidget(side);
    outer->addWidget(sideScroll);

    // Column widths as the titles and typical contents need them.
    QHeaderView* header = p.grid->horizontalHeader();
    // Sections that are not sized elsewhere open 110 pixels wide and can shrink to 40.
    header->setMinimumSectionSize(40);
    header->setDefaultSectionSize(110);
    return p;
}

void addPageButton(CodeListPage& page, QWidget* button) {
    // Two columns of these beside the grid must leave the grid room on an
    // 800-pixel screen.
    button->setMinimumWidth(116);
    button->setMinimumHeight(24);
    // Row is buttonCount / 2, column buttonCount % 2: buttons 0 and 1 fill row 0, button 4 starts
    // row 2 on the left.
    page.buttons->addWidget(button, page.buttonCount / 2, page.buttonCount % 2);
    ++page.buttonCount;
}

}  // namespace kovra
