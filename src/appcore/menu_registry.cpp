/*
 * Builds the one list of menu items and tab buttons the program offers, where each Entry holds a
 * family, a path of menu captions joined by '/', a level and the procedure to run. menuRegistry
 * fills a single Registry in a fixed order: FAV menus, VNT menus, the items of both families, then
 * the tab buttons. Rows keeps the family and the menu path of a group of items so that each add
 * only names a caption, a level and a procedure. findEntry then looks a path up for a device type,
 * preferring an entry that serves it.
 */
#include "appcore/menu_registry.h"

#include "access/logon.h"
#include "appcore/comm_settings_procedure.h"
#include "codelists/article_writes.h"
#include "codelists/article_reads.h"
#include "codelists/customer_tab.h"
#include "codelists/group_tab.h"
#include "codelists/header_tab.h"
#include "codelists/operator_tab.h"
#include "codelists/tax_tab.h"
#include "codelists/leveling.h"
#include "codelists/plu_file.h"
#include "codelists/text_export.h"
#include "codelists/text_import.h"
#include "fav/fav_admin.h"
#include "fav/fav_codelist_procedures.h"
#include "fav/fav_dumps.h"
#include "fav/fav_logo.h"
#include "import/excel_import.h"
#include "import/article_import.h"
#include "report/code_list_prints.h"
#include "shell/app.h"
#include "shell/session.h"
#include "tables/table_procedures.h"
#include "tables/tables.h"
#include "vnt/vnt_admin.h"
#include "vnt/vnt_memory_reads.h"
#include "vnt/vnt_codelist_procedures.h"
#include "vnt/vnt_logo.h"

