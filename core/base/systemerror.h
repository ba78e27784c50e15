// SPDX-License-Identifier: GPL-3.0-or-later
// Russian texts for the system's reasons of a failed file operation, and the program's own
// input/output messages built from them.
#pragma once

#include <QString>

namespace tillmark {

/** The reason for an errno value, in Russian ("нет места на устройстве"). The C library's own
 *  texts follow the C locale, which is English, so the program keeps its own table; an errno it
 *  does not know is named by its number. */
QString systemReason(int errorNumber);

/** A path as messages show it: with the system's separators, and a folder reached through a
 *  descriptor of its own ("/proc/self/fd/<n>", see executableFolder) named by its own name. */
QString shownPath(const QString& path);

/** "Не удалось создать файл "…": <reason>." and its kin; the path is shown with the system's
 *  separators. */
QString cannotCreateMessage(const QString& path, int errorNumber);
QString cannotWriteMessage(const QString& path, int errorNumber);
QString cannotCreateFolderMessage(const QString& path, int errorNumber);
/** A folder the program keeps its files in cannot be written. */
QString folderNotWritableMessage(const QString& path, int errorNumber);
/** A file of the program's (or a link in its place) that belongs to another user, in a folder
 *  others may write: the program neither reads it nor writes over it. */
QString foreignFileMessage(const QString& path);
/** The reason for a name that points at something other than a regular file (a folder, a
 *  FIFO, a device), which the program never reads. */
QString notRegularFileReason();
/** A file larger than the program reads: its size and the bound, in bytes. */
QString fileTooLargeMessage(const QString& path, qint64 size, qint64 limit);
/** A file with a line longer than the program reads: the file's size and the line bound. */
QString lineTooLongMessage(const QString& path, qint64 size, qint64 limit);

} // namespace tillmark
