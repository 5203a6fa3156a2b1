/*
 * Checks how a list of arguments becomes a BuilderParameters: name=value arguments count until the
 * first path, and from there on the arguments are pictures. One test sets many names together,
 * another passes a single picture to see the resting values. The table test passes one doubtful
 * argument and one picture, and expects the field to keep its resting value, the exact log line,
 * and the picture still to be read.
 */
#include "albummaking/builder_parameters.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

QStringList words(std::initializer_list<const char *> list) {
    QStringList out;
    for (const char *w : list) out.append(QString::fromUtf8(w));
    return out;
}

TEST(BuilderParameters, ReadsEveryNameInAnyOrderThenThePictures) {
    // The names come in mixed order, and paths with blanks are single arguments, so a parser that
    // relied on position or split at blanks would fail here.
    const BuilderParameters p = ParseBuilderParameters(
        words({"openfolder=true", "putcnt=3", "mode=mkalbm", "albumfilenm=/tmp/my folder/旅行.albm", "albumnm=旅行",
               "putmethod=thumb", "effectidx=3", "streach=false", "coverfilenm=/tmp/c d.jpg",
               "backfilenm=", "openalbum=true", "/tmp/my folder/a b.jpg", "/tmp/x=y.png", "mode=formopen"}));
    EXPECT_EQ(p.mode, BuilderMode::MakeAlbum);
    EXPECT_EQ(p.albumFileName, QStringLiteral("/tmp/my folder/旅行.albm"));
    EXPECT_EQ(p.albumName, QStringLiteral("旅行"));
    EXPECT_TRUE(p.thumbLayout);
    EXPECT_EQ(p.perPage, 3);
    EXPECT_EQ(p.effectIndex, 3);
    // "streach" is the spelling the parser accepts; the field it sets is stretch. The empty log
    // below shows that the name was recognised.
    EXPECT_FALSE(p.stretch);
    EXPECT_EQ(p.coverFileName, QStringLiteral("/tmp/c d.jpg"));
    // An empty file name is a valid value: the field stays empty and nothing is logged, unlike
    // "putcnt=", which is logged as out of range.
    EXPECT_TRUE(p.backFileName.isEmpty());
    EXPECT_TRUE(p.openAlbum);
    EXPECT_TRUE(p.openFolder);
    // After the first path everything is a path, even what looks like a parameter.
    EXPECT_EQ(p.pictures, words({"/tmp/my folder/a b.jpg", "/tmp/x=y.png", "mode=formopen"}));
    EXPECT_TRUE(p.log.isEmpty()) << p.log.join(QLatin1Char('\n')).toStdString();
}

TEST(BuilderParameters, RestingValuesWithoutParameters) {
    const BuilderParameters p = ParseBuilderParameters(words({"/pics/a.jpg"}));
    EXPECT_EQ(p.mode, BuilderMode::FormOpen);
    EXPECT_FALSE(p.thumbLayout);
    // The resting values differ from those set in the test above (6 against 3, effect 1 against 3,
    // stretch true against false), so that test can't pass on defaults.
    EXPECT_EQ(p.perPage, 6);
    EXPECT_EQ(p.effectIndex, 1);
    EXPECT_TRUE(p.stretch);
    EXPECT_FALSE(p.openAlbum);
    EXPECT_FALSE(p.openFolder);
    EXPECT_EQ(p.pictures, words({"/pics/a.jpg"}));
    EXPECT_TRUE(p.log.isEmpty());
}

struct LogCase {
    const char *argument;
    const char *logLine;  // empty: nothing logged
};

class BuilderParameterLog : public testing::TestWithParam<LogCase> {};

TEST_P(BuilderParameterLog, KeepsTheRestingValueAndLogsWhatWasNotTaken) {
    const BuilderParameters p = ParseBuilderParameters(words({GetParam().argument, "/pics/a.jpg"}));
    const QString expected = QString::fromUtf8(GetParam().logLine);
    // An empty logLine has to become an empty list. A list holding one empty string has size 1 and
    // would not equal an empty log.
    EXPECT_EQ(p.log, expected.isEmpty() ? QStringList() : QStringList{expected});
    EXPECT_EQ(p.pictures, words({"/pics/a.jpg"}));  // never fatal
    EXPECT_EQ(p.perPage, 6);
    EXPECT_EQ(p.effectIndex, 1);
    EXPECT_FALSE(p.openAlbum);
    EXPECT_TRUE(p.stretch);
    EXPECT_EQ(p.mode, BuilderMode::FormOpen);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuilderParameterLog,
                         testing::Values(LogCase{"openalbum=", ""}, LogCase{"openfolder=", ""},
                                         LogCase{"openalbum=yes", "値が範囲外です: openalbum=yes (true / false)"},
                                         LogCase{"putcnt=0", "値が範囲外です: putcnt=0 (1〜6)"},
                                         LogCase{"putcnt=7", "値が範囲外です: putcnt=7 (1〜6)"},
                                         LogCase{"putcnt=", "値が範囲外です: putcnt= (1〜6)"},
                                         LogCase{"putcnt=2x", "値が範囲外です: putcnt=2x (1〜6)"},
                                         LogCase{"effectidx=4", "値が範囲外です: effectidx=4 (0〜3)"},
                                         LogCase{"effectidx=-1", "値が範囲外です: effectidx=-1 (0〜3)"},
                                         LogCase{"streach=TRUE", "値が範囲外です: streach=TRUE (true / false)"},
                                         LogCase{"putmethod=grid", "値が範囲外です: putmethod=grid (thumb / image)"},
                                         LogCase{"mode=print", "値が範囲外です: mode=print (mkalbm / formopen)"},
                                         LogCase{"colour=red", "不明なパラメータです: colour=red"},
                                         LogCase{"MODE=mkalbm", "不明なパラメータです: MODE=mkalbm"}),
                         [](const testing::TestParamInfo<LogCase> &info) {
                             // gtest allows only ASCII letters, digits and underscores in these
                             // names and wants them unique. "effectidx=-1" turns into
                             // "effectidx__1", and the index keeps apart arguments that differ
                             // only in punctuation.
                             QString name = QString::fromUtf8(info.param.argument);
                             for (QChar &c : name)
                                 if (!c.isLetterOrNumber()) c = QLatin1Char('_');
                             return name.toStdString() + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace qm