namespace kovra {
namespace {

using Run = std::function<Outcome(App&)>;
// The level given to items that carry no level number; it is stored in the Entry like any other
// level.
constexpr int kNone = -1;

// Adds one menu's items under `menu`, all of one family.
struct Rows {
    Registry& out;
    Family family;
    QString menu;
    // The path is the menu text, a '/', then the caption exactly as given, so trailing or doubled
    // spaces and spellings become part of the path. For example, menu "Sistem/Pomocne funkcije"
    // and caption "Pomjeranje papira" give "Sistem/Pomocne funkcije/Pomjeranje papira".
    void add(const QString& caption, int level, Run run = {}) {
        // The Run is moved into the Entry; every call in this file passes a procedure, so the
        // empty default is never used here.
        out.append(Entry{family, menu + u'/' + caption, level, std::move(run)});
    }
};

// The TextTable is captured by value, so each call yields a procedure bound to its own table.
Run saveToFile(TextTable table) {
    return [table](App& app) { return saveTableToFile(app, table); };
}

// Takes a pointer to a Tables member and resolves it only when the button runs, against whatever
// app.db holds then.
Run deleteAll(Table Tables::*table) {
    // With no tables object there is nothing to empty, so the outcome is Failed without any rows
    // touched.
    return [table](App& app) { return app.db ? deleteAllRows(app, app.db->*table) : Outcome::Failed; };
}

// The FAV family's menus. Several paths here also appear in vntMenus ("Sistem/Postavi IBSA broj",
// "Sifarnici/Upis poreskih stopa"); only the family tells them apart, which is why findEntry takes
// the device type.
void favMenus(Registry& r) {
    Rows sistem{r, Family::Fav, QStringLiteral("Sistem")};
    sistem.add(QStringLiteral("Ocitavanje podataka o fiskalizaciji"), 98, FavShowFiscalization);
    sistem.add(QStringLiteral("Ocitavanje podataka o objektu - firmi"), 98, FavShowHeader);
    sistem.add(QStringLiteral("Upis podataka o objektu - firmi"), 98, FavEditHeader);
    sistem.add(QStringLiteral("Citanje poruka i reklamnih tekstova "), 98, FavShowAdLines);
    sistem.add(QStringLiteral("Upis poruka i reklamnikh tekstova "), 98, FavEditAdLines);
    sistem.add(QStringLiteral("Citanje Grafickog loga"), 98, FavReadLogo);
    sistem.add(QStringLiteral("Upis grafickog loga"), 98, FavWriteLogo);
    // The same store as the VNT items: one IBSA number per program folder.
    sistem.add(QStringLiteral("Postavi IBSA broj"), 98, PostaviIbsaBroj);
    sistem.add(QStringLiteral("Ocitaj IBSA broj"), 98, OcitajIbsaBroj);
    // The password items take their level from kOwnerPasswordLevel rather than a literal, as the
    // VNT menu does.
    sistem.add(QStringLiteral("Upisi vlasnicku lozinku"), kOwnerPasswordLevel, UpisiKorisnickuLozinku);
    sistem.add(QStringLiteral("Ocitaj vlasnicku lozinku"), kOwnerPasswordLevel, OcitajKorisnickuLozinku);
    // A submenu is nothing but a longer menu path; no separate node is added for "Sistem".
    Rows pomocne{r, Family::Fav, QStringLiteral("Sistem/Pomocne funkcije")};
    pomocne.add(QStringLiteral("Izlazak iz moda - fiskalni printer"), 98, FavLeavePrinterMode);
    pomocne.add(QStringLiteral("Izlazak iz moda - Veza sa PC"), 98, FavEndPcDialogue);
    pomocne.add(QStringLiteral("Pomjeranje papira"), 98, FavPaperFeed);
    pomocne.add(QStringLiteral("Otvaranje fioke za novac"), 98, FavOpenDrawer);

    Rows fiskalne{r, Family::Fav, QStringLiteral("Fiskalne Funkcije")};
    fiskalne.add(QStringLiteral("CITANJE PROGRAM MEM."), 98, FavDumpProgramMemory);
    fiskalne.add(QStringLiteral("CITANJE PROGRAM FM MEM."), 98, FavDumpFmProgramMemory);
    fiskalne.add(QStringLiteral("CITANJE FISKALNE MEM."), 98, FavDumpFiscalMemory);
    fiskalne.add(QStringLiteral("CITANJE BAZE ARTIKALA"), 98, FavDumpArticles);
    // The two group and customer dumps are the only FAV items of this menu that have no level
    // number.
    fiskalne.add(QStringLiteral("CITANJE GRUPA"), kNone, FavDumpGroups);
    fiskalne.add(QStringLiteral("CITANJE ODJELJENJA"), 98, FavDumpDepartments);
    fiskalne.add(QStringLiteral("CITANJE KASIRA"), 98, FavDumpCashiers);
    // The doubled space is part of the path, so a lookup must spell "CITANJE  KUPACA" with both
    // spaces.
    fiskalne.add(QStringLiteral("CITANJE  KUPACA"), kNone, FavDumpCustomers);
    fiskalne.add(QStringLiteral("CITANJE ELEKTR.  KNJIZICE"), 98, FavDumpElectronicBook);
    fiskalne.add(QStringLiteral("CITANJE PROMETA PO KUPCIMA"), 98, FavCustomerTurnover);
    fiskalne.add(QStringLiteral("PROMET PO KUPCIMA ZA JEDAN DN. IZV."), 98, FavCustomerTurnoverPerReport);

    Rows sifarnici{r, Family::Fav, QStringLiteral("Sifarnici")};
    sifarnici.add(QStringLiteral("Citanje poreskih stopa"), 99, FavCitanjePoreskihStopa);
    sifarnici.add(QStringLiteral("Upis poreskih stopa"), 99, FavUpisPoreskihStopa);
    sifarnici.add(QStringLiteral("Ocitaj Artikle fiskalnog uredjaja"), 100, FavOcitajArtikl);
    sifarnici.add(QStringLiteral("Ocitavanje Artikala od nekog broja"), 100, FavOcitajArtikleOdBroja);
    sifarnici.add(QStringLiteral("Upis pojedine Sifre robe"), 100, FavUpisPojedineSifreRobe);
    sifarnici.add(QStringLiteral("Citanje operatera fiskalnog uredjaja"), 99, FavCitanjeOperatera);
    sifarnici.add(QStringLiteral("Upis operatera fiskalnog uredjaja"), 99, FavUpisOperatera);
    sifarnici.add(QStringLiteral("Citanje grupa roba - odjeljenja"), 99, FavCitanjeGrupaRobe);
    sifarnici.add(QStringLiteral("Unos grupa roba - odjeljenja"), 99, FavUnosGrupaRoba);
    sifarnici.add(QStringLiteral("Citanje kupaca"), 99, FavCitanjeKupaca);
    Rows artikli{r, Family::Fav, QStringLiteral("Artikli")};
    artikli.add(QStringLiteral("Brisanje Artikala od do"), 99, FavBrisanjeArtikalaOdDo);
    artikli.add(QStringLiteral("Brisanje baze atrikala"), 99, FavBrisanjeBazeArtikala);
    artikli.add(QStringLiteral(" Upis Artikla"), 100, FavUpisArtikla);
}

// The VNT family's menus, added after the FAV ones; many captions match the FAV items but are
// different entries with their own levels and procedures.
void vntMenus(Registry& r) {
    Rows sistem{r, Family::Vnt, QStringLiteral("Sistem")};
    sistem.add(QStringLiteral("Postavi IBSA broj"), 98, PostaviIbsaBroj);
    sistem.add(QStringLiteral("Ocitaj IBSA broj"), 98, OcitajIbsaBroj);
    sistem.add(QStringLiteral("Upisi korisnicku lozinku"), kOwnerPasswordLevel, UpisiKorisnickuLozinku);
    sistem.add(QStringLiteral("Ocitaj korisnicku lozinku"), kOwnerPasswordLevel, OcitajKorisnickuLozinku);
    sistem.add(QStringLiteral("Ocitavanje podataka o fiskalizaciji"), kNone, OcitavanjePodatakaOFiskalizaciji);
    sistem.add(QStringLiteral("Ocitavanje podataka o objektu firmi"), kNone, OcitavanjePodatakaOObjektu);
    sistem.add(QStringLiteral("Upis podataka o objektu firmi"), 98, UpisPodatakaOObjektu);
    sistem.add(QStringLiteral("Citanje poruka i reklamnih tekstova "), kNone, CitanjeReklamnihPoruka);
    sistem.add(QStringLiteral("Upis poruka i reklamnikh tekstova "), kNone, UpisReklamnihPoruka);
    sistem.add(QStringLiteral("Citanje podataka o servisu"), kNone, CitanjePodatakaOServisu);
    sistem.add(QStringLiteral("Upis podataka o servisu"), kNone, UpisPodatakaOServisu);
    // The only level 40 in the registry.
    sistem.add(QStringLiteral("Upis  da se stampa graficki logo ili ne"), 40, UpisStampeGrafickogLoga);
    sistem.add(QStringLiteral("Citanje da li da se graficki logo stampa"), kNone, CitanjeStampeGrafickogLoga);
    sistem.add(QStringLiteral("Citanje sistemskog sata i datuma"), kNone, CitanjeSistemskogSata);
    sistem.add(QStringLiteral("Upis sistemskog datuma i vremena u fiskalni uredjaj"), kNone, UpisSistemskogDatuma);
    sistem.add(QStringLiteral("Upis grafickog loga"), kNone, VntWriteLogo);
    sistem.add(QStringLiteral("Upis ostalih parametara u fiskalni uredjaj"), kNone, UpisOstalihParametara);
    Rows pomocne{r, Family::Vnt, QStringLiteral("Sistem/Pomocne funkcije")};
    pomocne.add(QStringLiteral("Citaj dijagnosticke informacije"), kNone, CitajDijagnostickeInformacije);
    pomocne.add(QStringLiteral("Citaj konstante"), kNone, CitajKonstante);
    pomocne.add(QStringLiteral("Citaj parametre"), 79, CitajParametre);
    pomocne.add(QStringLiteral("Stampaj dijagnosticke informacije"), kNone, StampajDijagnostickeInformacije);
    pomocne.add(QStringLiteral("Stampaj sistemske parametre"), kNone, StampajSistemskeParametre);
    pomocne.add(QStringLiteral("Broj slobodnih fiskalnih zapisa"), kNone, BrojSlobodnihFiskalnihZapisa);
    pomocne.add(QStringLiteral("Prikazi na displeju datum i vrijeme"), kNone, PrikaziDatumIVrijeme);
    pomocne.add(QStringLiteral("Podaci o posljednjem fiskalnom zapisu"), kNone, PosljednjiFiskalniZapis);

    Rows fiskalne{r, Family::Vnt, QStringLiteral("Fiskalne Funkcije")};
    fiskalne.add(QStringLiteral("CITANJE PROGRAM MEM."), kNone, CitanjeProgramMem);
    fiskalne.add(QStringLiteral("CITANJE FISKALNE MEM."), kNone, CitanjeFiskalneMem);
    // A third path level: these items sit at "Fiskalne Funkcije/CITANJE OPERATIVNE
    // MEM./<caption>".
    Rows operativne{r, Family::Vnt, QStringLiteral("Fiskalne Funkcije/CITANJE OPERATIVNE MEM.")};
    operativne.add(QStringLiteral("CITANJE BAZE ARTIKALA"), kNone, CitanjeBazeArtikala);
    operativne.add(QStringLiteral("CITANJE ODJELJENJA"), kNone, CitanjeOdjeljenja);
    operativne.add(QStringLiteral("CITANJE KASIRA"), kNone, CitanjeKasira);
    // The one item of this submenu that has a level; its siblings carry kNone.
    operativne.add(QStringLiteral("CITANJE KUPACA"), 98, CitanjeKupaca);

    Rows sifarnici{r, Family::Vnt, QStringLiteral("Sifarnici")};
    // Level 101, with three more of this menu below, sits above the 98 to 100 used elsewhere.
    sifarnici.add(QStringLiteral("Login IBSA"), 101, VntLoginIbsa);
    sifarnici.add(QStringLiteral("Citanje poreskih stopa"), 101, VntCitanjePoreskihStopa);
    sifarnici.add(QStringLiteral("Upis poreskih stopa"), 99, VntUpisPoreskihStopa);
    sifarnici.add(QStringLiteral("Ocitaj Artikle fiskalnog uredjaja"), 80, VntOcitajArtikl);
    sifarnici.add(QStringLiteral("Ocitavanje Artikala od nekog broja"), 101, VntOcitajArtikleOdBroja);
    sifarnici.add(QStringLiteral("Upis pojedine Sifre robe"), 79, VntUpisPojedineSifreRobe);
    sifarnici.add(QStringLiteral("Citanje operatera fiskalnog uredjaja"), 80, VntCitanjeOperatera);
    sifarnici.add(QStringLiteral("Upis operatera fiskalnog uredjaja"), 79, VntUpisOperatera);
    sifarnici.add(QStringLiteral("Promjena lozinke operatera"), 79, VntPromjenaLozinkeOperatera);
    sifarnici.add(QStringLiteral("Citanje grupa robe - odelenja"), 80, VntCitanjeGrupaRobe);
    sifarnici.add(QStringLiteral("Unos grupa roba - odjeljenja"), 80, VntUnosGrupaRoba);
    sifarnici.add(QStringLiteral("Citanje kupaca"), kNone, VntCitanjeKupaca);
    Rows artikli{r, Family::Vnt, QStringLiteral("Artikli")};
    artikli.add(QStringLiteral("Brisanje Artikala od do"), 100, VntBrisanjeArtikalaOdDo);
    artikli.add(QStringLiteral("Brisanje baze atrikala"), 99, VntBrisanjeBazeArtikala);
    artikli.add(QStringLiteral("Upis Artikla"), 100, VntUpisArtikla);
}

// Items shown whichever family is active, added with Family::Both.
void bothFamilies(Registry& r) {
    // The serial settings dialog is one item of its own in each main menu.
    r.append(Entry{Family::Both, QStringLiteral("Komunikacija"), kCommSettingsLevel, Komunikacija});
    // The logon items all carry kNone.
    Rows logovanje{r, Family::Both, QStringLiteral("Logovanje")};
    logovanje.add(QStringLiteral("Servisni pristup"), kNone, ServisniPristup);
    logovanje.add(QStringLiteral("Korisnicki pristup"), kNone, KorisnickiPristup);
    logovanje.add(QStringLiteral("Log Off"), kNone, LogOff);
}

// The buttons of the table tabs, all under Family::Both except one; the tab caption plays the
// menu's part in the path.
void tabButtons(Registry& r) {
    Rows objekat{r, Family::Both, QStringLiteral("Naziv Objekta")};
    objekat.add(QStringLiteral("Ocitaj Objekat"), 99, HeaderOcitajObjekat);
    objekat.add(QStringLiteral("Prepravi"), 98, HeaderPrepravi);
    objekat.add(QStringLiteral("Snimi u fajl"), 99, saveToFile(TextTable::Header));
    objekat.add(QStringLiteral("Obrisi sve"), 98, deleteAll(&Tables::f_objekat));

    Rows stope{r, Family::Both, QStringLiteral("Poreske Stope")};
    stope.add(QStringLiteral("Ocitaj stope"), 99, TaxRatesOcitajStope);
    stope.add(QStringLiteral("Prepravi"), 99, TaxRatesPrepravi);
    stope.add(QStringLiteral("Snimi u fajl"), 99, saveToFile(TextTable::TaxRates));
    stope.add(QStringLiteral("Obrisi sve"), 99, deleteAll(&Tables::f_por_stope));

    // The trailing space in "Oprerateri " is part of every path of this tab, and the VNT-only row
    // below uses the same text so its button lands on the same tab.
    Rows operateri{r, Family::Both, QStringLiteral("Oprerateri ")};
    operateri.add(QStringLiteral("Ocitaj kasu"), 99, OperatorsOcitajKasu);
    operateri.add(QStringLiteral("Prepravi Naziv"), 99, OperatorsPrepraviNaziv);
    operateri.add(QStringLiteral("Dodaj novog"), 99, OperatorsDodajNovog);
    // VNT 101 has no FAV counterpart: the button serves the VNT family only.
    Rows{r, Family::Vnt, QStringLiteral("Oprerateri ")}.add(QStringLiteral("Prepravi lozinku"), 99,
                                                            OperatorsPrepraviLozinku);
    // Appended after the VNT-only row, so "Prepravi lozinku" sits between "Dodaj novog" and "Snimi
    // u fajl" in registry order.
    operateri.add(QStringLiteral("Snimi u fajl"), 99, saveToFile(TextTable::Operators));
    operateri.add(QStringLiteral("Obrisi sve"), 99, deleteAll(&Tables::f_operateri));

    Rows kupci{r, Family::Both, QStringLiteral("VP Klijenti - Kupci")};
    kupci.add(QStringLiteral("Ocitaj od  do"), kNone, CustomersOcitajOdDo);
    kupci.add(QStringLiteral("Upisi sve"), kNone, CustomersUpisiSve);
    kupci.add(QStringLiteral("Dodaj novog"), 99, CustomersDodajNovog);
    kupci.add(QStringLiteral("Prepravi"), 99, CustomersPrepravi);
    kupci.add(QStringLiteral("Snimi u fajl"), 99, saveToFile(TextTable::Customers));
    kupci.add(QStringLiteral("Stampanje"), 100, PrintCustomerList);
    // The customers' "Obrisi sve" is the only one of the tabs' delete-all buttons with kNone; the
    // others use 98 or 99.
    kupci.add(QStringLiteral("Obrisi sve"), kNone, deleteAll(&Tables::f_kupci));

    Rows grupe{r, Family::Both, QStringLiteral("Grupe - Odjeljenja")};
    grupe.add(QStringLiteral("Ocitaj kasu"), 100, GroupsOcitajKasu);
    grupe.add(QStringLiteral("Upisi u kasu"), 99, GroupsUpisiUKasu);
    grupe.add(QStringLiteral("Prepravi"), kNone, GroupsPrepravi);
    grupe.add(QStringLiteral("Snimi u fajl"), 99, saveToFile(TextTable::Groups));
    grupe.add(QStringLiteral("Obrisi sve"), 99, deleteAll(&Tables::f_grupe_roba));

    Rows robe{r, Family::Both, QStringLiteral("Robe - Atrikli")};
    robe.add(QStringLiteral("Ocitaj robu od-do"), 100, ArticlesOcitajRobuOdDo);
    robe.add(QStringLiteral("Ocitaj sve"), 100, ArticlesOcitajSve);
    robe.add(QStringLiteral("Upisi Neupisano"), 100, ArticlesUpisiNeupisano);
    robe.add(QStringLiteral("Upisi robu od-do"), 100, ArticlesUpisiOdDo);
    robe.add(QStringLiteral("Upisi sve"), 99, ArticlesUpisiSve);
    robe.add(QStringLiteral("Dodaj novu"), 100, ArticlesDodajNovu);
    robe.add(QStringLiteral("Prepravi"), 100, ArticlesPrepravi);
    robe.add(QStringLiteral("Ukloni "), 99, ArticlesUkloni);
    robe.add(QStringLiteral("Ukloni od-do"), 100, ArticlesUkloniOdDo);
    // A procedure of its own, not deleteAll: it removes a range of article rows rather than every
    // row.
    robe.add(QStringLiteral("Obrisi od-do"), 100, deleteArticleRange);
    // The stop flag is all the button does; the long writes test it.
    robe.add(QStringLiteral("Prekid upisa"), kNone, [](App& app) {
        // Sets the flag and returns at once with Done, whatever a long write is doing at the
        // moment.
        app.s.AbortFlag = true;
        return Outcome::Done;
    });
    robe.add(QStringLiteral("Export PLU"), kNone, ExportPlu);
    robe.add(QStringLiteral("Import PLU"), 99, ImportPlu);
    robe.add(QStringLiteral("Import Baze"), kNone, ArticlesImportBaze);
    robe.add(QStringLiteral("Stampanje"), 100, PrintArticleList);
    robe.add(QStringLiteral("Obrisi sve"), 99, deleteAll(&Tables::f_roba));

    Rows nivelacija{r, Family::Both, QStringLiteral("Nivelacija")};
    nivelacija.add(QStringLiteral("Izvrsi Nivelaciju"), 100, IzvrsiNivelaciju);
    nivelacija.add(QStringLiteral("Ucitaj iz Excel-a"), kNone, LevelingExcelImport);
    nivelacija.add(QStringLiteral("Obrisi sve"), kNone, deleteAll(&Tables::f_nivelacija));

    Rows panel{r, Family::Both, QStringLiteral("Panel")};
    panel.add(QStringLiteral("Import "), 98, ImportAllTables);
    panel.add(QStringLiteral("Export"), 98, ExportAllTables);
    // One button that empties every table, beside the per-tab "Obrisi sve" buttons, which each
    // empty only their own table.
    panel.add(QStringLiteral("Isprazni tabele"), 98, emptyAllTables);
}

}  // namespace

// Returns the full registry by value; the order of the four calls is the order of the entries,
// which decides what findEntry returns when more than one entry shares a path.
Registry menuRegistry() {
    Registry r;
    favMenus(r);
    vntMenus(r);
    bothFamilies(r);
    tabButtons(r);
    return r;
}

// Scans every entry whose path equals the given one. The first that serves the device type is
// returned at once; otherwise the first matching entry of any family is returned, so the caller
// can get an entry that does not serve the device and must check it. For example, "Oprerateri
// /Prepravi lozinku" has only a Vnt entry; for device type 2 that entry is still returned as the
// fallback if it does not serve type 2.
const Entry* findEntry(const Registry& registry, const QString& path, int deviceType) {
    const Entry* other = nullptr;
    for (const Entry& e : registry) {
        if (e.path != path) continue;
        if (e.servesDeviceType(deviceType)) return &e;
        // Only the first non-serving match is kept; later ones of the same path never replace it.
        if (!other) other = &e;
    }
    // nullptr when no entry has this path; the fallback otherwise.
    return other;
}

}  // namespace kovra
