// Helpers shared by the tests: fixture files in a temporary program directory.
#pragma once

#include <QByteArray>
#include <QString>

namespace tillmark::test {

/** Writes bytes to a file, creating its folder; fails the test setup loudly when it cannot. */
void writeFile(const QString& path, const QByteArray& bytes);
/** The whole content of a file, or an empty array when it cannot be read. */
QByteArray readFile(const QString& path);
/** Windows-1251 bytes of a UTF-8 text written in the test's source. */
QByteArray cp1251(const QString& text);

} // namespace tillmark::test
