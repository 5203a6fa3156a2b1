/*
 * Drives the album form through its fields, list buttons and create button, and checks the
 * widgets, the messages and the album that is written. The fixture makes the JPEGs, turns
 * `key=value` arguments into builder parameters and records the path of each album reported as
 * made. The tests go from the values shown at the start, through moving and removing rows, to a
 * full creation whose result is loaded back and compared field by field, and end with the cases
 * where the form refuses. Each test gets a fresh fixture, so no pictures or rows carry over.
 */
#include "album_form.h"
#include "album/album.h"
#include "file_field.h"
#include "picture_list.h"
#include "progress_window.h"
#include "support/modal_boxes.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace qm {
namespace {

class AlbumFormTest : public ::testing::Test {
protected:
    // The paths come back in index order, so a test can match `files[i]` with the picture named "p
    // i.jpg". Folder and file names both contain a space.
    QStringList pictures(int count) {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out.append(box.write(QStringLiteral("my pics/p %1.jpg").arg(i), test::makeJpeg(60 + i, 40, i)));
        return out;
    }
    // The fixed arguments go first and the caller's after them, so pictures and further options
    // follow the mode, the album path and the album name.
    BuilderParameters parameters(const QStringList &arguments) {
        return ParseBuilderParameters(QStringList{QStringLiteral("mode=formopen"),
                                                  QStringLiteral("albumfilenm=") + album,
                                                  QStringLiteral("albumnm=旅行")} +
                                      arguments);
    }
    // Column 1 holds the file name, and reading the top-level items downwards gives the current
    // order of the rows.
    QStringList names(const AlbumForm &form) {
        QStringList out;
        QTreeWidget *tree = form.pictureList()->tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) out.append(tree->topLevelItem(i)->text(1));
        return out;
    }
    // Replaces the selection, so that the next button acts on exactly these rows. A row must
    // exist, since `topLevelItem` returns null for one that is out of range.
    void select(AlbumForm &form, std::initializer_list<int> rows) {
        QTreeWidget *tree = form.pictureList()->tree();
        tree->clearSelection();
        for (int row : rows) tree->topLevelItem(row)->setSelected(true);
    }
    // Stays ahead of `album`, whose initializer asks it for a path.
    test::Sandbox box;
    QString album = box.path(QStringLiteral("旅行 アルバム.albm"));
    QStringList made;
    // Captures the fixture, so it must not outlive it; the forms that receive it are locals of the
    // test bodies and end earlier.
    std::function<void(const QString &)> recordMade = [this](const QString &path) { made.append(path); };
};

TEST_F(AlbumFormTest, ShowsTheCommandLineAndItsPictures) {
    const QStringList files = pictures(3);
    AlbumForm form(parameters(QStringList{QStringLiteral("putmethod=thumb"), QStringLiteral("effectidx=2"),
                                          QStringLiteral("streach=false")} +
                              files),
                   recordMade);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quillmere Album - アルバムの作成"));
    EXPECT_EQ(form.albumFileEdit()->text(), album);
    EXPECT_EQ(form.nameEdit()->text(), QStringLiteral("旅行"));
    EXPECT_EQ(form.layoutBox()->currentText(), QStringLiteral("サムネイル"));
    EXPECT_FALSE(form.perPageBox()->isEnabled());  // a thumbnail page holds as many as fit
    EXPECT_EQ(form.effectBox()->currentText(), QStringLiteral("ブライト"));
    // `streach=false` ticks this box: showing pictures at their source size is the opposite of
    // stretching them.
    EXPECT_TRUE(form.sourceSizeBox()->isChecked());
    EXPECT_EQ(names(form),
              (QStringList{QStringLiteral("p 0.jpg"), QStringLiteral("p 1.jpg"), QStringLiteral("p 2.jpg")}));
    // The thumbnails are filled in after the form is shown, so the icons are looked at once the
    // list reports that it is done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.pictureList()->thumbnailsDone(); }, 10000));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(form.pictureList()->tree()->topLevelItem(i)->icon(0).isNull()) << i;
    EXPECT_EQ(form.pictureList()->tree()->dragDropMode(), QAbstractItemView::InternalMove);
}

