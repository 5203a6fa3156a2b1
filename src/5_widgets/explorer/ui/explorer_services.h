#pragma once
// What the explorer's widgets ask of the explorer's core: the facts of an
// entry, its Exif texts, the two information workers, archives, starting
// programs and the album builder. The window hands the frame one object
// that answers them; tests hand a fake.

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace qm::explorer_ui {

// The file page of one entry.
struct EntryFacts {
    QString name;
    QString kind;     // the type's name as the desktop says it
    QIcon icon;       // the entry's small icon
    QString program;  // the default program's name; empty when there is none
    QIcon programIcon;
    bool folder = false;
    QString sizeText;  // files only: the size as the status bar writes it
    qint64 bytes = 0;
    bool readOnly = false;
    bool hidden = false;
};

// The Exif page's eleven texts, each as a camera owner reads it; the version with its caption
// ("Exif Version ： 2.30").
struct ExifTexts {
    QString description, maker, model, dateTaken, dateDigitised, xResolution, yResolution, resolutionUnit, exifVersion,
        flashPixVersion, colourSpace;
};

// The picture page's six texts; all empty for a file that is no picture.
struct PictureTexts {
    QString size, kind, colours, memory, ratio, loadTime;
};

// One row of an archive's contents, in the list's seven columns.
struct ArchiveRow {
    QString name, size, packedSize, date, ratio, method, path;
};

struct ArchiveListing {
    std::vector<ArchiveRow> rows;  // as far as the archive could be read
    QString error;                 // empty when the whole archive was read
    bool unreadable = false;       // a format the reader does not know
};

// What the album tab sends to the builder.
struct AlbumRequest {
    QString albumFile;  // full path with ".albm"
    QString albumName;
    bool thumbs = false;  // "イメージを並べて表示する"
    int perPage = 6;      // 1 … 6
    int effect = 1;       // 0 … 3
    bool keepSize = false;
    QString cover;
    QString background;
    QStringList pictures;
};

enum class BuilderStart { Started, Missing, Failed };

// One program of the context menu's "プログラムから開く": its name, icon, and how it opens the entries.
struct OpenWithChoice {
    QString name;
    QIcon icon;
    std::function<bool()> open;
};

class ExplorerServices {
public:
    virtual ~ExplorerServices() = default;

    virtual EntryFacts Facts(const QString &path) = 0;
    // Nothing when the file carries no Exif; a read that fails half-way gives what it read.
    virtual std::optional<ExifTexts> Exif(const QString &path) = 0;

    // The folder-size worker: `show` gets the progress texts and the total, on the UI thread.
    virtual void StartFolderSize(const QString &folder, std::function<void(const QString &)> show) = 0;
    // The picture-information worker: `done` gets the six texts once, on the UI thread.
    virtual void StartPictureInfo(const QString &file, qint64 bytes,
                                  std::function<void(const PictureTexts &)> done) = 0;
    // Both workers told to stop, and waited for; what they had not handed over is dropped.
    virtual void StopWorkers() = 0;

    virtual ArchiveListing ListArchive(const QString &archive) = 0;
    // The member `row` of `archive` extracted into `folder`; the extracted file, or the reason.
    virtual bool ExtractEntry(const QString &archive, int row, const QString &folder, QString *extracted,
                              QString *error) = 0;

    // A program with its arguments, one each, never through a shell.
    virtual bool StartProgram(const QString &program, const QStringList &arguments, const QString &workingFolder) = 0;
    // A file with the desktop's default program for its type.
    virtual void OpenWithDefault(const QString &path) = 0;
    // The desktop's programs for the first entry's type, the default first, each opening all `paths`.
    virtual QList<OpenWithChoice> OpenWithChoices(const QStringList &paths) = 0;
    // Whether the album builder is where the settings say (or at its default place).
    virtual bool AlbumBuilderFound() = 0;
    // The album builder started for `request`.
    virtual BuilderStart StartAlbumBuilder(const AlbumRequest &request) = 0;
};

}  // namespace qm::explorer_ui
