// The explorer frame on a fixture folder: the list's order and thumbnails,
// the three pages as a selection fills them, the workers stopped on a new
// selection, archives and Shift+Up, the program buttons and the album tab.

#include "explorer/fake_explorer_services.h"
#include "explorer/ui/archive_list.h"
#include "explorer/ui/exp_album_tab.h"
#include "explorer/ui/exp_area_frame.h"
#include "explorer/ui/exp_combo.h"
#include "explorer/ui/exp_img_panel.h"
#include "explorer/ui/exp_info_pages.h"
#include "explorer/ui/exp_list_model.h"
#include "explorer/ui/thumbnail_decoration.h"
#include "support/test_support.h"
#include "thumbs/thumbnail_source.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qm::explorer_ui {
namespace {

using test::FakeExplorerServices;

// Builds a real folder on disk and shows it in a frame whose services are faked, so a test can
// play the workers by calling the callbacks that the fake has kept. Member order matters: folder
// is derived from box, and services is declared before frame so that it outlives the frame that
// points to it.
struct ExplorerFixture : ::testing::Test {
    test::Sandbox box;
    QString folder = box.path(QStringLiteral("photos"));
    FakeExplorerServices services;
    TExpAreaFrame frame;
    QStringList errors;

    void SetUp() override {
        // mkpath creates the missing parents too, so this also makes the photos folder that the
        // writes below need. The hidden .cache is the sole entry of sub, which
        // ANewFolderClearsThePages counts.
        QDir().mkpath(folder + QStringLiteral("/sub/.cache"));
        QDir().mkpath(folder + QStringLiteral("/Album 2"));
        box.write(QStringLiteral("photos/b.jpg"), test::makeJpeg(40, 30));
        box.write(QStringLiteral("photos/a 10.jpg"), test::makeJpeg(32, 24, 1));
        box.write(QStringLiteral("photos/a 9.jpg"), test::makeJpeg(32, 24, 2));
        box.write(QStringLiteral("photos/notes.txt"), "text");
        box.write(QStringLiteral("photos/pack.zip"), "PK\x05\x06");
        frame.setServices(&services);
        frame.setArchiveFolder(box.path(QStringLiteral("archivetmp")));
        // Title and text are joined with a bar, so a test can check both in one comparison.
        frame.showError = [this](const QString &text, const QString &title) {
            errors << title + QLatin1Char('|') + text;
        };
        frame.resize(700, 500);
        // Comes last, when the files exist and the services and handlers are in place. Tests
        // therefore start with the folder already listed.
        frame.list().ShowFolder(folder);
    }
    QString path(const QString &name) const { return folder + QLatin1Char('/') + name; }
    QString text(const char *label) const { return frame.infoPages().label(label)->text(); }
    // Selects the names one after another, so the frame sees the selection grow from none to one
    // to several. With two names, the first is for a moment the single selected entry and fills
    // the pages.
    void select(const QStringList &names) {
        TZekExpImgPanel &list = frame.list();
        list.selectionModel()->clear();
        for (const QString &name : names) {
            const QModelIndex index = list.listModel().index(list.listModel().rowOf(path(name)));
            // Select adds the entry to those already chosen. ClearAndSelect would leave just the
            // last name selected.
            list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select);
        }
    }
};

TEST_F(ExplorerFixture, ListsFoldersFirstThenFilesInNameOrder) {
    TZekExpImgPanel &list = frame.list();
    QStringList names;
    for (int row = 0; row < list.ItemCount(); ++row) names << QFileInfo(list.listModel().pathAt(row)).fileName();
    // Digits compare as numbers, so "a 9.jpg" stands before "a 10.jpg"; a plain text comparison
    // would put the 10 first.
    EXPECT_EQ(names, (QStringList{"Album 2", "sub", "a 9.jpg", "a 10.jpg", "b.jpg", "notes.txt", "pack.zip"}));
    EXPECT_TRUE(list.listModel().wantsThumbnail(list.listModel().rowOf(path("b.jpg"))));
    EXPECT_FALSE(list.listModel().wantsThumbnail(list.listModel().rowOf(path("notes.txt"))));
    EXPECT_FALSE(list.listModel().wantsThumbnail(list.listModel().rowOf(path("sub"))));
}

