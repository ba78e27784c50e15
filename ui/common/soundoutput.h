// SPDX-License-Identifier: GPL-3.0-or-later
// The sound output behind the reminder sound: a plugin of the program's own, so that the audio
// libraries load with the first sound instead of with the program.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

namespace tillmark {

/** One sound file ready to play through the audio device. */
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual bool isPlaying() const = 0;
    /** Starts the sound without blocking (once it has loaded, when it has not yet). */
    virtual void play() = 0;
    /** Why the sound cannot be heard (no audio output device, a sound that did not load);
     *  empty when it can. */
    virtual QString failure() const = 0;
};

/** What the plugin offers: outputs for sound files. */
class SoundOutputFactory {
public:
    virtual ~SoundOutputFactory() = default;
    virtual std::unique_ptr<SoundOutput> create(const QUrl& source) = 0;
};

} // namespace tillmark

#define TillmarkSoundOutputFactory_iid "org.tillmark.SoundOutputFactory/2"
Q_DECLARE_INTERFACE(tillmark::SoundOutputFactory, TillmarkSoundOutputFactory_iid)
