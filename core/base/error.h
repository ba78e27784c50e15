// SPDX-License-Identifier: GPL-3.0-or-later
// The one error type of the core: a user-visible message, raised where an operation cannot go on.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace tillmark {

/** An error the user can cause (a bad file, a bad typed value, a failed write).
 *  message() is the exact text the program shows in its error box. */
class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

/** The messages of the arithmetic errors, for results that carry an error instead of raising. */
QString divisionByZeroMessage();
QString invalidOperationMessage();

/** The arithmetic errors, raised before the operation would give an infinity or a NaN. */
[[noreturn]] void raiseDivisionByZero();
[[noreturn]] void raiseInvalidOperation();

/** numerator / denominator in extended precision; a zero denominator raises the invalid
 *  operation for 0 / 0 (or NaN / 0) and the division by zero otherwise, as x87 would trap. */
long double checkedDivide(long double numerator, long double denominator);

} // namespace tillmark