TEST_F(ExplorerFixture, DraggedEntriesLeaveAsFileAddresses) {
    ExpListModel &model = frame.list().listModel();
    // Qt hands the ownership of the mime data to the caller, so the unique_ptr must take it or it
    // leaks.
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(model.rowOf(path("b.jpg")))}));
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(data->urls().first().toLocalFile(), path("b.jpg"));
    // Row 0 is the folder "Album 2", so folders can be dragged as well as files.
    EXPECT_TRUE(model.flags(model.index(0)) & Qt::ItemIsDragEnabled);
}

TEST_F(ExplorerFixture, SelectingAPictureFillsTheThreePages) {
    ExifTexts exif{"desc", "Maker", "Model", "2026:12:15 10:20:30",  "2026:12:15 10:20:31",
                   "72",   "72",    "inch",  "Exif Version ： 2.30", "1.00",
                   "sRGB"};
    // The texts are looked up by full path and must be there before the selection, which reads
    // them at once.
    services.exif.insert(path("b.jpg"), exif);
    select({"b.jpg"});
    EXPECT_EQ(text("lblFileName"), "b.jpg");
    EXPECT_EQ(text("lblFileKind"), "JPG ファイル");
    EXPECT_EQ(text("lblExecProgram"), "/usr/bin/viewer");
    // This wording differs from the "3 Byte" style that ReadFileFacts gives, so expected sizes
    // cannot be copied between the test files.
    EXPECT_EQ(text("lblFileSize"), QStringLiteral("%1 bytes").arg(QFileInfo(path("b.jpg")).size()));
    EXPECT_EQ(text("lblImgFileName"), "b.jpg");
    // Labels are found by object name at run time, so spellings such as "lblExifDisitalDate" and
    // "lblExifDipTani" must match the widgets exactly. The compiler will not notice a renamed one.
    const std::pair<const char *, QString> exifLabels[] = {{"lblExifDescription", "desc"},
                                                           {"lblExifMaker", "Maker"},
                                                           {"lblExifMachine", "Model"},
                                                           {"lblExifMakeDate", exif.dateTaken},
                                                           {"lblExifDisitalDate", exif.dateDigitised},
                                                           {"lblExifWidthDpi", "72"},
                                                           {"lblExifHeightDpi", "72"},
                                                           {"lblExifDipTani", "inch"},
                                                           {"lblExifVersion", "Exif Version ： 2.30"},
                                                           {"lblExifFlashPix", "1.00"},
                                                           {"lblExifColorSpec", "sRGB"}};
    for (const auto &[label, expected] : exifLabels) EXPECT_EQ(text(label), expected) << label;
    // The frame is never shown in this test, so isVisible would be false for any label. isHidden
    // tells whether the label itself was hidden.
    EXPECT_FALSE(frame.infoPages().label("lblExifVersion")->isHidden());
    // The picture worker was handed the file and its size; its texts land on the picture page.
    EXPECT_EQ(services.pictureOf, path("b.jpg"));
    EXPECT_EQ(services.pictureBytes, QFileInfo(path("b.jpg")).size());
    // Stops the test here if no callback was handed over, since calling an empty std::function
    // throws. The call below then plays the worker finishing.
    ASSERT_TRUE(services.pictureDone);
    services.pictureDone({"40 × 30 ドット", "JPEG 画像", "Ｔｒｕｅ Ｃｏｌｏｒ (24bit)", "3 KB", "2.5 ％", "0.001 秒"});
    const std::pair<const char *, const char *> pictureLabels[] = {{"lblImageSize", "40 × 30 ドット"},
                                                                   {"lblImageType", "JPEG 画像"},
                                                                   {"lblUseColor", "Ｔｒｕｅ Ｃｏｌｏｒ (24bit)"},
                                                                   {"lblMemSize", "3 KB"},
                                                                   {"lblCompress", "2.5 ％"},
                                                                   {"lblLoadTime", "0.001 秒"}};
    for (const auto &[label, expected] : pictureLabels) EXPECT_EQ(text(label), QString::fromUtf8(expected)) << label;
}

