/*
 * Prints pictures with their file names as index pages, each page a document of its own. The
 * layout is worked out once; then, inside the device's paint callback, each cell takes its picture
 * from the thumbnail feed, is built as a separate image and is drawn in its place. The run ends at
 * the first failure, and the result holds the error and the number of documents finished before
 * it.
 */
#include "printing/index_print.h"

#include "contactsheet/thumbnail_feed.h"
#include "imaging/pixels/bitmap.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTransform>

namespace qm::printing {
using namespace imaging;

QString IndexDocumentTitle() {
    return QStringLiteral("Quillmere Viewer - インデックス印刷");
}

TextFont IndexNameFont() {
    TextFont font;
    font.size = 35;
    font.color = 0x000000;
    return font;
}

// Both the picture box in PrintIndex and the places in MakeIndexCell use this height; they must
// agree, or picture and name would overlap.
int IndexNameHeight() {
    return QFontMetrics(toQFont(IndexNameFont())).height();
}

QImage MakeIndexCell(const QImage &picture, const QString &name, int side, bool landscape) {
    QImage cell(side, side, kFormat32);
    if (cell.isNull()) return cell;
    cell.fill(Qt::white);
    const TextFont font = IndexNameFont();
    const int h = IndexNameHeight();
    // Without a picture the cell shows just the name.
    if (!picture.isNull()) {
        QPainter painter(&cell);
        painter.drawImage(CellPicturePlace(side, picture.size(), h), picture);
    }
    const int nameWidth = QFontMetrics(toQFont(font)).horizontalAdvance(name);
    const QPoint at = CellNamePlace(side, nameWidth, h);
    DrawDecoratedText(dtsPlain, at.x(), at.y(), cell, 0xFFFFFF, font, name);
    // Turned last, so that the name turns with the picture. The cell is square and keeps its size.
    if (landscape) cell = cell.transformed(QTransform().rotate(270));
    return cell;
}

IndexRunResult PrintIndex(const IndexRun &run, PrintDevice &device, const IndexProgress &progress) {
    IndexRunResult result;
    const QSize page = device.pagePixels();
    const CellLayout layout = LayOutIndexPage(page, run.settings);
    const QSize box = CellPictureBox(layout.side, IndexNameHeight());
    // Checked before the first document starts, so nothing is printed in this case.
    if (layout.side < 1) {
        result.error = QStringLiteral("用紙にイメージを配置できません。余白または配置数を小さくしてください。");
        return result;
    }
    // A cell too small for a picture still carries its name.
    const bool pictures = box.width() > 0 && box.height() > 0;
    // The n-th result is paired with the n-th file, so each cell must take exactly one. Without
    // room for pictures the feed gets no files and is not asked.
    contactsheet::ThumbnailFeed feed(pictures ? run.files : QStringList(),
                                     {igtStretch, box, run.pluginExts, run.pluginDecode},
                                     run.decoders > 0 ? run.decoders : contactsheet::DefaultDecoders());
    int placed = 0;
    for (const DocumentSpan &span : SplitIntoDocuments(int(run.files.size()), layout.places())) {
        // The callback works on local variables by reference, and result.error is read right after
        // the call, so it has to run before printDocument returns.
        const bool printed = device.printDocument(IndexDocumentTitle(), [&](QPainter &painter) {
            painter.fillRect(QRect(QPoint(0, 0), page), Qt::white);
            for (int n = 0; n < span.count; ++n) {
                const QString file = run.files[span.first + n];
                QImage picture;
                if (pictures) {
                    LoadResult loaded = feed.nextResult();
                    if (loaded.code != 0) {
                        result.error = QStringLiteral("%1 を読み込めません。").arg(QDir::toNativeSeparators(file));
                        if (!loaded.error.isEmpty()) result.error += QStringLiteral("\n") + loaded.error;
                        return false;
                    }
                    picture = std::move(loaded.picture);
                }
                painter.drawImage(layout.cell(n), MakeIndexCell(picture, QFileInfo(file).fileName(), layout.side,
                                                                run.settings.landscape));
                // Counts on across pages: with 24 places, the second page starts at 25.
                if (progress) progress(++placed);
            }
            return true;
        });
        if (!printed) {
            // An error set in the callback names the file and is kept; otherwise the device gives
            // the reason.
            if (result.error.isEmpty()) result.error = device.errorString();
            return result;
        }
        ++result.documents;
    }
    return result;
}

}  // namespace qm::printing
