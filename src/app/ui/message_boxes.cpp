/*
 * Shows modal error boxes, one under the program's fixed title with a text from the caller, the
 * other under the window's own title with the settings file's path and the reason it could not be
 * saved.
 */
#include "app/ui/message_boxes.h"

#include "settings/configuration.h"

#include <QDir>
#include <QMessageBox>

namespace qm::app {

void ShowError(QWidget *parent, const QString &text) {
    QMessageBox::critical(parent, QStringLiteral("Quillmere Viewer"), text);
}

void ReportSettingsNotSaved(QWidget *window, const TQuillmereViewerConfigration &config) {
    QMessageBox::critical(window, window->windowTitle(),
                          QStringLiteral("設定ファイルに書き込めませんでした。\r\n%1\r\n%2")
                              .arg(QDir::toNativeSeparators(config.settingsFileName()), config.saveError()));
}

}  // namespace qm::app
