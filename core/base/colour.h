// SPDX-License-Identifier: GPL-3.0-or-later
// A plain RGB colour for the core, with the named colours the program uses.
#pragma once

#include <cstdint>

namespace tillmark {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    /** True for the marker that stands for the palette's window-text colour. */
    bool windowText = false;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

namespace colours {
inline constexpr Rgb clGreen{0, 128, 0};
inline constexpr Rgb clRed{255, 0, 0};
inline constexpr Rgb clBlue{0, 0, 255};
inline constexpr Rgb clNavy{0, 0, 128};
inline constexpr Rgb clYellow{255, 255, 0};
inline constexpr Rgb amber{226, 154, 0};
/** Not a colour of its own: the UI maps it to the palette's window-text colour. */
inline constexpr Rgb clWindowText{0, 0, 0, true};
} // namespace colours

} // namespace tillmark
