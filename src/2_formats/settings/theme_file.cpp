/*
 * Reads, lists and writes theme files by passing component streams through the scrambler. Reading
 * loads the bytes, unscrambles them as a whole, takes the info record and then as many picture
 * records as its FileCount says, handing each to the callback. Writing runs the other way: it sets
 * FileCount, joins the records in one buffer and scrambles that once. Both directions use the same
 * scramble call and key, so a change to either must be made to both.
 */
#include "settings/theme_file.h"

#include "base/atomic_file_writer.h"
#include "base/regular_file.h"
#include "base/scramble.h"
#include "stream/byte_source.h"
#include "stream/component_writer.h"

#include <QDir>
#include <QFile>

namespace qm {
using namespace stream;

const QStringList kThemeLocations = {
    QStringLiteral("A-1"),  QStringLiteral("B-1"),  QStringLiteral("B-2"),  QStringLiteral("B-3"),
    QStringLiteral("B-4"),  QStringLiteral("B-5"),  QStringLiteral("B-6"),  QStringLiteral("B-7"),
    QStringLiteral("B-8"),  QStringLiteral("B-9"),  QStringLiteral("B-10"), QStringLiteral("B-11"),
    QStringLiteral("B-12"), QStringLiteral("B-13"), QStringLiteral("B-14"), QStringLiteral("C-1"),
    QStringLiteral("C-2"),  QStringLiteral("D-1"),  QStringLiteral("D-2"),  QStringLiteral("D-3"),
    QStringLiteral("E-1"),
};

// The entries are built on the addresses of this object's own members, so a list belongs to one
// object and must not outlive it.
void TQuilViewResourceInfo::listProperties(PropertyList &out) {
    Component::listProperties(out);
    out.push_back(stringProp("Software", &Software));
    out.push_back(stringProp("QuilViewVersion", &QuilViewVersion));
    out.push_back(stringProp("ThemeName", &ThemeName));
    out.push_back(stringProp("Author", &Author));
    out.push_back(stringProp("Comment", &Comment));
    out.push_back(intProp("FileCount", &FileCount));
    out.push_back(colorProp("BackColor", &BackColor));
    out.push_back(boolProp("ArranLeftOnly", &ArranLeftOnly));
    out.push_back(stringProp("Credate", &Credate));
}

void TQuilViewResourceFile::listProperties(PropertyList &out) {
    Component::listProperties(out);
    out.push_back(pictureProp("Image", &Image));
    out.push_back(stringProp("FileName", &FileName));
    out.push_back(stringProp("Location", &Location));
    out.push_back(stringProp("Comment", &Comment));
}

namespace {
// Leaves the file's bytes unscrambled in `bytes`. Nothing is parsed yet, so success says only that
// the file could be read.
ReadStatus openTheme(const QString &path, QByteArray &bytes) {
    QString error;
    if (!ReadRegularFile(path, bytes, &error)) return ReadStatus::failure(error);
    ScrambleMemoryStream(bytes, kThemeKeyText);
    return {};
}
}  // namespace

ReadStatus ReadThemeFile(const QString &path, TQuilViewResourceInfo &info,
                         const std::function<void(TQuilViewResourceFile &)> &onPicture) {
    QByteArray bytes;
    QString error;
    if (!ReadRegularFile(path, bytes, &error)) return ReadStatus::failure(error);
    return ReadThemeBytes(std::move(bytes), info, onPicture);
}

// `bytes` is taken by value because it is unscrambled in place; ReadThemeFile moves its buffer in
// to spare a copy.
ReadStatus ReadThemeBytes(QByteArray bytes, TQuilViewResourceInfo &info,
                          const std::function<void(TQuilViewResourceFile &)> &onPicture) {
    ScrambleMemoryStream(bytes, kThemeKeyText);
    MemorySource source(bytes);
    if (ReadStatus status = ReadComponent(source, info); !status) return status;
    TQuilViewResourceFile picture;
    // The count comes from the file itself; zero or a negative number reads no pictures. With a
    // count of 3 and a third record that fails, onPicture has already run twice when the failure
    // is returned.
    for (int32_t i = 0; i < info.FileCount; ++i) {
        if (ReadStatus status = ReadComponent(source, picture); !status) return status;
        if (onPicture) onPicture(picture);
    }
    return {};
}

// Parses just the info record of each file, so a listed theme can still fail later on one of its
// pictures. Files that cannot be read or parsed are skipped without a report.
QList<ThemeListEntry> ListThemes(const QString &folder) {
    QList<ThemeListEntry> themes;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QByteArray bytes;
        if (!openTheme(QDir(folder).filePath(name), bytes)) continue;
        MemorySource source(bytes);
        TQuilViewResourceInfo info;
        if (ReadComponent(source, info)) themes.append({name, info.ThemeName});
    }
    return themes;
}

bool WriteThemeFile(const QString &path, TQuilViewResourceInfo &info, QList<TQuilViewResourceFile *> pictures,
                    QString *error) {
    // Changes the caller's record, and must come before the info is written, since readers rely on
    // this count to know how many records follow.
    info.FileCount = static_cast<int32_t>(pictures.size());
    QByteArray bytes = WriteComponent(info);
    for (TQuilViewResourceFile *picture : pictures) WriteComponent(bytes, *picture);
    ScrambleMemoryStream(bytes, kThemeKeyText);
    return WriteFileAtomically(path, bytes, error);
}

}  // namespace qm