TEST_F(AlbumFormTest, ListButtonsMoveAndRemoveTheSelectedPictures) {
    const QStringList files = pictures(4);
    AlbumForm form(parameters(files), recordMade);
    PictureList *list = form.pictureList();
    const auto name = [](int i) { return QStringLiteral("p %1.jpg").arg(i); };
    // The steps are one sequence, each starting from the order the one before it left. `rows` are
    // positions at that moment, `order` is the picture numbers expected afterwards: with 0, 1, 3,
    // 2 in the list, moving rows 0 and 1 down gives 3, 0, 1, 2.
    struct Step {
        const char *label;
        std::initializer_list<int> rows;
        QPushButton *(PictureList::*button)() const;
        QList<int> order;
    } steps[] = {
        {"last one up", {3}, &PictureList::upButton, {0, 1, 3, 2}},
        {"first one up stays", {0}, &PictureList::upButton, {0, 1, 3, 2}},
        {"two down together", {0, 1}, &PictureList::downButton, {3, 0, 1, 2}},
        {"last one down stays", {3}, &PictureList::downButton, {3, 0, 1, 2}},
        {"remove two", {0, 2}, &PictureList::removeButton, {0, 2}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.label);
        select(form, step.rows);
        (list->*step.button)()->click();
        QStringList expected;
        for (int i : step.order) expected.append(name(i));
        EXPECT_EQ(names(form), expected);
    }
    form.pictureList()->tree()->clearSelection();
    EXPECT_FALSE(list->removeButton()->isEnabled());
    // Removing rows 0 and 2 from 3, 0, 1, 2 leaves pictures 0 and 2. `pictures()` gives their full
    // paths in row order, while the tree shows names.
    EXPECT_EQ(form.pictures(), (QStringList{files[0], files[2]}));
}

