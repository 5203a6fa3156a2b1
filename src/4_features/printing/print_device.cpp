/*
 * Renders each document as a PDF in memory and puts it on disk only after the painter has accepted
 * it. In printDocument the length of written_ picks both the file name and the way of committing,
 * so it grows only after a successful commit.
 */
#include "printing/print_device.h"

#include "base/atomic_file_writer.h"
#include "base/safe_file_name.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace qm::printing {

PdfFileDevice::PdfFileDevice(QString path, QPageLayout layout, int resolution)
    : path_(std::move(path)), layout_(std::move(layout)), resolution_(resolution) {}

QSize PdfFileDevice::pagePixels() const {
    return layout_.paintRectPixels(resolution_).size();
}

bool PdfFileDevice::printDocument(const QString &title, const DocumentPainter &paint) {
    error_.clear();
    QByteArray bytes;
    {
        // This scope ends the writer before the buffer, and both before bytes goes to disk.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(resolution_);
        writer.setPageLayout(layout_);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quillmere Viewer"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            error_ = QStringLiteral("PDFファイルを作成できません。");
            return false;
        }
        const bool painted = paint(painter);
        painter.end();
        // The painter dropped the document: error_ stays empty, which tells this from a device
        // failure.
        if (!painted) return false;
    }
    const QFileInfo target(path_);
    // With two files written, the third document starts from NumberedFileName(name, 3) in the
    // folder of path_.
    AtomicFileWriter file(written_.isEmpty()
                              ? path_
                              : target.dir().filePath(NumberedFileName(target.fileName(), int(written_.size()) + 1)));
    const bool ok =
        file.open() && file.write(bytes) && (written_.isEmpty() ? file.commit() : file.commitUnderFreeName());
    if (!ok) {
        error_ = QStringLiteral("PDFファイル %1 を書き込めません。\n%2").arg(file.target(), file.errorString());
        return false;
    }
    written_.append(file.target());
    return true;
}

}  // namespace qm::printing
