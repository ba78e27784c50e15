#include "base/programfolder.h"

#include "base/systemerror.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace tillmark {

ExecutableFolder executableFolderOf(const QByteArray& exePath) {
    ExecutableFolder folder;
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
    static const ExecutableFolder folder = [] {
        char buffer[PATH_MAX + 1];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
        if (n <= 0) {
            ExecutableFolder none;
            none.error = QStringLiteral("Не удалось определить папку программы: %1.")
                             .arg(systemReason(n < 0 ? errno : ENOENT));
            return none;
        }
        return executableFolderOf(QByteArray(buffer, n));
    }();
    return folder;
}

} // namespace tillmark
