// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/soundeffectplayer.h"

#include "base/error.h"
#include "base/programfolder.h"
#include "base/systemerror.h"
#include "base/textfile.h"
#include "common/diagnostics.h"
#include "common/soundoutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <QScopeGuard>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tillmark {

SoundEffectPlayer::SoundEffectPlayer(QObject* parent)
    : QObject(parent), m_pluginFolder(executableFolder().path) {}

SoundEffectPlayer::~SoundEffectPlayer() {
    m_output.reset();
    if (m_fileFd >= 0)
        ::close(m_fileFd);
}

namespace {

/** Opens the sound file and checks it; gives its descriptor in `fd` (-1 on an error). */
QString openSoundFile(const QString& path, int& fd) {
    fd = -1;
    const QString shown = shownPath(path);
    // Non-blocking, so that a FIFO of that name cannot hang the start; only a regular file (or
    // a link to one) is taken.
    int opened = -1;
    try {
        opened = openOwnFile(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    } catch (const Error& e) {
        return e.message();
    }
    if (opened < 0)
        return QStringLiteral("Не удалось открыть звуковой файл \"%1\": %2.")
            .arg(shown, systemReason(errno));
    auto closeFd = qScopeGuard([opened] { ::close(opened); });
    struct stat st {};
    if (::fstat(opened, &st) != 0)
        return QStringLiteral("Не удалось открыть звуковой файл \"%1\": %2.")
            .arg(shown, systemReason(errno));
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("Не удалось открыть звуковой файл \"%1\": %2.")
            .arg(shown, notRegularFileReason());
    char header[12];
    ssize_t n;
    do {
        n = ::read(opened, header, sizeof header);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return QStringLiteral("Не удалось прочитать звуковой файл \"%1\": %2.")
            .arg(shown, systemReason(errno));
    const QByteArray bytes(header, static_cast<qsizetype>(n));
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return QStringLiteral("Звуковой файл \"%1\" не является файлом WAVE.").arg(shown);
    closeFd.dismiss();
    fd = opened;
    return QString();
}

} // namespace

QString SoundEffectPlayer::checkSoundFile(const QString& path) {
    int fd = -1;
    const QString error = openSoundFile(path, fd);
    if (fd >= 0)
        ::close(fd);
    return error;
}

QString SoundEffectPlayer::open(const QString& programDir) {
    int fd = -1;
    const QString error = openSoundFile(QDir(programDir).filePath(fileName()), fd);
    m_open = error.isEmpty();
    // The sound is played from the very file checked, held open, whatever is put under its
    // name later.
    const QUrl source =
        m_open ? QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(fd)) : QUrl();
    if (source != m_source)
        m_output.reset();
    m_source = source;
    if (m_fileFd >= 0)
        ::close(m_fileFd);
    m_fileFd = fd;
    return error;
}

void SoundEffectPlayer::play() {
    if (!m_open)
        return;
    if (!m_output) {
        if (m_pluginTried && !m_factory)
            return;
        m_pluginTried = true;
        // A library is loaded from the program's own folder only: a folder that is not known
        // by its full path (none found) would be looked up from the current one.
        if (!m_factory && !QDir::isAbsolutePath(m_pluginFolder)) {
            warnOnce(
                WarningKind::Sound,
                QStringLiteral("звук напоминания не воспроизводится: папка программы не найдена"));
            return;
        }
        if (!m_factory) {
            // Loaded once and kept for the run: the loader's instance outlives every output.
            // An absolute name: QPluginLoader adds the platform's prefix and suffix but searches
            // no other folder.
            QPluginLoader loader(QDir(m_pluginFolder).absoluteFilePath(pluginName()));
            m_factory = qobject_cast<SoundOutputFactory*>(loader.instance());
            if (!m_factory) {
                warnOnce(WarningKind::Sound,
                         QStringLiteral("звук напоминания не воспроизводится: модуль %1 не "
                                        "загружен (%2)")
                             .arg(pluginName(), loader.errorString()));
                return;
            }
        }
        m_output = m_factory->create(m_source);
    } else if (m_output->isPlaying()) {
        return;
    }
    // Loads asynchronously; a play before the end of loading starts once the sound is ready.
    m_output->play();
    // A machine without a sound device plays nothing, and says so once until it has one again.
    if (const QString failure = m_output->failure(); !failure.isEmpty())
        warnOnce(WarningKind::Sound,
                 QStringLiteral("звук напоминания не воспроизводится: ") + failure);
    else
        clearWarning(WarningKind::Sound);
}

} // namespace tillmark
