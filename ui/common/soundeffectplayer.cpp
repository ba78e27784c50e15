#include "common/soundeffectplayer.h"

#include "common/soundoutput.h"

#include <QDir>
#include <QFile>
#include <QPluginLoader>

namespace tillmark {

SoundEffectPlayer::SoundEffectPlayer(QObject* parent) : QObject(parent) {}

SoundEffectPlayer::~SoundEffectPlayer() = default;

QString SoundEffectPlayer::checkSoundFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open sound file \"%1\". %2").arg(shown, file.errorString());
    const QByteArray header = file.read(12);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot read sound file \"%1\". %2").arg(shown, file.errorString());
    if (header.size() < 12 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
        return QStringLiteral("Cannot play sound file \"%1\". It is not a WAVE file.").arg(shown);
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
            QPluginLoader loader(pluginName());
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
