#pragma once
// The VNT "Sistem" menu and its "Pomocne funkcije" submenu: identification
// number, fiscalization data, header, advertising and service lines, logo
// printing, system parameters, date and time, diagnostics; and the two header
// procedures of the header tab.
//
// The procedures do not test `CmdDone` between their requests: a request that
// failed has left its report in Memo2 and the next step runs all the same.
// A single-request item ends Done when its answer came (CmdDone), Failed
// otherwise, so that a script sees a silent device.
#include <QString>
#include <QStringList>

#include "shell/registry.h"

namespace kovra {

struct App;

// The IBSA number proposed while none is stored (or sixteen zeros are): a
// placeholder a technician replaces with his own. Sixteen figures, so that a
// device that demands the full length still takes a logon with it.
inline constexpr char kDefaultIbsa[] = "1000000000000001";

// The number "Postavi IBSA broj" proposes and "Ocitaj IBSA broj" shows: the
// stored one, or kDefaultIbsa. A damaged store is named in a message box and
// counts as none.
QString proposedIbsa(App& app);

// "Postavi IBSA broj", "Ocitaj IBSA broj".
Outcome PostaviIbsaBroj(App& app);
Outcome OcitajIbsaBroj(App& app);

// "Ocitavanje podataka o fiskalizaciji": 90, a 500 ms pause, 99.
Outcome OcitavanjePodatakaOFiskalizaciji(App& app);

// The text-line dialogs (TF_Unos_NazivObjekta).
Outcome OcitavanjePodatakaOObjektu(App& app);  // lines 40-45, shown
Outcome UpisPodatakaOObjektu(App& app);        // lines 40-45, edited and written
Outcome CitanjeReklamnihPoruka(App& app);      // lines 46-47, shown
Outcome UpisReklamnihPoruka(App& app);         // lines 46-47, edited and written
Outcome CitanjePodatakaOServisu(App& app);     // lines 600-606, shown
Outcome UpisPodatakaOServisu(App& app);        // lines 600-606, edited and written

// Logo printing: parameter 27 is the number of logo lines printed, 0 = none.
Outcome UpisStampeGrafickogLoga(App& app);
Outcome CitanjeStampeGrafickogLoga(App& app);

// Date and time.
Outcome CitanjeSistemskogSata(App& app);
Outcome UpisSistemskogDatuma(App& app);
// The text VNT 61 carries for a typed "DD-MM-YYYY HH:nn:ss"
// ("05-06-2024 07:08:09" -> "05-06-24 07:08:09"); empty when the typed text
// is no valid date and time of the years 2000 to 2099, the only ones the
// device's two-figure year can hold.
QString vntDateTimeText(const QString& typed);

// System parameters.
Outcome UpisOstalihParametara(App& app);
Outcome CitajParametre(App& app);

// "Pomocne funkcije": one request each.
Outcome CitajDijagnostickeInformacije(App& app);   // 90
Outcome CitajKonstante(App& app);                  // 128
Outcome StampajDijagnostickeInformacije(App& app); // 71
Outcome StampajSistemskeParametre(App& app);       // 166
Outcome BrojSlobodnihFiskalnihZapisa(App& app);    // 68
Outcome PrikaziDatumIVrijeme(App& app);            // 63
Outcome PosljednjiFiskalniZapis(App& app);         // 64

// The header tab's two procedures: the header read into f_objekat (row 1 of
// the header table's register number), and the header edit, which reads
// lines 40-44, shows them and writes them back. The tab buttons add their own
// steps around these.
Outcome VntHeaderReadIntoTable(App& app);
Outcome VntHeaderEdit(App& app);

// Reads text lines `first`..`last` with VNT 149 option R; `pauseBefore`
// is the plain pause before each read but the first (0: none). A line that
// did not arrive is empty.
QStringList readTextLines(App& app, int first, int last, int pauseBefore);

}  // namespace kovra
