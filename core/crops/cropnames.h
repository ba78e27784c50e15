// SPDX-License-Identifier: GPL-3.0-or-later
// The game's names: the 40 crops in id order and the titles of the 22 player levels.
#pragma once

#include <QStringList>

namespace tillmark {

/** The 22 level texts ("01 - Салатомешатель"), level i + 1 at index i. */
QStringList levelNames();
/** The 40 crop names, crop id n at index n - 1. */
QStringList cropNames();

} // namespace tillmark