TEST_F(ExplorerFixture, AFileWithoutExifSaysSoAndHidesTheVersion) {
    // No Exif texts were registered for this path, so the page shows the notice in the description
    // field and leaves the others empty.
    select({"notes.txt"});
    EXPECT_EQ(text("lblFileName"), "notes.txt");
    EXPECT_EQ(text("lblExifDescription"), "Exif情報はありません。");
    EXPECT_TRUE(frame.infoPages().label("lblExifVersion")->isHidden());
    EXPECT_EQ(text("lblExifMaker"), "");
}

TEST_F(ExplorerFixture, AFolderShowsTheSizeWorkersProgressThenItsTotal) {
    select({"sub"});
    EXPECT_EQ(services.folderSizeOf, path("sub"));
    EXPECT_EQ(services.pictureBytes, 0);  // a folder hands the picture worker no size
    // The label stays empty until the worker reports. Progress and total then come through the
    // same callback, and each text replaces the one before.
    EXPECT_EQ(text("lblFileSize"), "");
    ASSERT_TRUE(services.folderSizeShow);
    services.folderSizeShow(QStringLiteral("読み込み中...(1)"));
    EXPECT_EQ(text("lblFileSize"), "読み込み中...(1)");
    services.folderSizeShow(QStringLiteral("12,345 KB"));
    EXPECT_EQ(text("lblFileSize"), "12,345 KB");
}

TEST_F(ExplorerFixture, ANewSelectionStopsTheWorkersAndShowsTheNewEntry) {
    select({"sub"});
    // The first selection may already have stopped workers, so the count is taken afterwards. The
    // check asks for more stops, not an exact number, because select both clears and selects.
    const int stops = services.stops;
    select({"b.jpg"});
    EXPECT_GT(services.stops, stops);
    EXPECT_EQ(text("lblFileSize"), QStringLiteral("%1 bytes").arg(QFileInfo(path("b.jpg")).size()));
    EXPECT_FALSE(services.folderSizeShow);  // the stopped worker hands nothing over
}

TEST_F(ExplorerFixture, TwoSelectedEntriesLeaveThePagesAsTheyWere) {
    select({"b.jpg"});
    // b.jpg comes first on purpose of the check: it is briefly selected alone, and adding
    // notes.txt then changes nothing. In the reverse order the pages would be left on notes.txt.
    select({"b.jpg", "notes.txt"});
    EXPECT_EQ(frame.list().selectedPaths(), (QStringList{path("b.jpg"), path("notes.txt")}));
    EXPECT_EQ(text("lblFileName"), "b.jpg");
}

TEST_F(ExplorerFixture, ANewFolderClearsThePages) {
    select({"b.jpg"});
    // sub is shown without anything being selected in it, so the empty label proves that changing
    // the folder is enough to clear the old entry's texts.
    frame.list().ShowFolder(path("sub"));
    EXPECT_EQ(text("lblFileName"), "");
    EXPECT_EQ(frame.list().ItemCount(), 1);  // ".cache" is listed: hidden entries show
}

