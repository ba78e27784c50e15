// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/error.h"

#include <cmath>

namespace tillmark {

// Keeps the two arithmetic error texts apart from the throws that use them, so a carried message
// and a raised one read the same.
QString divisionByZeroMessage() {
    return QStringLiteral("Floating point division by zero");
}

QString invalidOperationMessage() {
    return QStringLiteral("Invalid floating point operation");
}

void raiseDivisionByZero() {
    throw Error(divisionByZeroMessage());
}

void raiseInvalidOperation() {
    throw Error(invalidOperationMessage());
}

long double checkedDivide(long double numerator, long double denominator) {
    // -0.0 equals 0 here, so 1 / -0.0 raises too.
    if (denominator == 0) {
        if (numerator == 0 || std::isnan(numerator))
            raiseInvalidOperation();
        raiseDivisionByZero();
    }
    return numerator / denominator;
}

} // namespace tillmark
