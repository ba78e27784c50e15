// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251 text files with CR LF line ends, read and written whole.
#pragma once

#include "base/uniquefd.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace tillmark {

/** Windows-1251 bytes to text; the byte 0x98, which the code page leaves undefined, becomes
 *  U+0098 (and U+0098 becomes 0x98 again), as on Windows. A seam for tests, fuzzers and
 *  benchmarks, which decode bytes they hold: the program decodes as it reads (TextFolder,
 *  Cp1251Lines). */
QString decodeCp1251(const QByteArray& bytes);
/** Text to Windows-1251 bytes; a character the code page cannot hold is written as "?". */
QByteArray encodeCp1251(const QString& text);

/** Splits text into lines at CR LF, lone CR or lone LF. A line end after the last line adds no
 *  empty line; an empty text has no lines. */
QStringList splitLines(const QString& text);

/** How much of a file the program reads at most. */
struct ReadLimits {
    /** Bytes of the whole file. */
    qint64 maxBytes = qint64{256} << 20;
    /** Bytes of one line, its line end not counted; 0: no bound. */
    qint64 maxLineBytes = 0;
};

/** Reads a whole file's Windows-1251 bytes. Only a regular file is read (a symbolic link to one
 *  is fine): any other kind of file (a FIFO, a device, a folder) counts as one that cannot be
 *  opened, so nothing blocks or streams without end. Returns nothing, with the reason (Russian)
 *  in errorText, when it cannot be opened or read. Raises Error, before the file is read whole,
 *  when it is larger than limits.maxBytes or has a line longer than limits.maxLineBytes. */
std::optional<QByteArray> readFileBytes(const QString& path, const ReadLimits& limits = {},
                                        QString* errorText = nullptr);

/** Opens a file of the program's with open(2) `flags` (O_CLOEXEC added). In a folder that others
 *  may write, the file and a link standing under its name must belong to this user: the link is
 *  read through a descriptor of its own, never looked up again by its name, and the file is
 *  checked by the descriptor opened. Raises Error ("Файл … принадлежит другому пользователю …")
 *  otherwise. Returns the descriptor, which the caller closes, or -1 with errno. */
int openOwnFile(const QString& path, int flags);

/** The lines of Windows-1251 bytes, split as splitLines() splits their text, each decoded when
 *  asked for into a buffer that the next line reuses: a long file is never held as text. The
 *  bytes must outlive this. */
class Cp1251Lines {
public:
    explicit Cp1251Lines(QByteArrayView bytes);
    /** How many lines there are in all. */
    qsizetype count() const;
    /** The next line, valid until the next call; nothing after the last. */
    std::optional<QStringView> next();

private:
    // The end of the line that starts at `start`, and where the next one starts.
    std::pair<qsizetype, qsizetype> lineAt(qsizetype start) const;

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    QString m_line;
};

/** A folder held open while many of its files are read: each is then opened by its name alone,
 *  without the whole path being looked up again. Names are the bytes the folder gives, whatever
 *  their encoding, so that every file listed can be opened and deleted by its name. */
class TextFolder {
public:
    /** A folder that cannot be opened (it may not exist) lists nothing and reads nothing;
     *  forEachName() says why. Opened as openOwnFile() opens: a folder or link of another user
     *  where others may write raises Error. The files in it are read the same way. */
    explicit TextFolder(const QString& path);
    TextFolder(const TextFolder&) = delete;
    TextFolder& operator=(const TextFolder&) = delete;

    /** The path of the file `name` in the folder, as messages name it. */
    QString filePath(const QByteArray& name) const;
    /** Gives `take` the name of everything in the folder but folders and links to folders, as
     *  the folder lists it. Returns 0, or the errno of a listing that could not be made or
     *  broke off (a folder that is not open gives the errno of opening it). */
    int forEachName(const std::function<void(const QByteArray&)>& take) const;
    /** The names that end in `suffix` (letter case ignored), sorted by their text
     *  (QFile::decodeName, by UTF-16 code units), names of one text by their bytes. Nothing
     *  when the folder cannot be listed, with forEachName's errno in `error`. */
    QList<QByteArray> namesEndingIn(QLatin1String suffix, int* error = nullptr) const;
    /** The text of the file `name` in the folder, read as readFileBytes reads and decoded, and
     *  its lines (see splitLines). */
    std::optional<QString> readTextFile(const QByteArray& name, const ReadLimits& limits = {},
                                        QString* errorText = nullptr) const;
    std::optional<QStringList> readLines(const QByteArray& name, const ReadLimits& limits = {},
                                         QString* errorText = nullptr) const;
    /** Whether `name` is a regular file (or a link to one) that holds exactly `bytes`. */
    bool holds(const QByteArray& name, const QByteArray& bytes) const;
    /** writeFileBytes of the file `name` in the folder, opened as it was when this was made. */
    void write(const QByteArray& name, const QByteArray& bytes) const;
    /** Deletes `name` when it is no folder; false when it could not be deleted. */
    bool remove(const QByteArray& name) const;

private:
    QString m_path;
    UniqueFd m_fd;
    int m_openError = 0;
};

/** Whether the file is a regular file (or a link to one) that holds exactly `bytes`; read as
 *  openOwnFile() opens. */
bool fileHolds(const QString& path, const QByteArray& bytes);

/** Replaces the file whole through a temporary file beside it ("<name>." and six letters, as
 *  Qt's save files are named), which becomes the file only when every write, the flush to the
 *  disk and the rename succeeded: otherwise the old file stays byte for byte and Error is
 *  raised with the file and the system's reason (Russian). A new file is made for this user
 *  alone (0600); one replaced keeps its mode. A link of the user's under the name is followed,
 *  as far as eight deep; in a folder others may write, a link or file of another user there
 *  raises Error and nothing is written. */
void writeTextFile(const QString& path, const QString& text);
/** writeTextFile of bytes already in the file's code page. */
void writeFileBytes(const QString& path, const QByteArray& bytes);
/** Creates a folder and the folders above it that are missing, each for this user alone (0700).
 *  Raises Error with the folder
 *  and the system's reason (Russian) when one cannot be made. */
void makeFolders(const QString& path);

/** What a save cut short (a kill between the temporary file and the rename) leaves beside the
 *  file it replaced: that file's name, "." and six ASCII letters, as writeFileBytes and Qt's
 *  save files name their temporary files. Gives the name of the file saved, or nothing for any
 *  other name. */
std::optional<QByteArray> fileOfASaveLeftover(const QByteArray& name);
/** Deletes from `folder` what saves cut short left of the files whose names `isSaved` accepts
 *  (see fileOfASaveLeftover); folders of such names and failures are passed over. */
void removeSaveLeftovers(const QString& folder,
                         const std::function<bool(const QByteArray& savedName)>& isSaved);

/** Writes each line followed by CR LF (see writeTextFile). */
void writeLines(const QString& path, const QStringList& lines);

} // namespace tillmark
