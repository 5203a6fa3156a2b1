#pragma once
// Printing index pages: the checked pictures in list order, NX × NY cells a
// page, each page its own document. The pictures are decoded ahead on both
// cores; a picture that cannot be read ends the run, and the documents sent
// before it stay printed.

#include "base/file_kinds.h"
#include "imaging/decorated_text.h"
#include "imaging/zek_img_load.h"
#include "printing/index_layout.h"
#include "printing/print_device.h"

#include <QImage>
#include <QStringList>

#include <functional>

namespace qm::printing {

// The title of every index document.
QString IndexDocumentTitle();

// The file names under the pictures: size 35, black.
imaging::TextFont IndexNameFont();

// One cell: the picture (already fitted into CellPictureBox) with its file
// name below it, turned a quarter counter-clockwise for "横".
QImage MakeIndexCell(const QImage &picture, const QString &name, int side, bool landscape);

// The height of a file name in IndexNameFont.
int IndexNameHeight();

struct IndexRun {
    IndexSettings settings;
    QStringList files;                         // the checked rows, in list order
    const SusieExtList *pluginExts = nullptr;  // not owned; none when null
    imaging::SusieDecode pluginDecode;
    int decoders = 0;  // 0: both cores
};

struct IndexRunResult {
    int documents = 0;  // printed
    QString error;      // empty on success; else the text for the user
    bool ok() const { return error.isEmpty(); }
};

// Called after each picture placed with the number placed so far.
using IndexProgress = std::function<void(int placed)>;

IndexRunResult PrintIndex(const IndexRun &run, PrintDevice &device, const IndexProgress &progress = {});

}  // namespace qm::printing
