// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/systemerror.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <unistd.h>

namespace tillmark {

// Turns errno values and paths into the Russian sentences shown to the user. Each message that
// names a file or folder passes its path through shownPath(), and those for failed calls end with
// the text of systemReason(). The reasons are phrases without a capital or a full stop, because
// the messages supply the sentence around them. Nothing here reads errno for its reason: the
// caller passes the number in.
QString systemReason(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("нет места на устройстве");
    case EDQUOT:
        return QStringLiteral("превышена дисковая квота");
    case EFBIG:
        return QStringLiteral("файл слишком велик");
    case EROFS:
        return QStringLiteral("файловая система доступна только для чтения");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет доступа");
    case ENOENT:
        return QStringLiteral("нет такого файла или папки");
    case ENOTDIR:
        return QStringLiteral("часть пути не является папкой");
    case EISDIR:
        return QStringLiteral("это папка");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя");
    case ELOOP:
        return QStringLiteral("слишком много символических ссылок");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("нет такого устройства");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл занят");
    case EEXIST:
        return QStringLiteral("файл уже существует");
    case ENOMEM:
        return QStringLiteral("недостаточно памяти");
    case EINVAL:
        return QStringLiteral("недопустимая операция");
    default:
        return QStringLiteral("системная ошибка %1").arg(errorNumber);
    }
}

// A folder held open because its name is no valid text is reached as "/proc/self/fd/<n>": a
// message names the folder itself, as near as text can.
QString shownPath(const QString& path) {
    static const QString held = QStringLiteral("/proc/self/fd/");
    if (path.startsWith(held)) {
        // The search starts after the prefix: in "/proc/self/fd/7/notes" it finds the slash at 15,
        // so "/proc/self/fd/7" is read as the link and "/notes" is put back after its target.
        const qsizetype end = path.indexOf(QLatin1Char('/'), held.size());
        const QByteArray link = QFile::encodeName(end < 0 ? path : path.left(end));
        char target[4096];
        const ssize_t n = ::readlink(link.constData(), target, sizeof target);
        // Only the n bytes that readlink() wrote are valid, as it adds no terminating zero. When
        // it fails, the /proc name is shown as it stands.
        if (n > 0)
            return QDir::toNativeSeparators(QFile::decodeName(QByteArray(target, n)) +
                                            (end < 0 ? QString() : path.mid(end)));
    }
    return QDir::toNativeSeparators(path);
}

// writeFileAt() uses this text until its temporary file is open, and cannotWriteMessage() for what
// fails after that.
QString cannotCreateMessage(const QString& path, int errorNumber) {
    // One arg() call fills both places in a single pass, so a "%2" inside the file's name stays
    // part of the name.
    return QStringLiteral("Не удалось создать файл \"%1\": %2.")
        .arg(shownPath(path), systemReason(errorNumber));
}

QString cannotWriteMessage(const QString& path, int errorNumber) {
    return QStringLiteral("Не удалось записать файл \"%1\": %2.")
        .arg(shownPath(path), systemReason(errorNumber));
}

// makeFolders() passes the part of the path that failed, so the message may name a parent of the
// folder asked for.
QString cannotCreateFolderMessage(const QString& path, int errorNumber) {
    return QStringLiteral("Не удалось создать папку \"%1\": %2.")
        .arg(shownPath(path), systemReason(errorNumber));
}

QString folderNotWritableMessage(const QString& path, int errorNumber) {
    return QStringLiteral("В папку \"%1\" нельзя записывать: %2.")
        .arg(shownPath(path), systemReason(errorNumber));
}

QString foreignFileMessage(const QString& path) {
    return QStringLiteral("Файл \"%1\" (или ссылка на его месте) принадлежит другому пользователю, "
                          "а в папку могут записывать другие. Программа не читает этот файл и "
                          "ничего в него не записывает; удалите его или верните себе и "
                          "запустите программу снова.")
        .arg(shownPath(path));
}

// fstat() succeeds on a FIFO or a device, so there is no errno to translate; readFileAt() gives
// this phrase in place of a system reason.
QString notRegularFileReason() {
    return QStringLiteral("это не обычный файл");
}

// For a file that grows while it is read, the size is the count of bytes taken so far, not the
// size it had when opened.
QString fileTooLargeMessage(const QString& path, qint64 size, qint64 limit) {
    return QStringLiteral("Файл \"%1\" слишком велик: %2 байт, программа читает не больше %3 байт.")
        .arg(shownPath(path))
        .arg(size)
        .arg(limit);
}

QString lineTooLongMessage(const QString& path, qint64 size, qint64 limit) {
    return QStringLiteral("В файле \"%1\" (%2 байт) есть строка длиннее %3 байт; программа "
                          "такой файл не читает.")
        .arg(shownPath(path))
        .arg(size)
        .arg(limit);
}

} // namespace tillmark
