#pragma once
#include <QList>
#include <QStringList>

#include "import/source_reader.h"

namespace kovra::test {

// Every row a reader gives, in order, for comparing whole.
inline QList<QStringList> allRows(SourceReader& reader) {
    QList<QStringList> rows;
    QStringList values;
    while (reader.next(values)) rows << values;
    return rows;
}

}  // namespace kovra::test
