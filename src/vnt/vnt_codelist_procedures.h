#pragma once
// The procedures behind the VNT menus "Sifarnici" and "Artikli": single reads
// and writes of tax rates, articles, operators, departments and customers,
// the operator password change, the IBSA logon and the deletion of articles
// in the device. They take their input from the entry forms and input
// dialogs, send the VNT requests and leave reporting and storing to the
// answer parsers. Their rows' rights levels are checked by the registry.
//
// The operations the code-list tabs share with them are exposed below the
// procedures.
#include "shell/entry_checks.h"
#include "shell/registry.h"
#include "tables/article_confirmation.h"

namespace kovra {

struct App;

// "Sifarnici"
Outcome VntLoginIbsa(App& app);                    // 163 with the stored IBSA
Outcome VntCitanjePoreskihStopa(App& app);         // 97
Outcome VntUpisPoreskihStopa(App& app);            // 97, form, 96, 97; also the tax tab's "Prepravi"
Outcome VntOcitajArtikl(App& app);                 // one article
Outcome VntOcitajArtikleOdBroja(App& app);         // a range of articles
Outcome VntUpisPojedineSifreRobe(App& app);        // one article, with range checks
Outcome VntCitanjeOperatera(App& app);             // one operator, 1 to 18
Outcome VntUpisOperatera(App& app);                // one operator
Outcome VntPromjenaLozinkeOperatera(App& app);     // three questions, then 101
Outcome VntCitanjeGrupaRobe(App& app);             // departments 1 to 50
Outcome VntUnosGrupaRoba(App& app);                // edit and write departments 1 to 50
Outcome VntCitanjeKupaca(App& app);                // one customer by IBK

// "Artikli"
Outcome VntBrisanjeArtikalaOdDo(App& app);  // a range of articles
Outcome VntBrisanjeBazeArtikala(App& app);  // all 7100, stoppable
Outcome VntUpisArtikla(App& app);           // one article

// The number of article places of the device.
inline constexpr int kVntArticlePlaces = 7100;

// What follows the write request of one article before its read-back. Each
// kind of write has its own: the menu's writes wait 100 ms with the window
// working, the tab's buttons pause as the device needs after their kind of
// write (none in the runs over the whole list, where the read-back itself
// gives the device its time).
struct VntArticleFollowUp {
    int waitMs = 100;              // 0: the read-back follows at once
    bool processMessages = true;   // a Delay; else a plain pause
    // A write the device did not acknowledge is not read back: it cannot be
    // confirmed whatever the device holds, and the run saves an exchange.
    bool readBackOnlyWhenAcknowledged = false;
};

// Writes one article as the user typed it (107 P), reads it back (107 R)
// and confirms it by what the device holds (confirmArticleWrite). True when
// confirmed. An article whose tax-rate index has no tax letter is not sent
// and is not confirmed.
bool writeVntArticle(App& app, const ArticleValues& typed, const VntArticleFollowUp& followUp = {});

// The article as the device can hold it after a write of `typed`: the name
// cut to 18 and converted as it travels, the bar code stripped as it
// travels, the group modulo 100, the price to the cent.
ArticleValues vntArticleAsHeld(const App& app, const ArticleValues& typed);

// Deletes article `number` in the device (107 D), waits `pauseMs` without
// processing messages and reads the slot back (107 R).
void deleteVntArticle(App& app, int number, int pauseMs);

// Writes one operator's number, password and name (102).
void writeVntOperator(App& app, const OperatorEntry& entry);

}  // namespace kovra
