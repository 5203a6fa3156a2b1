/*
 * Turns a folder holding theme.json and its pictures into one theme file, and a theme file back
 * into such a folder. Packing reads the manifest first, then loads each listed picture and
 * re-encodes it as BMP, and hands the records to WriteThemeFile only when all of them succeeded.
 * Unpacking runs the other way: ReadThemeFile passes pictures one at a time to a callback that
 * writes them out and collects the manifest rows, and theme.json comes last. Both directions use
 * the same JSON keys, so a key changed in one must change in the other.
 */
#include "packers/theme_packer.h"

#include "settings/theme_file.h"

#include "base/atomic_file_writer.h"
#include "base/regular_file.h"
#include "base/safe_file_name.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace qm::packers {
namespace {

// Read like every other file: regular files only (a FIFO named so is an
// unreadable file, never waited on) and of a theme's sizes.
constexpr qint64 kMaxManifestBytes = qint64(1) << 20;
// 64 << 20 is 67,108,864 bytes, counted on the file as it lies in the folder, before decoding; the
// manifest's limit above is 1,048,576.
constexpr qint64 kMaxThemePictureBytes = qint64(64) << 20;

// The fixed false lets a caller set the message and leave in one return statement; with a null
// error the message is dropped.
bool failWith(QString *error, const QString &message) {
    if (error) *error = message;
    return false;
}

// Theme pictures are stored as BMP files; 24-bit keeps them plain.
QByteArray toBmp(const QImage &image) {
    QByteArray bytes;
    // The buffer writes straight into bytes, so bytes has to be declared first and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // RGB888 has neither palette nor alpha, so indexed and transparent pictures are flattened to
    // plain colour here.
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    return bytes;
}

}  // namespace

bool PackTheme(const QString &folder, const QString &outFile, QString *error) {
    const QDir dir(folder);
    QByteArray manifestBytes;
    QString why;
    if (!ReadRegularFile(dir.filePath(QStringLiteral("theme.json")), manifestBytes, &why, kMaxManifestBytes))
        return failWith(error, why);
    QJsonParseError parseError;
    // On broken JSON the document is null and object() is merely empty, so the parse error can be
    // tested afterwards.
    const QJsonObject manifest = QJsonDocument::fromJson(manifestBytes, &parseError).object();
    if (parseError.error != QJsonParseError::NoError)
        return failWith(error, QStringLiteral("theme.json: %1").arg(parseError.errorString()));

    // A missing key or a value of the wrong type becomes an empty string, 0 or false instead of an
    // error.
    TQuilViewResourceInfo info;
    info.Software = manifest.value(QStringLiteral("Software")).toString();
    info.QuilViewVersion = manifest.value(QStringLiteral("QuilViewVersion")).toString();
    info.ThemeName = manifest.value(QStringLiteral("ThemeName")).toString();
    info.Author = manifest.value(QStringLiteral("Author")).toString();
    info.Comment = manifest.value(QStringLiteral("Comment")).toString();
    info.BackColor = manifest.value(QStringLiteral("BackColor")).toInt();
    info.ArranLeftOnly = manifest.value(QStringLiteral("ArranLeftOnly")).toBool();
    info.Credate = manifest.value(QStringLiteral("Credate")).toString();

    // Owns the records until WriteThemeFile has returned; an early return below frees those
    // already loaded.
    std::vector<std::unique_ptr<TQuilViewResourceFile>> pictures;
    for (const QJsonValue &entry : manifest.value(QStringLiteral("files")).toArray()) {
        const QJsonObject file = entry.toObject();
        auto picture = std::make_unique<TQuilViewResourceFile>();
        picture->FileName = file.value(QStringLiteral("FileName")).toString();
        picture->Location = file.value(QStringLiteral("Location")).toString();
        picture->Comment = file.value(QStringLiteral("Comment")).toString();
        // Tested before the picture is read, so an unknown location costs no decoding.
        if (!kThemeLocations.contains(picture->Location))
            return failWith(error, QStringLiteral("unknown location \"%1\"").arg(picture->Location));
        QByteArray bytes;
        if (!ReadRegularFile(dir.filePath(picture->FileName), bytes, &why, kMaxThemePictureBytes))
            return failWith(error, why);
        const QImage image = QImage::fromData(bytes);
        if (image.isNull()) return failWith(error, QStringLiteral("cannot read picture %1").arg(picture->FileName));
        picture->Image.bytes = toBmp(image);
        pictures.push_back(std::move(picture));
    }
    // Borrowed pointers in manifest order; pictures keeps the ownership.
    QList<TQuilViewResourceFile *> records;
    for (auto &p : pictures) records.append(p.get());
    return WriteThemeFile(outFile, info, records, error);
}

bool UnpackTheme(const QString &themeFile, const QString &folder, QString *error) {
    QDir dir(folder);
    // mkpath(".") makes the folder itself with any missing parents and also succeeds when it
    // already exists.
    if (!dir.mkpath(QStringLiteral("."))) return failWith(error, QStringLiteral("cannot create %1").arg(folder));
    TQuilViewResourceInfo info;
    QJsonArray files;
    bool written = true;
    const stream::ReadStatus status = ReadThemeFile(themeFile, info, [&](TQuilViewResourceFile &picture) {
        // Named by location: stored file names may repeat or hold folders.
        const QString name =
            SafeFileName(QString(picture.Location).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral(".bmp"),
                         QStringLiteral("picture_%1.bmp").arg(files.size() + 1));
        // After one failed write, && skips the later ones while the reading goes on; the failure
        // is reported once the reading has ended.
        written = written && WriteFileAtomically(dir.filePath(name), picture.Image.bytes);
        files.append(QJsonObject{{QStringLiteral("Location"), picture.Location},
                                 {QStringLiteral("FileName"), name},
                                 {QStringLiteral("Comment"), picture.Comment}});
    });
    if (!status) return failWith(error, status.error);
    if (!written) return failWith(error, QStringLiteral("cannot write the pictures into %1").arg(folder));
    // Reached only when every picture was written, so a run that fails earlier writes no manifest.
    const QJsonObject manifest{{QStringLiteral("Software"), info.Software},
                               {QStringLiteral("QuilViewVersion"), info.QuilViewVersion},
                               {QStringLiteral("ThemeName"), info.ThemeName},
                               {QStringLiteral("Author"), info.Author},
                               {QStringLiteral("Comment"), info.Comment},
                               {QStringLiteral("BackColor"), info.BackColor},
                               {QStringLiteral("ArranLeftOnly"), info.ArranLeftOnly},
                               {QStringLiteral("Credate"), info.Credate},
                               {QStringLiteral("files"), files}};
    QString why;
    if (!WriteFileAtomically(dir.filePath(QStringLiteral("theme.json")), QJsonDocument(manifest).toJson(), &why))
        return failWith(error, why);
    return true;
}

}  // namespace qm::packers
