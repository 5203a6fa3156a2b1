#pragma once
// PDF documents the printing tests made, turned into pictures with
// poppler's pdftoppm (an argument list, never a shell) and read back.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QString>

namespace qm::test {

// Page 1 of `pdf` at `dpi` (a tenth of the PDF printer's 600 at 60); null when it cannot be made.
inline QImage RenderPdfPage(const QString &pdf, int dpi = 60) {
    const QString prefix = QFileInfo(pdf).dir().filePath(QFileInfo(pdf).completeBaseName() + QStringLiteral("-page"));
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), pdf, prefix});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    QImage page(prefix + QStringLiteral(".png"));
    QFile::remove(prefix + QStringLiteral(".png"));
    return page.convertToFormat(QImage::Format_RGB32);
}

// A document's information line from pdfinfo ("Title", "Pages", …).
inline QString PdfInfo(const QString &pdf, const QString &key) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    if (!process.waitForFinished(60000)) return {};
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split('\n'))
        if (line.startsWith(key + ':')) return line.mid(key.size() + 1).trimmed();
    return {};
}

// Near a colour: the PDF may keep the pictures as JPEG.
inline bool Near(QRgb a, QRgb b, int tolerance = 40) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

}  // namespace qm::test
