#include "common/soundeffectplayer.h"

#include <QDir>
#include <QFile>
#include <QSoundEffect>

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
    m_source = m_open ? QUrl::fromLocalFile(path) : QUrl();
    if (m_effect && m_open)
        m_effect->setSource(m_source);
    return error;
}

void SoundEffectPlayer::play() {
    if (!m_open)
        return;
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(m_source);
    } else if (m_effect->isPlaying()) {
        return;
    }
    // Loads asynchronously; a play before the end of loading starts once the sound is ready.
    m_effect->play();
}

} // namespace tillmark