TEST_F(ExplorerFixture, AnArchiveOpensInItsListAndShiftUpLeavesIt) {
    // Kinds are extensions without the dot. This list decides whether an activated file opens
    // inside the frame.
    frame.setArchiveKinds({QStringLiteral("zip"), QStringLiteral("lzh")});
    services.listing.rows = {{"a.jpg", "1,000", "800", "2026/12/15 10:20:30", "80.0%", "Deflate", ""},
                             {"b.txt", "10", "10", "2026/12/15 10:20:30", "100.0%", "Stored", "docs"}};
    TZekExpImgPanel &list = frame.list();
    // Emitting the signal stands for a double click and needs no screen position or visible
    // window.
    emit list.activated(list.listModel().index(list.listModel().rowOf(path("pack.zip"))));
    ASSERT_TRUE(frame.archiveShown());
    EXPECT_TRUE(services.opened.isEmpty());  // the frame opened it, not the desktop
    ArchiveListView &archive = frame.archiveList();
    EXPECT_EQ(archive.columnCount(), 7);
    EXPECT_EQ(archive.columnWidth(6), 100);
    ASSERT_EQ(archive.topLevelItemCount(), 2);
    EXPECT_EQ(archive.topLevelItem(1)->text(5), "Stored");
    EXPECT_EQ(archive.topLevelItem(1)->text(6), "docs");
    EXPECT_EQ(archive.currentItem(), archive.topLevelItem(0));
    // Activating an entry extracts that row into the archive folder set in SetUp, then opens the
    // extracted file through the desktop. Row 1 is used so that a row fixed at 0 would be noticed.
    emit archive.itemActivated(archive.topLevelItem(1), 0);
    EXPECT_EQ(services.extractedRow, 1);
    EXPECT_EQ(services.opened, QStringList{box.path(QStringLiteral("archivetmp/entry"))});

    QSignalSpy up(&frame, &TExpAreaFrame::goUpRequested);
    // The extra Ctrl must make the key do nothing, so a test for "contains Shift" in the handler
    // would fail here.
    QTest::keyClick(&archive, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(up.count(), 0);  // exactly Shift
    QTest::keyClick(&archive, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(up.count(), 1);
    // True here shows that Shift+Up merely asked to go up and left the archive open. The second
    // call returns false because there is nothing left to close.
    EXPECT_TRUE(frame.CloseArchive());
    EXPECT_FALSE(frame.archiveShown());
    EXPECT_FALSE(frame.CloseArchive());
}

TEST_F(ExplorerFixture, AnArchiveKindNotListedOpensWithTheDesktop) {
    frame.setArchiveKinds({QStringLiteral("lzh")});
    TZekExpImgPanel &list = frame.list();
    emit list.activated(list.listModel().index(list.listModel().rowOf(path("pack.zip"))));
    EXPECT_FALSE(frame.archiveShown());
    // The full path goes to the desktop unchanged, without any extraction, although the file is an
    // archive by its name.
    EXPECT_EQ(services.opened, QStringList{path("pack.zip")});
}

TEST_F(ExplorerFixture, AnUnreadableOrDamagedArchiveIsSaid) {
    frame.setArchiveKinds({QStringLiteral("zip")});
    services.listing.unreadable = true;
    // True means that the path was dealt with as an archive, not that it could be opened. The list
    // stays closed and the user gets one message instead.
    EXPECT_TRUE(frame.OpenIfArchive(path("pack.zip")));
    EXPECT_FALSE(frame.archiveShown());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "DLLロードエラー|pack.zipを解凍するのに必要なＤＬＬがインストールされていません。");
    // Replaces the whole listing: one readable row, an error text, and unreadable set back to
    // false. Rows and an error can come together.
    services.listing = {{{"a.jpg", "1", "1", "", "", "", ""}}, QStringLiteral("damaged at entry 2"), false};
    EXPECT_TRUE(frame.OpenIfArchive(path("pack.zip")));
    EXPECT_TRUE(frame.archiveShown());
    EXPECT_EQ(frame.archiveList().topLevelItemCount(), 1);  // what could be read, and the error
    EXPECT_TRUE(errors.last().endsWith("damaged at entry 2"));
}

TEST_F(ExplorerFixture, AProgramButtonGetsTheSelectedPathsOneArgumentEach) {
    std::array<ProgramSlot, 6> programSlots;
    // The array counts from 0 and the buttons from 1, so index 1 is button 2. The five slots left
    // empty must show the unregistered caption and be disabled.
    programSlots[1] = {QStringLiteral("Editor"), QStringLiteral("/opt/editor"), {}};
    frame.LoadPrograms(programSlots);
    ExpProgramButtons &buttons = frame.programButtons();
    EXPECT_EQ(buttons.button(2)->text(), "Editor");
    EXPECT_TRUE(buttons.button(2)->isEnabled());
    for (int slot : {1, 3, 4, 5, 6}) {
        EXPECT_EQ(buttons.button(slot)->text(), "未登録");
        EXPECT_FALSE(buttons.button(slot)->isEnabled());
    }
    select({"a 9.jpg", "a 10.jpg", "notes.txt"});
    buttons.button(2)->click();
    // Three selected files give one start with three arguments, not three starts.
    ASSERT_EQ(services.starts.size(), 1u);
    EXPECT_EQ(services.starts[0].program, "/opt/editor");
    EXPECT_EQ(services.starts[0].arguments, (QStringList{path("a 9.jpg"), path("a 10.jpg"), path("notes.txt")}));
}

TEST_F(ExplorerFixture, TheTabsStandInTheirOrder) {
    QTabWidget &pages = frame.pages();
    QStringList captions;
    for (int i = 0; i < pages.count(); ++i) captions << pages.tabText(i);
    // The order is part of the check, since a tab's position is what findChild and the captions
    // alone would not reveal.
    EXPECT_EQ(captions, (QStringList{"ファイル情報", "イメージ情報", "Exif情報", "アルバムファイルの作成",
                                     "ソフトウェアの起動"}));
    EXPECT_EQ(pages.height(), 161);
    auto *archiveBox = pages.findChild<QCheckBox *>(QStringLiteral("cbxArchive"));
    ASSERT_NE(archiveBox, nullptr);
    EXPECT_FALSE(archiveBox->isEnabled());  // no archive flag on this file system
}

// Adds recorders for the album tab's messages to the explorer fixture, so its tests share the same
// folder, selection helper and fake services. The tab belongs to the frame, which as a base-class
// member exists before the reference is bound.
struct AlbumTabFixture : ExplorerFixture {
    QStringList shownErrors, warnings, questions;
    bool answer = true;
    int settingsOpened = 0;
    ExpAlbumTab &tab = frame.albumTab();
    void SetUp() override {
        // The base set-up has to run first: it lists the folder and connects the services that the
        // album tab works with.
        ExplorerFixture::SetUp();
        tab.showError = [this](const QString &text) { shownErrors << text; };
        tab.showWarning = [this](const QString &text) { warnings << text; };
        // The answer is read when the question is asked, so a test can change it between two
        // calls. Recording the texts also keeps a test from waiting on a dialog.
        tab.confirm = [this](const QString &text) {
            questions << text;
            return answer;
        };
        tab.openBuilderSettings = [this] { ++settingsOpened; };
    }
    // findChild returns null for an unknown name and the tests use the result directly, so these
    // names must match the widgets' object names.
    QLineEdit *edit(const char *name) { return tab.findChild<QLineEdit *>(QLatin1String(name)); }
    QComboBox *combo(const char *name) { return tab.findChild<QComboBox *>(QLatin1String(name)); }
    QCheckBox *check(const char *name) { return tab.findChild<QCheckBox *>(QLatin1String(name)); }
};

TEST_F(AlbumTabFixture, StartsWithItsDefaults) {
    EXPECT_EQ(edit("edtAlbumFileNm")->text(), "新しいアルバム");
    EXPECT_EQ(edit("edtAlbumNm")->text(), "新しいアルバム");
    EXPECT_EQ(combo("cbxImgPutCnt")->currentText(), "6枚");
    EXPECT_EQ(combo("cbxEffectKind")->currentText(), "アルファ（半透明)");
    // Arranging as thumbnails makes the pictures-per-page choice meaningless, so the box is
    // disabled while this is checked and comes back afterwards.
    check("cbxImgThumb")->setChecked(true);
    EXPECT_FALSE(combo("cbxImgPutCnt")->isEnabled());
    check("cbxImgThumb")->setChecked(false);
    EXPECT_TRUE(combo("cbxImgPutCnt")->isEnabled());
}

TEST_F(AlbumTabFixture, RefusesBadFileNamesAndSelectsTheName) {
    const struct {
        const char *name;
        const char *message;
    } cases[] = {{"", "作成アルバムファイル名を入力してください。"},
                 {".hidden", "ファイル名の先頭にピリオドは入力できません。"},
                 {"a:b?c", "ファイル名に使用できない文字「:」「?」が含まれています。"}};
    for (const auto &c : cases) {
        shownErrors.clear();
        edit("edtAlbumFileNm")->setText(QString::fromUtf8(c.name));
        tab.MakeAlbum();
        ASSERT_EQ(shownErrors.size(), 1) << c.name;
        EXPECT_EQ(shownErrors[0], QString::fromUtf8(c.message));
        // The whole refused name is left selected, so typing replaces it. For the empty name this
        // compares empty with empty.
        EXPECT_EQ(edit("edtAlbumFileNm")->selectedText(), QString::fromUtf8(c.name));
    }
    EXPECT_TRUE(services.albums.empty());
}

TEST_F(AlbumTabFixture, MakesTheFoldersPicturesWithTheTabsOptions) {
    edit("edtAlbumFileNm")->setText(QStringLiteral("trip"));
    // The count is the index plus one, so index 2 asks for 3 pictures per page. The effect on the
    // next line is passed on as its bare index.
    combo("cbxImgPutCnt")->setCurrentIndex(2);
    combo("cbxEffectKind")->setCurrentIndex(3);
    check("cbxImgOrgSize")->setChecked(true);
    tab.MakeAlbum();
    EXPECT_EQ(questions, QStringList{"このフォルダのイメージファイルでアルバムファイルを作成します。"});
    ASSERT_EQ(services.albums.size(), 1u);
    const AlbumRequest &request = services.albums[0];
    EXPECT_EQ(request.albumFile, path("trip.albm"));
    EXPECT_EQ(request.albumName, "trip");  // the unchanged album name takes the file name
    EXPECT_EQ(request.perPage, 3);
    EXPECT_EQ(request.effect, 3);
    EXPECT_TRUE(request.keepSize);
    // With nothing selected the pictures of the folder are taken in list order; the text file, the
    // archive and the folders are left out.
    EXPECT_EQ(request.pictures, (QStringList{path("a 9.jpg"), path("a 10.jpg"), path("b.jpg")}));
}

TEST_F(AlbumTabFixture, SelectedPicturesOnlyAndTheirQuestion) {
    // A mixed selection is not refused. The text file is dropped, and the question changes to the
    // one about selected pictures.
    select({"b.jpg", "notes.txt"});
    tab.MakeAlbum();
    EXPECT_EQ(questions, QStringList{"選択したイメージファイルでアルバムファイルを作成します。"});
    ASSERT_EQ(services.albums.size(), 1u);
    EXPECT_EQ(services.albums[0].pictures, QStringList{path("b.jpg")});
}

TEST_F(AlbumTabFixture, NothingStartsWithoutPicturesOrBuilderOrConsent) {
    // The checks run in a fixed order: pictures, then the builder, then the question. Each step
    // below removes one obstacle and meets the next.
    select({"notes.txt"});
    tab.MakeAlbum();
    EXPECT_EQ(shownErrors, QStringList{"アルバム作成対象のイメージファイルがありません。"});
    select({"b.jpg"});
    services.builderFound = false;
    tab.MakeAlbum();
    EXPECT_EQ(warnings, QStringList{"クイルミアアルバムのインストールフォルダが正しく設定されていません。"});
    EXPECT_EQ(settingsOpened, 1);
    // No question has been asked so far, which proves that a missing builder is reported before
    // the user is asked to agree.
    EXPECT_TRUE(questions.isEmpty());
    services.builderFound = true;
    answer = false;
    tab.MakeAlbum();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(services.albums.empty());
}

TEST_F(AlbumTabFixture, TheDetailsAreKeptAfterOkOnly) {
    AlbumDetails seen;
    // The handler stands for the details dialog. It receives the current values and returns the
    // new ones, or nullopt when the dialog is cancelled.
    tab.askDetails = [&seen](const AlbumDetails &details) -> std::optional<AlbumDetails> {
        seen = details;
        return AlbumDetails{"/out", "/c.jpg", "/b.jpg"};
    };
    tab.findChild<QPushButton *>(QStringLiteral("btnAlbumDetail"))->click();
    EXPECT_EQ(seen.outputFolder, folder);  // the list's folder at first
    EXPECT_EQ(tab.details().cover, "/c.jpg");
    tab.askDetails = [](const AlbumDetails &) -> std::optional<AlbumDetails> { return std::nullopt; };
    tab.findChild<QPushButton *>(QStringLiteral("btnAlbumDetail"))->click();
    // The cancelled second round must leave the values of the first. Request then builds on them
    // without starting a builder.
    EXPECT_EQ(tab.details().outputFolder, "/out");
    const AlbumRequest request = tab.Request({});
    EXPECT_EQ(request.albumFile, "/out/新しいアルバム.albm");
    EXPECT_EQ(request.background, "/b.jpg");
}

TEST(MakeAlbumDetail, ShowsItsValuesAndHandsThemBack) {
    TFrmMakeAlbumDetail dialog({"/out", "/cover.jpg", ""}, QImage());
    EXPECT_EQ(dialog.windowTitle(), "新規アルバムの詳細設定");
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("edtAlbumOutPath"))->text(), "/out");
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("edtCoverFileNm"))->text(), "/cover.jpg");
    dialog.setBackground(QStringLiteral("/dev/null"));  // not a regular file: named, not read
    EXPECT_EQ(dialog.details().background, "/dev/null");
    dialog.setCover(QString());
    EXPECT_EQ(dialog.details().cover, "");
}

