// The reminder sound: "Beep.wav" from the program directory, played through QSoundEffect.
#pragma once

#include "reminders/soundplayer.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QSoundEffect;

namespace tillmark {

/** Plays the sound file without blocking. The file is checked when it is opened, so that the
 *  window can report a missing or unreadable file at creation; the audio device is opened only
 *  when the sound first plays, so that a run without reminders never touches it. A machine
 *  without sound output is not an error and simply plays nothing. */
class SoundEffectPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    /** The sound file's name in the program directory. */
    static QString fileName() { return QStringLiteral("Beep.wav"); }

    explicit SoundEffectPlayer(QObject* parent = nullptr);
    ~SoundEffectPlayer() override;

    /** Why the file cannot serve as the sound (missing, unreadable, not a RIFF WAVE file), or
     *  an empty text when it can. */
    static QString checkSoundFile(const QString& path);

    /** Opens fileName() in programDir. Returns the error text (see checkSoundFile), empty on
     *  success. Until a successful open, play() does nothing. */
    QString open(const QString& programDir);
    bool isOpen() const { return m_open; }

    /** Starts the sound and returns at once; a playback still running simply continues, one
     *  that has ended starts again from the beginning. */
    void play() override;

private:
    QUrl m_source;
    /** Made at the first play: it opens the audio device. */
    std::unique_ptr<QSoundEffect> m_effect;
    bool m_open = false;
};

} // namespace tillmark
