/*
 * Holds process-wide facts set at start: the module folder, and which thread runs the GUI, if
 * there is one.
 */
#include "base/program_environment.h"

#include <atomic>
#include <thread>

namespace qm {
namespace {

// Written once at start, before other threads exist.
QString &moduleFolder() {
    static QString folder;
    return folder;
}
std::atomic<bool> guiAvailable{false};
std::thread::id guiThread;

}  // namespace

void SetModuleFolder(const QString &folder) {
    moduleFolder() = folder;
}
QString ModuleFolder() {
    return moduleFolder();
}

void SetGuiThread() {
    // The id is stored before the flag, so a thread that sees the flag set also sees a finished
    // id.
    guiThread = std::this_thread::get_id();
    guiAvailable = true;
}
bool GuiAvailable() {
    return guiAvailable;
}
bool OnGuiThread() {
    return guiAvailable && std::this_thread::get_id() == guiThread;
}

}  // namespace qm
