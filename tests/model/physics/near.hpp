// Comparison of a computed value with a reference within a relative
// tolerance.
#pragma once

#include <cmath>

#include <gtest/gtest.h>

namespace model::test {

inline ::testing::AssertionResult relativelyNear(const char* actualText, const char* expectedText,
                                                 const char*, double actual, double expected,
                                                 double tolerance) {
    const double allowed = std::fabs(expected) * tolerance;
    if (std::fabs(actual - expected) <= allowed) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actualText << " = " << actual << " differs from " << expectedText << " = "
           << expected << " by more than " << tolerance << " relative";
}

}  // namespace model::test

// Relative tolerance; 2e-6 leaves room for 32-bit rounding of a chain of
// operations and still tells apart constants such as 0.33333 and 0.3333.
#define EXPECT_REL_NEAR(actual, expected, tolerance) \
    EXPECT_PRED_FORMAT3(::model::test::relativelyNear, actual, expected, tolerance)
