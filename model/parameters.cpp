/*
 * Supplies the built-in coefficient tables of PR007 and PR008, each made of one A row and one B
 * row repeated for all three ranges.
 */
#include "model/parameters.hpp"

namespace model {

namespace {

CoefficientTable tableWithRows(const std::array<float, 6>& a, const std::array<float, 6>& b) {
    CoefficientTable table;
    // With equal rows and C at zero, the default range limits do not change the result.
    for (int range = 0; range < 3; ++range) {
        table.a[range] = a;
        table.b[range] = b;
        table.c[range] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    return table;
}

}  // namespace

CoefficientTable defaultSigmaYTable() {
    return tableWithRows({0.40f, 0.36f, 0.34f, 0.32f, 0.31f, 0.31f},
                         {0.91f, 0.86f, 0.82f, 0.78f, 0.71f, 0.71f});
}

CoefficientTable defaultSigmaZTable() {
    return tableWithRows({0.40f, 0.33f, 0.28f, 0.22f, 0.06f, 0.06f},
                         {0.91f, 0.86f, 0.82f, 0.78f, 0.71f, 0.71f});
}

}  // namespace model
