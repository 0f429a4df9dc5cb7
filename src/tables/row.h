#pragma once
#include <QString>
#include <vector>

namespace kovra {

// One value of a row: Float and Integer columns use `num`, String columns `str`.
struct Cell {
    double num = 0.0;
    QString str;

    bool operator==(const Cell&) const = default;
};

using Row = std::vector<Cell>;

}  // namespace kovra