TEST(ThumbnailDecoration, MakesTheThumbnailSquareWithThePictureCentred) {
    QImage picture(100, 75, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The 75 rows leave 25 spare in a square of 100: 12 go above and 13 below. The picture
    // therefore covers rows 12 to 86, and rows 11 and 87 are still white.
    const QImage square = DecorateWithFileIcon(picture, QStringLiteral("x.jpg"), {100, 100});
    EXPECT_EQ(square.size(), QSize(100, 100));
    EXPECT_EQ(square.pixelColor(50, 11), QColor(Qt::white));
    EXPECT_EQ(square.pixelColor(50, 12), QColor(Qt::blue));
    EXPECT_EQ(square.pixelColor(50, 86), QColor(Qt::blue));
    EXPECT_EQ(square.pixelColor(50, 87), QColor(Qt::white));
}

TEST_F(ExplorerFixture, PicturesGetThumbnailsOthersTheirIcons) {
    ThumbnailSource source;
    frame.setThumbnailSource(&source);
    // SetUp listed the folder before there was a source, so it is listed again to have the
    // thumbnails requested.
    frame.list().ShowFolder(folder);
    // Thumbnails arrive through the event loop, so it has to be run by hand. The loop ends at the
    // three JPEGs or after 5000 rounds of at least a millisecond, so a failure cannot hang the
    // test.
    for (int i = 0; i < 5000 && frame.list().thumbnailsShown() < 3; ++i) {
        QApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_EQ(frame.list().thumbnailsShown(), 3);
    ExpListModel &model = frame.list().listModel();
    EXPECT_TRUE(model.hasThumbnail(model.rowOf(path("b.jpg"))));
    EXPECT_FALSE(model.hasThumbnail(model.rowOf(path("notes.txt"))));
    EXPECT_FALSE(model.data(model.index(model.rowOf(path("notes.txt"))), Qt::DecorationRole).value<QIcon>().isNull());
    // The source is a local and is destroyed before the frame, which must not keep a pointer to
    // it.
    frame.setThumbnailSource(nullptr);
}

TEST(ExpCombo, GoesToAnExistingFolderAndSaysWhenAPathIsMissing) {
    test::Sandbox box;
    const QString there = box.path(QStringLiteral("there"));
    QDir().mkpath(there);
    TZekExpCombo combo;
    QStringList said;
    combo.showMissing = [&said](const QString &message) { said << message; };
    combo.setPath(box.path(QString()));
    // The spy is attached after setPath, so the count covers just the paths entered by key.
    QSignalSpy entered(&combo, &TZekExpCombo::pathEntered);
    combo.setEditText(there);
    QTest::keyClick(&combo, Qt::Key_Return);
    ASSERT_EQ(entered.count(), 1);
    EXPECT_EQ(entered[0][0].toString(), there);
    const QString missing = box.path(QStringLiteral("nowhere"));
    combo.setEditText(missing);
    QTest::keyClick(&combo, Qt::Key_Return);
    // Still one: a missing path sends no signal. It is reported through showMissing, and the edit
    // text returns to the last valid folder.
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(said, QStringList{TZekExpCombo::MissingPathMessage(missing)});
    EXPECT_EQ(combo.currentText(), combo.path());  // back to the shown folder
}

}  // namespace
}  // namespace qm::explorer_ui
