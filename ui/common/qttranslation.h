// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (context menus, scroll buttons, standard buttons) in Russian, as the program's.
#pragma once

class QCoreApplication;

namespace tillmark {

/** Loads Qt's Russian translation "qtbase_ru" from Qt's translations folder (Debian package
 *  qt6-translations-l10n) and installs it into the application. Returns false when the file is
 *  missing or unreadable: Qt's texts then stay English and nothing else changes. */
bool installQtTranslation(QCoreApplication& app);

} // namespace tillmark
