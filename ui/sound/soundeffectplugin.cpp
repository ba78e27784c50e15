// SPDX-License-Identifier: GPL-3.0-or-later
// The sound output plugin: QSoundEffect over a sound file. The only piece that links Qt
// Multimedia (and through it the audio and codec libraries).
#include "common/soundoutput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>

namespace tillmark {

namespace {

/** While it lives, Qt's warnings are held back: Qt Multimedia tells of a machine without sound
 *  in lines of its own ("pa_context_connect() failed", "No audio device detected") each time,
 *  while the program tells of it once, in its own line (see failure()). Errors still pass. */
class QuietWarnings {
public:
    QuietWarnings() { s_previous = qInstallMessageHandler(&QuietWarnings::handle); }
    ~QuietWarnings() { qInstallMessageHandler(s_previous); }
    QuietWarnings(const QuietWarnings&) = delete;
    QuietWarnings& operator=(const QuietWarnings&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if ((type == QtCriticalMsg || type == QtFatalMsg) && s_previous)
            s_previous(type, context, text);
    }

    // The handler before this one, which the program runs with again afterwards.
    static inline QtMessageHandler s_previous = nullptr;
};

class EffectOutput final : public SoundOutput {
public:
    explicit EffectOutput(const QUrl& source) : m_source(source) {}
    bool isPlaying() const override { return m_effect.isPlaying(); }
    void play() override {
        const QuietWarnings quiet;
        // Without a device nothing can be heard, and Qt would say so again each time the sound
        // is loaded or played: the sound is loaded only once there is a device to play it on.
        if (QMediaDevices::defaultAudioOutput().isNull())
            return;
        if (m_effect.source().isEmpty())
            m_effect.setSource(m_source);
        m_effect.play();
    }
    QString failure() const override {
        const QuietWarnings quiet;
        if (QMediaDevices::defaultAudioOutput().isNull())
            return QStringLiteral("нет устройства вывода звука");
        if (m_effect.status() == QSoundEffect::Error)
            return QStringLiteral("звуковой файл не воспроизводится");
        return QString();
    }

private:
    QUrl m_source;
    QSoundEffect m_effect;
};

} // namespace

class SoundEffectPlugin final : public QObject, public SoundOutputFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TillmarkSoundOutputFactory_iid FILE "soundeffectplugin.json")
    Q_INTERFACES(tillmark::SoundOutputFactory)
public:
    std::unique_ptr<SoundOutput> create(const QUrl& source) override {
        return std::make_unique<EffectOutput>(source);
    }
};

} // namespace tillmark

#include "soundeffectplugin.moc"