TEST_F(AlbumFormTest, CreateWritesEverythingTheFormHolds) {
    QStringList files = pictures(3);
    const QString broken = box.write(QStringLiteral("my pics/broken.jpg"), "not a picture");
    // The rows are now picture 0, the broken file, picture 1 and picture 2.
    files.insert(1, broken);
    AlbumForm form(parameters(files), recordMade);
    form.show();
    form.nameEdit()->setText(QStringLiteral("夏の旅"));
    form.descriptionEdit()->setPlainText(QStringLiteral("海と山"));
    form.authorEdit()->setText(QStringLiteral("作者"));
    form.layoutBox()->setCurrentIndex(1);
    form.perPageBox()->setValue(4);
    form.effectBox()->setCurrentIndex(3);
    form.coverField()->setPath(box.write(QStringLiteral("cover.jpg"), test::makeJpeg(50, 50, 9)));
    form.coverTextEdit()->setText(QStringLiteral("表紙です"));
    form.backgroundField()->setPath(box.write(QStringLiteral("back.jpg"), test::makeJpeg(30, 30, 8)));
    form.backgroundModeBox()->setCurrentText(QStringLiteral("伸ばす"));
    form.musicField()->setPath(test::testDataPath(QStringLiteral("music/id3v2_3_utf16.mp3")));
    EXPECT_EQ(form.musicTitleEdit()->text(), QStringLiteral("春の曲"));  // from the tag
    form.volumeSlider()->setValue(300);
    // Two empty lines stand between the texts here, yet they separate just two text boxes and add
    // no empty one.
    form.textsEdit()->setPlainText(QStringLiteral("一行目\n二行目\n\n\n別の箱\n"));
    // The last picture first, with a comment; the broken one stays and is left out.
    select(form, {3});
    // Picture 2 starts on row 3 and stays selected as it moves, so three clicks bring it to the
    // top: 2, 0, broken, 1.
    form.pictureList()->upButton()->click();
    form.pictureList()->upButton()->click();
    form.pictureList()->upButton()->click();
    // Column 2 is the comment. Row 0 is now picture 2 and row 3 is picture 1; they become the
    // first and third album items once the broken row is passed over.
    form.pictureList()->tree()->topLevelItem(0)->setText(2, QStringLiteral("最初"));
    form.pictureList()->tree()->topLevelItem(3)->setText(2, QStringLiteral("最後"));

    QSignalSpy attempted(&form, &AlbumForm::attempted);
    form.createButton()->click();
    ASSERT_TRUE(form.progressWindow());
    // One picture was left out: the progress window says so and waits to be closed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The window is asked for again on each poll, and its log is read only when it is
            // there.
            return form.progressWindow() && !form.createButton()->isEnabled() &&
                   form.progressWindow()->logText().contains(broken);
        },
        20000));
    form.progressWindow()->button()->click();
    // The signal may already arrive during the click. Waiting then would be for a second one, so
    // the wait is entered only while the spy is empty.
    if (attempted.isEmpty()) ASSERT_TRUE(attempted.wait(5000));
    EXPECT_TRUE(attempted.front().front().toBool());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(made, QStringList{album});

    TQuillmereAlbum read;
    ASSERT_EQ(read.LoadAlbum(album, true, true), 0);
    const TQuillmereAlbumInfo &info = read.AlbumInfo;
    EXPECT_EQ(info.AlbumName, QStringLiteral("夏の旅"));
    EXPECT_EQ(info.AlbumDescription, QStringLiteral("海と山"));
    EXPECT_EQ(info.Author, QStringLiteral("作者"));
    EXPECT_EQ(info.AlbumDispType, adImage);
    // Comes from the per-page box and not from the number of pictures, which is three.
    EXPECT_EQ(info.VisibleCount, 4);
    EXPECT_EQ(info.ThumbSettings.EffectKind, zekMozaic);
    // The one choice in the mode box is stored as two values: the position "center" and the
    // stretch flag.
    EXPECT_EQ(info.BackPosition, QStringLiteral("center"));
    EXPECT_TRUE(info.BackStretch);
    EXPECT_FALSE(info.BackImage.bytes.isEmpty());
    EXPECT_TRUE(read.AlbumCover.Enabled);
    EXPECT_EQ(read.AlbumCover.Image.Text1, QStringLiteral("表紙です"));
    EXPECT_EQ(read.BgmInfo.Title, QStringLiteral("春の曲"));
    EXPECT_EQ(read.BgmInfo.Volume, 300);
    // The album keeps the bare file name of the music, without its folder.
    EXPECT_EQ(read.BgmInfo.BgmFileName, QStringLiteral("id3v2_3_utf16.mp3"));
    ASSERT_EQ(read.TextItems.size(), 2u);
    EXPECT_EQ(read.TextItems[0]->TextLines, (QStringList{QStringLiteral("一行目"), QStringLiteral("二行目")}));
    EXPECT_EQ(read.TextItems[1]->TextLines, QStringList{QStringLiteral("別の箱")});
    ASSERT_EQ(read.AlbumItems.size(), 3u);
    EXPECT_EQ(read.AlbumItems[0]->FileName, QStringLiteral("p 2.jpg"));
    EXPECT_EQ(read.AlbumItems[0]->ImageComment, QStringLiteral("最初"));
    EXPECT_EQ(read.AlbumItems[1]->FileName, QStringLiteral("p 0.jpg"));
    EXPECT_EQ(read.AlbumItems[2]->FileName, QStringLiteral("p 1.jpg"));
    EXPECT_EQ(read.AlbumItems[2]->ImageComment, QStringLiteral("最後"));
}

TEST_F(AlbumFormTest, CreateWithoutPicturesOrFileNameSaysWhyAndStays) {
    const struct {
        const char *label;
        bool pictures;
        const char *file;
        const char *message;
    } cases[] = {
        {"no pictures", false, "x.albm", "アルバム作成対象のイメージファイルがありません。"},
        {"no file name", true, "", "作成アルバムファイル名を入力してください。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        AlbumForm form(parameters(c.pictures ? pictures(1) : QStringList{}), recordMade);
        // For an empty `file` the first character is the terminator, so the field is cleared;
        // joined to the sandbox path it would not be empty.
        form.albumFileEdit()->setText(c.file[0] ? box.path(QString::fromUtf8(c.file)) : QString());
        form.show();
        QString text;
        // Set up before the click, because the message box holds up `click()` until it is closed.
        test::acceptNextBox(&text);
        form.createButton()->click();
        EXPECT_EQ(text, QString::fromUtf8(c.message));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.progressWindow(), nullptr);
    }
    EXPECT_TRUE(made.isEmpty());
}

}  // namespace
}  // namespace qm
