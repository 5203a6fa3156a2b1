#pragma once
// The texts Qt itself provides (dialog buttons, file dialogs, context menus)
// in Japanese, whatever the system's locale: the whole interface is Japanese.

class QCoreApplication;

namespace qm::app {

// Loads Qt's Japanese translation into the application; false when it is not installed.
bool InstallJapaneseQtTexts(QCoreApplication &application);

}  // namespace qm::app
