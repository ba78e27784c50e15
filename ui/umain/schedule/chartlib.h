// SPDX-License-Identifier: GPL-3.0-or-later
// The chart library, included with the keyword macros it needs and the project otherwise
// switches off.
#pragma once

#define signals Q_SIGNALS
#define slots Q_SLOTS
#define emit Q_EMIT
#define foreach Q_FOREACH
#include <qcustomplot.h>
#undef signals
#undef slots
#undef emit
#undef foreach
