// SPDX-License-Identifier: GPL-3.0-or-later
// The folder of the running executable, as the system names it, and the folders the program's
// files live in, decided from it once at start-up.
#pragma once

#include <QString>

namespace tillmark {

/** The executable's folder, found from /proc/self/exe as the bytes the system gives. */
struct ExecutableFolder {
    /** A path that every file function of the program can open: the folder's own name when it
     *  reads as text in the file names' encoding, otherwise "/proc/self/fd/<n>" of the folder
     *  held open for the whole run, so that a name that is no valid text (bytes that are not
     *  UTF-8) still reaches every file in it. Empty when `error` is set. */
    QString path;
    /** The folder as a text to show (undecodable bytes shown as replacement characters). */
    QString shown;
    /** Why there is no usable folder (Russian): it cannot be found, or it is empty or not an
     *  absolute path; empty when there is one. */
    QString error;
};

/** The executable's folder; worked out once, the same for every call. */
const ExecutableFolder& executableFolder();

/** The folder of the executable named by `exePath` (the bytes of an absolute path), as
 *  executableFolder() gives it. */
ExecutableFolder executableFolderOf(const QByteArray& exePath);

/** Where the program's files live for the whole run. */
struct ProgramFolders {
    /** Where "Prices.old" and the folder "notes" are read and written, and where the lock
     *  and the warnings about a folder that cannot be written look. */
    QString files;
    /** Where "Data.kvt" is read from. */
    QString catalogue;
    /** Where "Beep.wav" is read from. */
    QString sound;
    /** The program's data folder: the shipped catalogue, sound, starter price file and icons. */
    QString data;

    ProgramFolders() = default;
    /** Every file in one folder: the program's folder beside the executable. Not explicit, so
     *  that a folder stands for the folders wherever they are asked for. */
    ProgramFolders(const QString& dir) : files(dir), catalogue(dir), sound(dir), data(dir) {}
};

/** The one decision of where the files live, made once at start-up; everything else asks the
 *  folders it gives.
 *
 *  The program's data folder is `exeDir` when it holds "Data.kvt", else `builtInDataDir` (the
 *  system install's, such as /usr/share/tillmark). When `exeDir` holds "Data.kvt" and this user
 *  may write it (faccessat with AT_EACCESS), every file lives there, as in the portable
 *  archive, and nothing else is touched. Otherwise the player's folder is
 *  `xdgDataHome`/tillmark (`home`/.local/share/tillmark when `xdgDataHome` is empty or not a
 *  full path): made for this user alone when missing, with the starter "Prices.old" copied in
 *  from the data folder when it holds none. It holds "Prices.old" and "notes"; "Data.kvt" and
 *  "Beep.wav" are read from it when the player put their own there, otherwise from the data
 *  folder. A player's folder that cannot be made or seeded leaves the files in the data folder,
 *  where the start says that they cannot be written. */
ProgramFolders decideProgramFolders(const QString& exeDir, const QString& builtInDataDir,
                                    const QString& xdgDataHome, const QString& home);

} // namespace tillmark
