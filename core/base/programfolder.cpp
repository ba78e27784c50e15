// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/programfolder.h"

#include "base/error.h"
#include "base/systemerror.h"
#include "base/textfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tillmark {

// Works out which folder holds the executable and which folders the program's files are read from
// and written to. executableFolder() reads the /proc/self/exe link once and hands its bytes to
// executableFolderOf(), which gives a path or an error text. decideProgramFolders() calls neither:
// it takes its folders as arguments, probes the disk, and may create the user's folder and copy a
// starter price file into it.
ExecutableFolder executableFolderOf(const QByteArray& exePath) {
    ExecutableFolder folder;
    // The bytes of "/opt/app/tillmark" give "/opt/app", those of "/tillmark" give "/", and a name
    // without a slash gives nothing, which the check below refuses.
    const qsizetype slash = exePath.lastIndexOf('/');
    const QByteArray bytes = slash < 0    ? QByteArray()
                             : slash == 0 ? QByteArray("/")
                                          : exePath.left(slash);
    folder.shown = QFile::decodeName(bytes);
    if (bytes.isEmpty() || !bytes.startsWith('/')) {
        folder.error = QStringLiteral("Папка программы \"%1\" не является полным путём; программа "
                                      "не знает, где лежат её файлы, и не запускается.")
                           .arg(folder.shown);
        return folder;
    }
    // Some names do not survive decoding and encoding again; used as text, they would no longer
    // lead to this folder.
    if (QFile::encodeName(folder.shown) == bytes) {
        folder.path = folder.shown;
        return folder;
    }
    // Held open for the run: its descriptor's name in /proc stands for the folder's bytes.
    const int fd = ::open(bytes.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        folder.error = QStringLiteral("Не удалось открыть папку программы \"%1\": %2.")
                           .arg(folder.shown, systemReason(errno));
        return folder;
    }
    folder.path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    return folder;
}

const ExecutableFolder& executableFolder() {
    // One evaluation also means that at most one folder descriptor stays open through this
    // function.
    static const ExecutableFolder folder = [] {
        char buffer[PATH_MAX + 1];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
        if (n <= 0) {
            ExecutableFolder none;
            none.error = QStringLiteral("Не удалось определить папку программы: %1.")
                             .arg(systemReason(n < 0 ? errno : ENOENT));
            return none;
        }
        // readlink() writes no terminating zero, so the length goes with the buffer.
        return executableFolderOf(QByteArray(buffer, n));
    }();
    return folder;
}

namespace {

// The entry itself is looked up, so a link to nowhere counts as present; a lookup that fails for
// whatever reason counts as absent.
bool exists(const QString& folder, const char* name) {
    struct stat st {};
    return ::fstatat(AT_FDCWD,
                     QFile::encodeName(QDir(folder).filePath(QLatin1String(name))).constData(), &st,
                     AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

ProgramFolders decideProgramFolders(const QString& exeDir, const QString& builtInDataDir,
                                    const QString& xdgDataHome, const QString& home) {
    const bool holdsCatalogue = exists(exeDir, "Data.kvt");
    if (holdsCatalogue &&
        ::faccessat(AT_FDCWD, QFile::encodeName(exeDir).constData(), W_OK, AT_EACCESS) == 0)
        return ProgramFolders(exeDir);
    ProgramFolders folders(holdsCatalogue ? exeDir : builtInDataDir);
    const QString dataHome = !xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome)
                                 ? xdgDataHome
                                 : QDir(home).filePath(QStringLiteral(".local/share"));
    const QString own = QDir(dataHome).filePath(QStringLiteral("tillmark"));
    try {
        makeFolders(own);
        if (!exists(own, "Prices.old")) {
            const auto starter =
                readFileBytes(QDir(folders.data).filePath(QStringLiteral("Prices.old")));
            if (starter)
                writeFileBytes(QDir(own).filePath(QStringLiteral("Prices.old")), *starter);
        }
    } catch (const Error&) {
        // Nowhere to write: the start warns about the data folder, the close offers a copy.
        return folders;
    }
    // Set only once the folder is made and seeded, so that an Error above leaves all four fields
    // at the data folder.
    folders.files = own;
    if (exists(own, "Data.kvt"))
        folders.catalogue = own;
    if (exists(own, "Beep.wav"))
        folders.sound = own;
    return folders;
}

} // namespace tillmark
