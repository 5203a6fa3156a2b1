/*
 * Translates between the file-type page's ticks and the desktop's MIME types. TickedFileTypes
 * reads the desktop's present state into type names, and DesktopChoicesOf turns the chosen names
 * back into a request; both go through kFileTypes, so the names must match its entries exactly.
 */
#include "settingsdialog/desktop_choices.h"

#include "settingsdialog/setting_choices.h"

namespace qm::settingsdialog {

QStringList TickedFileTypes(const platform::DesktopRegistration &desktop) {
    QStringList ticked;
    for (const FileType &type : kFileTypes)
        if (desktop.viewerIsDefaultFor(platform::MimeTypeOfExtension(QLatin1String(type.extensions[0]))))
            ticked.append(QString::fromUtf16(type.name));
    return ticked;
}

platform::DesktopChoices DesktopChoicesOf(const SettingValues &values) {
    platform::DesktopChoices choices;
    for (const FileType &type : kFileTypes) {
        if (!values.fileTypes.contains(QString::fromUtf16(type.name))) continue;
        for (const char *extension : type.extensions) {
            // Unused slots of the extension array are null.
            if (!extension) continue;
            const QString mimeType = platform::MimeTypeOfExtension(QLatin1String(extension));
            // Extensions may share a type, as jpg and jpeg share image/jpeg; it is listed once.
            if (!mimeType.isEmpty() && !choices.mimeTypes.contains(mimeType)) choices.mimeTypes.append(mimeType);
        }
    }
    choices.sendTo = values.sendTo;
    choices.folderEntry = values.reference;
    return choices;
}

}  // namespace qm::settingsdialog
