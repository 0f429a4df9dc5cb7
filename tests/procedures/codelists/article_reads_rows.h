#pragma once
// The article table as the read tests compare it: every row of the view, one
// line each, in article-number order, so a test states the whole table.
#include <QStringList>
#include <vector>

#include "tables/columns.h"
#include "tables/store_row.h"
#include "tables/table.h"
#include "tables/tables.h"

namespace kovra::test {

// Expected texts as a case table writes them.
using Texts = std::vector<const char*>;
inline QStringList texts(const Texts& list) {
    QStringList out;
    for (const char* t : list) out << QString::fromUtf8(t);
    return out;
}

// "number name group tax price nw"
inline QStringList articleLines(Table& t) {
    QStringList out;
    if (!t.active()) return out;
    for (int i = 0; i < t.recordCount(); ++i) {
        t.moveTo(i);
        out << QStringList{t.asString(f_roba::F_SIFRA_ROBE), t.asString(f_roba::F_NAZIV_ROBE),
                           t.asString(f_roba::F_SIFRA_GRUPA), t.asString(f_roba::F_SIFRA_POR_STOPE),
                           t.asString(f_roba::F_CIJENA_ROBE), t.asString(f_roba::F_NW)}
                   .join(u' ');
    }
    return out;
}

// A local row of register 1, stored as the user's own (confirmed when nw 0).
inline void putArticle(Tables& db, int number, const QString& name, int group, int tax, double price, int nw = 0) {
    storeRow(db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, number, [&](Table& t) {
        t.setString(f_roba::F_NAZIV_ROBE, name);
        t.setFloat(f_roba::F_SIFRA_GRUPA, group);
        t.setFloat(f_roba::F_SIFRA_POR_STOPE, tax);
        t.setFloat(f_roba::F_CIJENA_ROBE, price);
        t.setInteger(f_roba::F_NW, nw);
    });
    db.f_roba.mergeChangeLog();
}

}  // namespace kovra::test
