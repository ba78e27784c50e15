/*
 * Keeps each wording in one function, so a raised Error and a result that only carries the message
 * read the same.
 */
#include "base/error.h"

namespace tillmark {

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

} // namespace tillmark
