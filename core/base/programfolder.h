// The folder of the running executable, as the system names it.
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

} // namespace tillmark
