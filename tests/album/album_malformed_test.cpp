// Damaged and hostile album files: every failure is the result -1 (or 1),
// never a crash, a hang or an allocation beyond what the file holds.

#include "album/album.h"
#include "album/album_writer.h"
#include "base/scramble.h"
#include "stream/component_writer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Info, settings, music and detail records are written with kAlbumKeyText, while the cover and the
// items go through WriteComponent without a key.
QByteArray record(stream::Streamable &object) {
    return stream::WriteComponentRecord(object, kAlbumKeyText);
}

// An album assembled by hand, so that single fields can be made wrong.
struct Parts {
    // Tests change these fields first and then call bytes(), which lays the parts out in file
    // order without checking that they agree.
    TQuillmereAlbumInfo info;
    QByteArray offsetField;  // empty: the real offset
    TQuillmereBgmInfo bgm;
    QByteArray music;
    TQuillmereDetailData detail;

    // Another version would fail the load by itself and hide the damage under test.
    Parts() { info.Version = QStringLiteral("1.1"); }

    QByteArray bytes() {
        QByteArray out(100, '\0');
        out += record(info);
        const qsizetype field = out.size();
        // Holds the place of the 15-character offset field, which can only be filled in once the
        // size of everything before the detail record is known.
        out += QByteArray(15, '0');
        for (int i = 0; i < (info.AlbumDispType == adThumb ? 1 : 0); ++i) {
            TQuillmereImageSetting setting;
            out += record(setting);
        }
        // BgmFileSize is not derived from music, so a test can claim more bytes than follow.
        out += record(bgm) + music;
        TQuillmereImageSetting coverSetting;
        out += record(coverSetting);
        TQuillmereAlbumItem cover;
        stream::WriteComponent(out, cover);
        // Writes at most three items whatever FileCount says, so a count of 2147483647 or -1 can
        // stand in the header without a huge file being built.
        for (int i = 0; i < info.FileCount && i < 3; ++i) {
            TQuillmereAlbumItem item;
            item.IndexNo = i;
            stream::WriteComponent(out, item);
        }
        // The offset is where the detail record starts, in decimal and padded on the left with
        // blanks: 2345 becomes eleven blanks and four digits. A replacement must also be 15
        // characters long, or the records behind it would shift.
        out.replace(field, 15,
                    offsetField.isEmpty() ? QByteArray::number(out.size()).rightJustified(15, ' ') : offsetField);
        out += record(detail);
        return out;
    }
};

int load(const test::Sandbox &box, const QByteArray &bytes, bool readItems = false) {
    TQuillmereAlbum album;
    return album.LoadAlbum(box.write(QStringLiteral("bad.albm"), bytes), readItems, true);
}

// The control for the damage cases: the hand-made layout has to load in both modes, or a failure
// there would prove nothing about the damaged field. Three is also the most items bytes() writes.
TEST(AlbumMalformed, HandMadeAlbumLoads) {
    test::Sandbox box;
    Parts parts;
    parts.info.FileCount = 3;
    EXPECT_EQ(load(box, parts.bytes()), 0);
    EXPECT_EQ(load(box, parts.bytes(), true), 0);
}

TEST(AlbumMalformed, BadFieldsFailTheLoad) {
    test::Sandbox box;
    // 99999999 still fits in 32 bits but lies past the end of the file, while 9999999999 is above
    // 2^31. Offset 105 falls inside the info record, which starts at byte 100.
    const struct {
        const char *name;
        void (*damage)(Parts &);
    } cases[] = {
        {"offset field with letters", [](Parts &p) { p.offsetField = "00000000000012x"; }},
        {"offset beyond the end", [](Parts &p) { p.offsetField = "000000099999999"; }},
        {"offset beyond 2^31", [](Parts &p) { p.offsetField = "000009999999999"; }},
        {"offset into the middle of a record", [](Parts &p) { p.offsetField = "000000000000105"; }},
        {"negative item count", [](Parts &p) { p.info.FileCount = -1; }},
        {"negative text item count", [](Parts &p) { p.info.TextItemCount = -4; }},
        {"huge slot count",
         [](Parts &p) {
             // VisibleCount gives the number of image settings for adImage, so both fields have to
             // be set for the count to matter.
             p.info.AlbumDispType = adImage;
             p.info.VisibleCount = 2147483647;
         }},
        {"huge text item count", [](Parts &p) { p.info.TextItemCount = 2147483647; }},
        {"music longer than the file", [](Parts &p) { p.bgm.BgmFileSize = 2147483647; }},
        {"negative music size", [](Parts &p) { p.bgm.BgmFileSize = -10; }},
        {"more items than the file can hold", [](Parts &p) { p.info.FileCount = 900000; }},
        {"implausible item count", [](Parts &p) { p.info.FileCount = 2147483647; }},
    };
    // Each case starts from fresh Parts, so damage does not add up.
    for (const auto &c : cases) {
        Parts parts;
        c.damage(parts);
        EXPECT_EQ(load(box, parts.bytes()), -1) << c.name;
    }
}

