#pragma once
// Drawing contact sheets: the base every sheet starts from (colour,
// background picture, brightness), each picture's cell and name label, and
// the free text in its corner. Sheets are 32-bit while they are drawn.

#include "contactsheet/sheet_layout.h"
#include "contactsheet/sheet_settings.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace qm::contactsheet {

// Loads the background picture fitted into `box` keeping its aspect (small
// pictures enlarged), or at its own size when `box` is empty.
using BackgroundLoader = std::function<QImage(const QString &file, QSize box)>;

// W × H in the sheet colour; with the background on, the picture (fitted
// to the sheet when asked) centred or tiled from (0, 0), then every channel
// of the whole sheet times the brightness. Null when W × H cannot be had.
QImage MakeBaseSheet(const ContactSheetSettings &settings, const BackgroundLoader &load);

// A name label's height in the names' font: its text height + 3.
int NameLabelHeight(const ContactSheetSettings &settings);

// The thumbnail at its cell: centred in the S × S box without a thumbnail
// background, else centred on a C × C cell of the thumbnail colour.
void DrawThumbnail(QImage &sheet, const QImage &thumbnail, const PlacedCell &cell,
                   const ContactSheetSettings &settings);

// The file name, cut to the cell, on a C-wide label at (x, y + S): over a
// copy of the sheet there without a thumbnail background, else over the
// thumbnail colour.
void DrawNameLabel(QImage &sheet, const QString &name, const PlacedCell &cell, const ContactSheetSettings &settings);

// The free text's block, when the text is on and not empty.
void DrawTextBlock(QImage &sheet, const ContactSheetSettings &settings);

}  // namespace qm::contactsheet
