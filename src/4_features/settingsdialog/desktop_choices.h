#pragma once
// The file-type page and the desktop: which types the desktop opens with the
// viewer, and what the page's ticks ask of it.

#include "platform/desktop_files.h"
#include "settingsdialog/setting_values.h"

#include <QStringList>

namespace qm::settingsdialog {

// The page's names ("JPG/JPEG/JPE") of the types whose first extension's MIME
// type the desktop opens with the viewer's entry, in the page's order.
QStringList TickedFileTypes(const platform::DesktopRegistration &desktop);

// Every extension's type of each ticked file type, the "Send to" and folder entries.
platform::DesktopChoices DesktopChoicesOf(const SettingValues &values);

}  // namespace qm::settingsdialog
