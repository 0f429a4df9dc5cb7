#pragma once
#include <QString>
#include <cmath>
#include <vector>

namespace kovra {

// One value of a row: Float and Integer columns use `num`, String columns `str`.
struct Cell {
    double num = 0.0;
    QString str;

    bool operator==(const Cell&) const = default;
};

using Row = std::vector<Cell>;

// A number as a 32-bit integer without undefined behaviour: NaN reads as 0,
// anything outside the range as its nearest end. Integer columns only ever
// hold whole numbers in range, but a cast of anything else would be undefined.
inline int clampedInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v <= -2147483648.0) return -2147483647 - 1;
    if (v >= 2147483647.0) return 2147483647;
    return int(v);
}

}  // namespace kovra
