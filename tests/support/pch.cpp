// SPDX-License-Identifier: GPL-3.0-or-later
// Carries the precompiled Qt headers that the test programs reuse.
