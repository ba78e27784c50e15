// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tillmark {

bool installQtTranslation(QCoreApplication& app) {
    // The program speaks Russian whatever the system's language, and so do Qt's texts in it.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace tillmark
