#pragma once
// The main window's message boxes that more than one of its parts shows.

class QString;
class QWidget;

namespace qm {
class TQuillmereViewerConfigration;
}

namespace qm::app {

// An error box titled with the program's name, with an OK button.
void ShowError(QWidget *parent, const QString &text);

// The box that says the settings file could not be written, and why; the file stays as it was.
void ReportSettingsNotSaved(QWidget *window, const TQuillmereViewerConfigration &config);

}  // namespace qm::app
