/*
 * Turns a list of files into saved contact sheets: the names are filtered, the sheets planned and
 * one base drawn, then each sheet is filled, given its text and saved before the next begins.
 * Planned cells and decoded thumbnails are matched by order alone, so both must come from the same
 * placed flags. An error ends the run as text in the result, next to the paths already written.
 */
#include "contactsheet/sheet_maker.h"

#include "base/atomic_file_writer.h"
#include "contactsheet/sheet_layout.h"
#include "contactsheet/sheet_painter.h"
#include "contactsheet/thumbnail_feed.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/picture_load.h"
#include "imaging/pixels/bitmap.h"

#include <QDir>
#include <QFileInfo>

namespace qm::contactsheet {
using namespace imaging;

namespace {

// An empty return means saved, so the caller can store it straight into result.error and ask ok().
QString saveSheet(const QImage &sheet, const QString &path, const QString &format) {
    const QImage pixels = to24(sheet);
    const QByteArray bytes =
        SheetExtension(format) == QLatin1String(".jpg") ? EncodeJpeg(pixels, 90) : EncodeBmp(pixels, 24);
    if (bytes.isEmpty()) return QStringLiteral("%1 を作成できません。").arg(path);
    QString reason;
    if (!WriteFileAtomically(path, bytes, &reason))
        return QStringLiteral("%1 に書き込めません。\n%2").arg(QDir::toNativeSeparators(path), reason);
    return {};
}

}  // namespace

bool IsUsableSheetName(const QString &fileName) {
    return !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && fileName != QLatin1String(".") &&
           fileName != QLatin1String("..") && !fileName.contains(QChar(0));
}

bool SheetFileExists(const ContactSheetSettings &settings) {
    return QFileInfo::exists(SheetPath(settings, 0)) || QFileInfo::exists(SheetPath(settings, 1));
}

SheetRunResult MakeContactSheets(const SheetRun &run, const SheetProgress &progress) {
    const ContactSheetSettings &s = run.settings;
    SheetRunResult result;
    if (!IsUsableSheetName(s.fileName)) {
        result.error = QStringLiteral("ファイル名 '%1' は使えません。").arg(s.fileName);
        return result;
    }
    const SusieExtList noPlugins;
    const SusieExtList &exts = run.pluginExts ? *run.pluginExts : noPlugins;

    std::vector<bool> placed;
    QStringList pictures;
    for (const QString &file : run.files) {
        const QString name = QFileInfo(file).fileName();
        // One flag for every file, picture or not, keeps cell.row valid as an index into
        // run.files; pictures holds just the flagged files, for the feed.
        placed.push_back(IsSheetCandidate(name, s.fileName, IsImageFile(name, exts)));
        if (placed.back()) pictures.append(file);
    }
    const std::vector<PlannedSheet> sheets =
        PlanContactSheets(GeometryOf(s, s.namesOn ? NameLabelHeight(s) : 0), placed);

    LoadRequest background{igtNormal, {}, run.pluginExts, run.pluginDecode};
    const QImage base = MakeBaseSheet(s, [&](const QString &file, QSize box) {
        LoadRequest request = background;
        if (!box.isEmpty()) request = {igtStretch, box, run.pluginExts, run.pluginDecode};
        return Load(file, request).picture;
    });
    // Checked before the feed exists, so no thumbnail is decoded for a sheet that cannot be made.
    if (base.isNull()) {
        result.error = QStringLiteral("%1 x %2 のシートを作成できません。").arg(s.width).arg(s.height);
        return result;
    }

    ThumbnailFeed feed(pictures, {igtStretch, QSize(s.thumbSize, s.thumbSize), run.pluginExts, run.pluginDecode},
                       run.decoders > 0 ? run.decoders : DefaultDecoders());
    for (const PlannedSheet &planned : sheets) {
        // Shares the base's pixels until the first drawing detaches them, so base itself stays
        // unpainted for the next sheet.
        QImage sheet = base;
        for (const PlacedCell &cell : planned.cells) {
            // Takes exactly one picture per cell; a skipped call would shift all later pictures.
            // The label must follow, as it covers the cell's last rows.
            DrawThumbnail(sheet, feed.next(), cell, s);
            if (s.namesOn) DrawNameLabel(sheet, QFileInfo(run.files[cell.row]).fileName(), cell, s);
            if (progress) progress(cell.row + 1);
        }
        DrawTextBlock(sheet, s);
        const QString path = SheetPath(s, planned.number);
        result.error = saveSheet(sheet, path, s.format);
        if (!result.ok()) return result;
        result.written.append(path);
        // Rows that took no cell are counted here; the call in the loop reports placed rows alone.
        if (progress) progress(planned.rowsDone);
    }
    return result;
}

}  // namespace qm::contactsheet
