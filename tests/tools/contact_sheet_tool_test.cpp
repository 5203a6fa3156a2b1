// quillmere-tool contact-sheet: the sheets of two fixture folders against the
// stored expected sheets, and bad input that ends with a message.

#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>

namespace qm {
namespace {

QString fixture(const QString &name) {
    return test::testDataPath(QStringLiteral("contactsheet/") + name);
}

// Returns the bare file names in the order the tool reports them. Output that is not JSON gives an
// empty list, which the size checks in the tests then report.
QStringList sheetsOf(const test::ToolResult &r) {
    QStringList sheets;
    for (const QJsonValue &v : QJsonDocument::fromJson(r.out).object().value(QStringLiteral("sheets")).toArray())
        sheets.append(QFileInfo(v.toString()).fileName());
    return sheets;
}

// Brings both sides to one pixel format, since QImage also compares formats and a BMP and a PNG of
// the same picture may load differently. An unreadable file stays a null image.
QImage pixels(const QString &path) {
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// One folder with its options and results; both parameterised tests below run with it, once for
// bitmap and once for JPEG output.
struct FixtureCase {
    const char *name;
    QStringList arguments;  // after the folder and --out
    QStringList expected;   // stored sheets, in order
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be shown
// as raw bytes of the struct.
void PrintTo(const FixtureCase &c, std::ostream *os) {
    *os << c.name;
}

class ContactSheetTool : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(ContactSheetTool, BitmapSheetsMatchTheStoredOnes) {
    const FixtureCase &c = GetParam();
    test::Sandbox box;
    const QString out = box.path(QStringLiteral("out"));
    const auto r =
        test::runTool(QStringList{QStringLiteral("contact-sheet"), fixture(QString::fromLatin1(c.name)),
                                  QStringLiteral("--out"), out, QStringLiteral("--format"), QStringLiteral("bmp")} +
                      c.arguments);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList sheets = sheetsOf(r);
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(sheets.size(), c.expected.size());
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(sheets[i].toStdString());
        // Numbers start at 1 and have three digits, so the first sheet is ContactSheet_001.bmp.
        EXPECT_EQ(sheets[i], QStringLiteral("ContactSheet_%1.bmp").arg(i + 1, 3, 10, QLatin1Char('0')));
        const QImage made = pixels(QDir(out).filePath(sheets[i]));
        const QImage expected = pixels(fixture(QStringLiteral("expected/") + c.expected[i]));
        // Two null images compare equal, so a missing stored sheet would otherwise let a missing
        // made sheet pass.
        ASSERT_FALSE(expected.isNull());
        // A bitmap loses nothing in writing, so a single differing pixel counts as a failure.
        EXPECT_TRUE(made == expected);
    }
}

TEST_P(ContactSheetTool, JpegSheetsAreCloseToTheStoredOnes) {
    const FixtureCase &c = GetParam();
    test::Sandbox box;
    const QString out = box.path(QStringLiteral("out"));
    // Runs without --format; the .jpg endings checked below show which format is the default.
    const auto r = test::runTool(QStringList{QStringLiteral("contact-sheet"), fixture(QString::fromLatin1(c.name)),
                                             QStringLiteral("--out"), out} +
                                 c.arguments);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList sheets = sheetsOf(r);
    ASSERT_EQ(sheets.size(), c.expected.size());
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        EXPECT_TRUE(sheets[i].endsWith(QLatin1String(".jpg")));
        const QImage made = pixels(QDir(out).filePath(sheets[i]));
        const QImage expected = pixels(fixture(QStringLiteral("expected/") + c.expected[i]));
        // The loops read both images at the same coordinates, so a difference in size has to end
        // the test first.
        ASSERT_EQ(made.size(), expected.size());
        // Quality 90: on average within a few levels per channel.
        int64_t difference = 0;
        for (int y = 0; y < made.height(); ++y)
            for (int x = 0; x < made.width(); ++x) {
                const QRgb a = made.pixel(x, y), b = expected.pixel(x, y);
                difference +=
                    std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        // The mean over all channel values. For a 160 × 90 sheet these are 3 * 160 * 90 = 43200,
        // so the summed difference must stay below 172800. The 64-bit factor keeps the product
        // from overflowing int.
        EXPECT_LT(difference / (3 * int64_t{made.width()} * made.height()), 4);
    }
}

// plain: seven pictures, six a sheet; decorated: names cut to the cell, a
// text with an empty middle line in the lower right, a tiled background darkened.
INSTANTIATE_TEST_SUITE_P(Fixtures, ContactSheetTool,
                         ::testing::Values(FixtureCase{"plain",
                                                       {"--size", "160", "90", "--margins", "4", "4", "4", "4",
                                                        "--thumb", "30", "--spacing", "2"},
                                                       {"plain_001.png", "plain_002.png"}},
                                           FixtureCase{"decorated",
                                                       {"--size", "200", "130", "--thumb", "40", "--names", "--text",
                                                        QString::fromUtf16(u"Quillmere\n\n夏"), "--corner",
                                                        QString::fromUtf16(u"右下"), "--background",
                                                        fixture(QStringLiteral("background.bmp")), "--tile",
                                                        "--brightness", "0.8"},
                                                       {"decorated_001.png", "decorated_002.png"}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Values that cannot be used end with exit code 1, while a malformed command line ends with 2 as
// in WrongUsage below. Nothing may be written or removed before the values have been checked.
TEST(ContactSheetToolInput, UnreadableNumbersEndWithAMessageAndKeepEarlierSheets) {
    test::Sandbox box;
    const QByteArray earlier = "an earlier sheet";
    // Lies in the output folder itself, where a run that cleared or overwrote old sheets too early
    // would destroy it.
    const QString kept = box.write(QStringLiteral("out/ContactSheet.jpg"), earlier);
    const QStringList base{QStringLiteral("contact-sheet"), fixture(QStringLiteral("plain")), QStringLiteral("--out"),
                           box.path(QStringLiteral("out"))};
    // The offending value stands last in each list, because the check on the message looks for
    // bad.last() in quotes. The final case is a proper number but no possible height.
    for (const QStringList &bad : {QStringList{"--size", "400", "abc"}, QStringList{"--thumb", "x 80"},
                                   QStringList{"--spacing", "wide"}, QStringList{"--size", "300", "0"}}) {
        SCOPED_TRACE(bad.join(' ').toStdString());
        const auto r = test::runTool(base + bad);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("'%1'").arg(bad.last()))) << r.err.toStdString();
        EXPECT_EQ(test::readFile(kept), earlier);
        // Comparing the whole listing also catches a new sheet written beside the old one.
        EXPECT_EQ(QDir(box.path(QStringLiteral("out"))).entryList(QDir::Files), QStringList{"ContactSheet.jpg"});
    }
}

TEST(ContactSheetToolInput, UnwritableOutputFolderSaysSo) {
    test::Sandbox box;
    // A plain file where a folder is needed makes creating the output folder fail for any user; a
    // read-only folder would not stop root.
    const QString blocker = box.write(QStringLiteral("file"), "not a folder");
    const auto r = test::runTool({QStringLiteral("contact-sheet"), fixture(QStringLiteral("plain")),
                                  QStringLiteral("--out"), blocker + QStringLiteral("/sheets")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("ContactSheet")) << r.err.toStdString();
}

TEST(ContactSheetToolInput, WrongUsage) {
    const QString folder = fixture(QStringLiteral("plain"));
    // Broken in one way each: no --out, no folder, a format that is not offered, one number where
    // --size takes two, an unknown corner, --tile without a background, and a brightness of nan.
    // The last needs a check of its own, as common number parsers accept nan.
    for (const QStringList &args :
         {QStringList{"contact-sheet", folder}, QStringList{"contact-sheet", "--out", "/tmp"},
          QStringList{"contact-sheet", folder, "--out", "/tmp", "--format", "png"},
          QStringList{"contact-sheet", folder, "--out", "/tmp", "--size", "100"},
          QStringList{"contact-sheet", folder, "--out", "/tmp", "--text", "t", "--corner", "center"},
          QStringList{"contact-sheet", folder, "--out", "/tmp", "--tile"},
          QStringList{"contact-sheet", folder, "--out", "/tmp", "--background", "b.bmp", "--brightness", "nan"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(test::runTool(args).exitCode, 2);
    }
}

}  // namespace
}  // namespace qm
