#pragma once
// What the program tells the lower floors about the process they run in:
// where its codec modules are and whether a GUI application object exists
// (fonts and themed icons need one). Set by each program's main() before
// any other thread starts; read by the loader and the platform layer.

#include <QString>

namespace qm {

// The folder holding the codec modules (the program folder's "lib"); empty: no modules.
void SetModuleFolder(const QString &folder);
QString ModuleFolder();

// Called on the GUI thread once the program made its QGuiApplication (or QApplication).
void SetGuiThread();
// True once a GUI application exists: text can be drawn.
bool GuiAvailable();
// True on the thread that called SetGuiThread: themed icons and pixmaps need it.
bool OnGuiThread();

}  // namespace qm
