#pragma once
// Theme files: a scrambled run of component streams, one info record and
// then one record per picture with the place it goes ("A-1" … "E-1").

#include "stream/component_reader.h"
#include "stream/property.h"

#include <QList>
#include <QString>

#include <functional>

namespace qm {

class TQuilViewResourceInfo final : public stream::Component {
public:
    QString Software;
    QString QuilViewVersion;
    QString ThemeName;
    QString Author;
    QString Comment;
    int32_t FileCount = 0;
    int32_t BackColor = 0;
    bool ArranLeftOnly = false;
    QString Credate;

    const char *className() const override { return "TQuilViewResourceInfo"; }
    void listProperties(stream::PropertyList &out) override;
};

class TQuilViewResourceFile final : public stream::Component {
public:
    stream::PictureData Image{stream::PictureData::Kind::Bitmap, {}};
    QString FileName;
    QString Location;
    QString Comment;

    const char *className() const override { return "TQuilViewResourceFile"; }
    void listProperties(stream::PropertyList &out) override;
};

// Every place a theme picture can go.
extern const QStringList kThemeLocations;

// Reads a theme file. `onPicture` sees each picture record as read into one
// reused object, so a record without a picture repeats the one before.
// Pictures handed over before a failure stay handed over.
stream::ReadStatus ReadThemeFile(const QString &path, TQuilViewResourceInfo &info,
                                 const std::function<void(TQuilViewResourceFile &)> &onPicture = {});
// The same from a theme file's bytes held in memory (still scrambled).
stream::ReadStatus ReadThemeBytes(QByteArray bytes, TQuilViewResourceInfo &info,
                                  const std::function<void(TQuilViewResourceFile &)> &onPicture = {});

struct ThemeListEntry {
    QString fileName;  // without folder
    QString themeName;
};
// The readable themes ("*.dat") of a folder, by file name.
QList<ThemeListEntry> ListThemes(const QString &folder);

// Writes a theme file from an info record and picture records.
bool WriteThemeFile(const QString &path, TQuilViewResourceInfo &info, QList<TQuilViewResourceFile *> pictures,
                    QString *error = nullptr);

}  // namespace qm
