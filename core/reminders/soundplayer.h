// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder sound, behind a seam: the core plays it, the UI provides the player.
#pragma once

namespace tillmark {

/** Plays the reminder sound without blocking. When a playback is still running it simply
 *  continues; after it has ended, playing starts again from the beginning. A machine without
 *  sound output plays silently. */
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play() = 0;
};

} // namespace tillmark
