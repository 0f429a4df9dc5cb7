#pragma once
#include <QList>
#include <QString>

#include "tables/row.h"
#include "tables/table_def.h"

namespace kovra {

// The filter expressions the procedures set on a table view, and nothing
// more: conditions joined by "and", each either
//   FIELD = 'value'     (or FIELD = number)  equality, numeric on number columns
//   FIELD Like 'text%'  text match, "%" any run of characters, "_" one character
// Field names and keywords are matched without regard to case, as in
// "F_ID_KASE='1'", "F_NW=1 and F_ID_KASE='2'", "f_bar_code Like '38%'",
// "F_RBR='5'". Anything else is an error with a clear text.
class Filter {
public:
    Filter() = default;
    // Throws kovra::Error naming the expression and what is wrong with it.
    static Filter parse(const QString& text, const TableDef& def);

    bool isEmpty() const { return conditions_.isEmpty(); }
    bool matches(const Row& row) const;

private:
    struct Condition {
        int field = -1;
        bool like = false;
        bool numeric = false;
        double number = 0.0;
        QString text;
    };
    QList<Condition> conditions_;
};

// SQL-style wildcard match: "%" any run, "_" one character; case-sensitive.
bool likeMatch(const QString& text, const QString& pattern);

}  // namespace kovra
