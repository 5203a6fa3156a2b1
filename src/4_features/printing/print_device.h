#pragma once
// What printing needs of a printer: its page in device pixels and one
// document at a time, painted in those pixels. A CUPS printer is one (on
// the widgets floor, over Qt Print Support); the PDF printer below is the
// other, so printing works and can be checked without a printer.

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

namespace qm::printing {

// Paints one document; false drops it (nothing of it is printed or written).
using DocumentPainter = std::function<bool(QPainter &painter)>;

class PrintDevice {
public:
    virtual ~PrintDevice() = default;
    // The page's paint rectangle at the printer's resolution.
    virtual QSize pagePixels() const = 0;
    // One document titled `title`; false when it was dropped or the printer failed (errorString).
    virtual bool printDocument(const QString &title, const DocumentPainter &paint) = 0;
    virtual QString errorString() const { return error_; }

protected:
    QString error_;
};

// The resolution of the PDF printer.
inline constexpr int kPdfResolution = 600;

// Writes each document as a PDF file through the program's write path: the
// first to `path`, the k-th beside it under the first free name from
// NumberedFileName(path, k) on, so no other file is replaced. A document
// that fails leaves no file.
class PdfFileDevice : public PrintDevice {
public:
    PdfFileDevice(QString path, QPageLayout layout, int resolution = kPdfResolution);
    QSize pagePixels() const override;
    bool printDocument(const QString &title, const DocumentPainter &paint) override;
    // Every file written, in order.
    const QStringList &written() const { return written_; }

private:
    QString path_;
    QPageLayout layout_;
    int resolution_;
    QStringList written_;
};

}  // namespace qm::printing