TEST(AlbumMalformed, EveryTruncationFailsOrLoadsWithoutCrashing) {
    test::Sandbox box;
    TQuillmereAlbum source;
    // The source gets image settings, a text item, a cover picture, music and items, so that the
    // cuts fall into every kind of part.
    test::fillAlbum(source, 3, adImage);
    source.ImageSettings.push_back(std::make_unique<TQuillmereImageSetting>());
    source.TextItems.push_back(std::make_unique<TQuillmereTextItem>());
    source.AlbumCover.Image.JpgImage.bytes = test::makeJpeg(8, 8);
    const QString path = box.path(QStringLiteral("good.albm"));
    ASSERT_TRUE(WriteAlbum(path, source, QByteArray(64, 'm')));
    const QByteArray full = test::readFile(path);
    // Tries every length below 2000 bytes, where the small header fields lie, then every 97th to
    // keep the run short. The full size is never reached, so each cut lacks something, and both
    // ways of loading must notice it with -1.
    for (qsizetype n = 0; n < full.size(); n += (n < 2000 ? 1 : 97)) {
        TQuillmereAlbum album;
        const QString cut = box.write(QStringLiteral("cut.albm"), full.left(n));
        ASSERT_EQ(album.LoadAlbum(cut, false, true), -1) << "cut at " << n;
        TQuillmereAlbum upFront;
        ASSERT_EQ(upFront.LoadAlbum(cut, true, true), -1) << "cut at " << n;
    }
}

TEST(AlbumMalformed, DamagedItemsFailTheirReadOnly) {
    test::Sandbox box;
    TQuillmereAlbum source;
    test::fillAlbum(source, 4);
    const QString path = box.path(QStringLiteral("a.albm"));
    ASSERT_TRUE(WriteAlbum(path, source, {}));
    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(path, false, true), 0);
    TQuillmereAlbumItem item;
    int64_t position = 0;
    ASSERT_EQ(album.ReadAlbumItem(1, item, position), 0);
    const int64_t second = position;

    // Overwrite item 2's signature: items 0 and 1 still read, 2 and 3 do not.
    QByteArray bytes = test::readFile(path);
    int64_t third = 0;
    ASSERT_EQ(album.ReadAlbumItem(2, item, third), 0);
    // Four bytes replace four, so the starts of all other items stay valid.
    bytes.replace(third, 4, "XXXX");
    box.write(QStringLiteral("a.albm"), bytes);
    TQuillmereAlbum damaged;
    // Loading without the items does not look at them, so the damage shows only when item 2 is
    // read or passed over.
    ASSERT_EQ(damaged.LoadAlbum(path, false, true), 0);
    position = 0;
    EXPECT_EQ(damaged.ReadAlbumItem(1, item, position), 0);
    EXPECT_EQ(position, second);
    position = 0;
    // Item 3 itself is whole, but the way to its start leads through item 2.
    EXPECT_EQ(damaged.ReadAlbumItem(3, item, position), -1);
    position = 0;
    EXPECT_EQ(damaged.ReadAlbumItem(2, item, position), -1);
    // A position other than 0 is taken as a known start, so this read goes straight there instead
    // of locating item 0.
    position = 999999999;
    EXPECT_EQ(damaged.ReadAlbumItem(0, item, position), -1);  // a start beyond the end
}

TEST(AlbumMalformed, AnItemPassedOverIsCheckedLikeAnyRead) {
    test::Sandbox box;
    TQuillmereAlbum source;
    test::fillAlbum(source, 3);
    // A text found nowhere else in the album, so that the search below hits item 1.
    source.AlbumItems[1]->Text2 = QStringLiteral("XXXX");
    const QString path = box.path(QStringLiteral("a.albm"));
    ASSERT_TRUE(WriteAlbum(path, source, {}));
    // Rename item 1's "Text2" property to one that items do not have.
    QByteArray bytes = test::readFile(path);
    const qsizetype at = bytes.indexOf("Text2\x06\x04XXXX");
    // indexOf gives -1 when nothing is found; stopping here keeps the replace from working on a
    // wrong place.
    ASSERT_GT(at, 0);
    // The new name has the same length, so only the name is wrong and the record's structure stays
    // intact.
    bytes.replace(at, 5, "TextZ");
    const QString damagedPath = box.write(QStringLiteral("b.albm"), bytes);
    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(damagedPath, false, true), 0);
    TQuillmereAlbumItem item;
    int64_t position = 0;
    // Reading item 2 passes over item 1, whose unknown property must fail the read even though the
    // caller never asked for that item.
    EXPECT_EQ(album.ReadAlbumItem(2, item, position), -1);
}

TEST(AlbumMalformed, MissingAndForeignFiles) {
    test::Sandbox box;
    TQuillmereAlbum album;
    EXPECT_EQ(album.LoadAlbum(box.path(QStringLiteral("none.albm")), false, true), -1);
    // Files that are no album at all must give -1 as a damaged one does: only zeros, a signature
    // in the wrong place, or a real picture.
    EXPECT_EQ(load(box, QByteArray(5000, '\0')), -1);
    EXPECT_EQ(load(box, QByteArray(100, 'x') + "0000000010TPF0\x01X\x00\x00\x00xxx"), -1);
    EXPECT_EQ(load(box, test::makeJpeg(64, 64)), -1);
}

}  // namespace
}  // namespace qm
