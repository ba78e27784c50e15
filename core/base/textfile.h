// Windows-1251 text files with CR LF line ends, read and written whole.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tillmark {

/** Windows-1251 bytes to text; the byte 0x98, which the code page leaves undefined, becomes
 *  U+0098 (and U+0098 becomes 0x98 again), as on Windows. */
QString decodeCp1251(const QByteArray& bytes);
/** Text to Windows-1251 bytes; a character the code page cannot hold is written as "?". */
QByteArray encodeCp1251(const QString& text);

/** Splits text into lines at CR LF, lone CR or lone LF. A line end after the last line adds no
 *  empty line; an empty text has no lines. */
QStringList splitLines(const QString& text);

/** Reads a whole Windows-1251 file. Returns nothing when it cannot be opened or read. */
std::optional<QString> readTextFile(const QString& path, QString* errorText = nullptr);
/** The file's lines (see splitLines). Returns nothing when it cannot be opened or read. */
std::optional<QStringList> readLines(const QString& path, QString* errorText = nullptr);

/** Replaces the file whole through a temporary file, so a failed write leaves the old file
 *  intact. Raises Error with the system's reason when it cannot be written. */
void writeTextFile(const QString& path, const QString& text);
/** Writes each line followed by CR LF (see writeTextFile). */
void writeLines(const QString& path, const QStringList& lines);

/** Test seam: while set, a write to a path for which the predicate holds fails half-way, as a
 *  full disk would. Pass an empty function to clear it. */
void setWriteFaultForTesting(std::function<bool(const QString& path)> predicate);

} // namespace tillmark
