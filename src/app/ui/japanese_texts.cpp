/*
 * Looks for qtbase_ja in Qt's own translations folder and installs it.
 */
#include "app/ui/japanese_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qm::app {

bool InstallJapaneseQtTexts(QCoreApplication &application) {
    // The application owns the translator, since installing it does not transfer ownership.
    auto *translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace qm::app
