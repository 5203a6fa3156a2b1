#pragma once
// Making contact sheets from a list of files: the layout, the thumbnails
// (decoded on both cores), the drawing and the writing of every sheet
// through the program's write path, so a failure leaves no partial sheet
// and the sheets written before it stay. The dialog and the command-line
// tool both run it.

#include "base/file_kinds.h"
#include "contactsheet/sheet_settings.h"
#include "imaging/zek_img_load.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qm::contactsheet {

struct SheetRun {
    ContactSheetSettings settings;
    QStringList files;                         // the list, in order
    const SusieExtList *pluginExts = nullptr;  // not owned; none when null
    imaging::SusieDecode pluginDecode;
    int decoders = 0;  // 0: DefaultDecoders()
};

struct SheetRunResult {
    QStringList written;  // every sheet saved, in order
    QString error;        // empty on success; else the text for the user
    bool ok() const { return error.isEmpty(); }
};

// Called on the caller's thread with the number of list rows gone through.
using SheetProgress = std::function<void(int rowsDone)>;

// The number of steps SheetProgress counts to (the list's rows).
inline int ProgressSteps(const SheetRun &run) {
    return int(run.files.size());
}

// A file name a sheet can have: not empty and naming no other folder.
bool IsUsableSheetName(const QString &fileName);

// Whether a sheet of this name would replace a file (the unnumbered one or the first numbered one).
bool SheetFileExists(const ContactSheetSettings &settings);

SheetRunResult MakeContactSheets(const SheetRun &run, const SheetProgress &progress = {});

}  // namespace qm::contactsheet
