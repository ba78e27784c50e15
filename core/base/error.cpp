#include "base/error.h"

namespace tillmark {

void raiseDivisionByZero() {
    throw Error(QStringLiteral("Floating point division by zero"));
}

void raiseInvalidOperation() {
    throw Error(QStringLiteral("Invalid floating point operation"));
}

} // namespace tillmark
