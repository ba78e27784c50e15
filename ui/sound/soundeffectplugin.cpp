// SPDX-License-Identifier: GPL-3.0-or-later
// The sound output plugin: QSoundEffect over a sound file. The only piece that links Qt
// Multimedia (and through it the audio and codec libraries).
#include "common/soundoutput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>

namespace tillmark {

namespace {

class EffectOutput final : public SoundOutput {
public:
    explicit EffectOutput(const QUrl& source) { m_effect.setSource(source); }
    bool isPlaying() const override { return m_effect.isPlaying(); }
    void play() override { m_effect.play(); }
    QString failure() const override {
        if (QMediaDevices::defaultAudioOutput().isNull())
            return QStringLiteral("нет устройства вывода звука");
        if (m_effect.status() == QSoundEffect::Error)
            return QStringLiteral("звуковой файл не воспроизводится");
        return QString();
    }

private:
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
