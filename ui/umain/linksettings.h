// SPDX-License-Identifier: GPL-3.0-or-later
// The web site that the link strip names and opens: change it here and nowhere else.
#pragma once

namespace tillmark::link {

/** Caption of the link label. */
inline constexpr char16_t kHostName[] = u"gryadia.example";
/** The address a click on the link label opens. */
inline constexpr char kAddress[] = "http://gryadia.example/";

} // namespace tillmark::link
