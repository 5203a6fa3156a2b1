/*
 * Stands in for the explorer's services in tests. Facts come from the real file system through
 * QFileInfo, while Exif texts and archive listings are whatever the test has put in the public
 * fields. The two worker calls start no thread: they store their callback, and the test plays the
 * worker by calling it. Other calls leave their arguments in fields for the test to check
 * afterwards.
 */
#pragma once
// The explorer's core as the frame's tests want it: canned facts and
// listings, workers whose texts the test hands over, programs recorded.

#include "explorer/ui/explorer_services.h"

#include <QFileInfo>
#include <QHash>

#include <vector>

namespace qm::test {

class FakeExplorerServices final : public explorer_ui::ExplorerServices {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };

    explorer_ui::EntryFacts Facts(const QString &path) override {
        const QFileInfo info(path);
        explorer_ui::EntryFacts facts;
        facts.name = info.fileName();
        // The kind follows from the suffix after the last dot, so "a.tar.gz" gives "GZ ファイル".
        facts.kind = info.isDir() ? QStringLiteral("フォルダ") : info.suffix().toUpper() + QStringLiteral(" ファイル");
        facts.folder = info.isDir();
        // A folder reports 0 bytes, whatever size the file system gives its directory entry.
        facts.bytes = info.isDir() ? 0 : info.size();
        facts.sizeText = QStringLiteral("%1 bytes").arg(facts.bytes);
        facts.program = info.isDir() ? QString() : QStringLiteral("/usr/bin/viewer");
        facts.hidden = info.fileName().startsWith(QLatin1Char('.'));
        facts.readOnly = !info.isWritable();
        return facts;
    }
    std::optional<explorer_ui::ExifTexts> Exif(const QString &path) override {
        // A path without canned texts means a picture with no Exif, which differs from an entry
        // holding empty texts.
        if (!exif.contains(path)) return std::nullopt;
        return exif.value(path);
    }
    void StartFolderSize(const QString &folder, std::function<void(const QString &)> show) override {
        folderSizeOf = folder;
        // A second start replaces the callback of the first. The test must check for null before
        // calling it, since it is empty until a start and again after a stop.
        folderSizeShow = std::move(show);
    }
    void StartPictureInfo(const QString &file, qint64 bytes,
                          std::function<void(const explorer_ui::PictureTexts &)> done) override {
        pictureOf = file;
        pictureBytes = bytes;
        pictureDone = std::move(done);
    }
    void StopWorkers() override {
        ++stops;
        folderSizeShow = nullptr;  // a stopped worker hands nothing over
        pictureDone = nullptr;
    }
    explorer_ui::ArchiveListing ListArchive(const QString &archive) override {
        listedArchive = archive;
        return listing;
    }
    // Reports success without creating a file: the path handed back is the folder plus "/entry",
    // whatever the row. The error text is left untouched.
    bool ExtractEntry(const QString &, int row, const QString &folder, QString *extracted, QString *) override {
        extractedRow = row;
        if (extracted) *extracted = folder + QStringLiteral("/entry");
        return true;
    }
    bool StartProgram(const QString &program, const QStringList &arguments, const QString &) override {
        // Recorded before the answer is given, so a start that is made to fail through
        // startsSucceed still appears in the list.
        starts.push_back({program, arguments});
        return startsSucceed;
    }
    void OpenWithDefault(const QString &path) override { opened.append(path); }
    QList<explorer_ui::OpenWithChoice> OpenWithChoices(const QStringList &) override { return {}; }
    bool AlbumBuilderFound() override { return builderFound; }
    explorer_ui::BuilderStart StartAlbumBuilder(const explorer_ui::AlbumRequest &request) override {
        albums.push_back(request);
        return explorer_ui::BuilderStart::Started;
    }

    QHash<QString, explorer_ui::ExifTexts> exif;
    QString folderSizeOf;
    std::function<void(const QString &)> folderSizeShow;
    QString pictureOf;
    // Starts at -1 so that a test can tell "never asked" from a picture of 0 bytes; extractedRow
    // does the same for row 0.
    qint64 pictureBytes = -1;
    std::function<void(const explorer_ui::PictureTexts &)> pictureDone;
    int stops = 0;
    explorer_ui::ArchiveListing listing;
    QString listedArchive;
    int extractedRow = -1;
    std::vector<Start> starts;
    bool startsSucceed = true;
    QStringList opened;
    bool builderFound = true;
    std::vector<explorer_ui::AlbumRequest> albums;
};

}  // namespace qm::test
