// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/soundeffectplayer.h"

#include "base/systemerror.h"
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
    : QObject(parent), m_pluginFolder(QCoreApplication::applicationDirPath()) {}

SoundEffectPlayer::~SoundEffectPlayer() = default;

QString SoundEffectPlayer::checkSoundFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    // Non-blocking, so that a FIFO of that name cannot hang the start; only a regular file (or
    // a link to one) is taken.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return QStringLiteral("Не удалось открыть звуковой файл \"%1\": %2.")
            .arg(shown, systemReason(errno));
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return QStringLiteral("Не удалось открыть звуковой файл \"%1\": %2.")
            .arg(shown, systemReason(errno));
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("Не удалось открыть звуковой файл \"%1\": %2.")
            .arg(shown, notRegularFileReason());
    char header[12];
    ssize_t n;
    do {
        n = ::read(fd, header, sizeof header);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return QStringLiteral("Не удалось прочитать звуковой файл \"%1\": %2.")
            .arg(shown, systemReason(errno));
    const QByteArray bytes(header, static_cast<qsizetype>(n));
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return QStringLiteral("Звуковой файл \"%1\" не является файлом WAVE.").arg(shown);
    return QString();
}

QString SoundEffectPlayer::open(const QString& programDir) {
    const QString path = QDir(programDir).filePath(fileName());
    const QString error = checkSoundFile(path);
    m_open = error.isEmpty();
    const QUrl source = m_open ? QUrl::fromLocalFile(path) : QUrl();
    if (source != m_source)
        m_output.reset();
    m_source = source;
    return error;
}

void SoundEffectPlayer::play() {
    if (!m_open)
        return;
    if (!m_output) {
        if (m_pluginTried && !m_factory)
            return;
        m_pluginTried = true;
        if (!m_factory) {
            // Loaded once and kept for the run: the loader's instance outlives every output.
            // An absolute name: QPluginLoader adds the platform's prefix and suffix but searches
            // no other folder.
            QPluginLoader loader(QDir(m_pluginFolder).absoluteFilePath(pluginName()));
            m_factory = qobject_cast<SoundOutputFactory*>(loader.instance());
            if (!m_factory)
                return;
        }
        m_output = m_factory->create(m_source);
    } else if (m_output->isPlaying()) {
        return;
    }
    // Loads asynchronously; a play before the end of loading starts once the sound is ready.
    m_output->play();
}

} // namespace tillmark
