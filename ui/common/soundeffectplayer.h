// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder sound: "Beep.wav" from the program directory, played through QSoundEffect in the
// program's sound plugin.
#pragma once

#include "reminders/soundplayer.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

namespace tillmark {

class SoundOutput;
class SoundOutputFactory;

/** Plays the sound file without blocking. The file is checked when it is opened, so that the
 *  window can report a missing or unreadable file at creation; the sound plugin (pluginName(),
 *  taken from the program's own folder only, so that no library path of the environment can put
 *  another library in its place) and the audio device are loaded only when the sound first plays,
 * so that a run without reminders never touches them. A machine without sound output, or without
 * the plugin, is not an error and simply plays nothing. */
class SoundEffectPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    /** The sound file's name in the program directory. */
    static QString fileName() { return QStringLiteral("Beep.wav"); }
    /** The sound plugin's name, without the platform's prefix and suffix. */
    static QString pluginName() { return QStringLiteral("tillmark-sound"); }

    explicit SoundEffectPlayer(QObject* parent = nullptr);
    ~SoundEffectPlayer() override;

    /** A seam for tests: the folder the plugin is loaded from, the executable's folder unless
     *  set (the tests run from a folder of their own). Only a full path is used: with an empty or
     * relative one, no plugin is loaded and nothing plays. */
    void setPluginFolder(const QString& folder) { m_pluginFolder = folder; }

    /** A seam for tests, which open() runs: why the file cannot serve as the sound (missing,
     * unreadable, not a RIFF WAVE file), or an empty text when it can. */
    static QString checkSoundFile(const QString& path);

    /** Opens fileName() in programDir. Returns the error text (see checkSoundFile), empty on
     *  success. Until a successful open, play() does nothing. */
    QString open(const QString& programDir);
    /** A seam for tests: whether the sound opened. */
    bool isOpen() const { return m_open; }
    /** A seam for tests: whether the plugin has given an output for the sound (from the first
     *  play on). */
    bool hasOutput() const { return m_output != nullptr; }

    /** Starts the sound and returns at once; a playback still running simply continues, one
     *  that has ended starts again from the beginning. */
    void play() override;

private:
    QUrl m_source;
    /** The sound file opened and checked, from which the sound is played. */
    int m_fileFd = -1;
    QString m_pluginFolder;
    /** Made at the first play: it opens the audio device. */
    std::unique_ptr<SoundOutput> m_output;
    SoundOutputFactory* m_factory = nullptr;
    bool m_pluginTried = false;
    bool m_open = false;
};

} // namespace tillmark
