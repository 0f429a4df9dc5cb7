#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace kovra {

struct App;

// One article as a write sends it or a read-back finds it.
struct ArticleValues {
    int number = 0;
    QString name;
    QString barCode;
    int group = 0;
    int taxIndex = 0;
    double price = 0.0;
};

// How one article write went, as the family's write step saw it.
struct ArticleWriteOutcome {
    // The device acknowledged the write itself (VNT: the short answer said
    // executed; FAV: the write's answer arrived and passed its checks).
    bool acknowledged = false;
    // What the read-back found under the article's number; none when the
    // read-back brought no article.
    std::optional<ArticleValues> held;
};

// The fields in which `held` differs from `written`, one text each, naming
// the device's value and the written one ("cijena 1.20 (upisano 1.35)").
// `written` is what was sent as the device can hold it (the name cut and
// converted as it travelled, the price to the cent, the group as it
// travelled); prices compare to the cent.
QStringList articleDifferences(const ArticleValues& written, const ArticleValues& held);

// An article write counts as done only when the device acknowledged it and
// then reads back what was written. A write that was lost, refused or
// unanswered must not leave the device's old values in the local row marked
// as confirmed: the user's change would be gone and reported done.
//
// Returns true when confirmed; the read-back has then stored the device's
// values with F_NW = 0. Otherwise the row (FID_ROBA, typed.number) of f_roba
// gets the values the user typed with F_NW = 1, the memo shows
// "Ne može se upisati artikl broj=N  name" and, when the device holds other
// values, one more line naming each differing field. Works with the tables
// closed too (nothing is stored then).
bool confirmArticleWrite(App& app, const ArticleValues& typed, const ArticleValues& written,
                         const ArticleWriteOutcome& outcome);

}  // namespace kovra
