/*
 * Checks where a configured album builder path leads when the program folder is /opt/qm, and where
 * the viewer is looked for.
 */
#include "albummaking/builder_path.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct PathCase {
    const char *name;
    const char *configured;
    const char *expected;
};

// Blank and relative values end up in the program folder, absolute ones stay.
// /usr/local/bin/Quillmere_Album is the exception, and only when written exactly so: the spelling
// with "/../bin//" is cleaned to the same path but stays there.
const PathCase kPathCases[] = {
    {"Empty", "", "/opt/qm/Quillmere_Album"},
    {"Blanks", "   ", "/opt/qm/Quillmere_Album"},
    {"RestingValue", "Quillmere_Album", "/opt/qm/Quillmere_Album"},
    {"OldDefault", "/usr/local/bin/Quillmere_Album", "/opt/qm/Quillmere_Album"},
    {"RelativeInSubfolder", "tools/../bin/my album", "/opt/qm/bin/my album"},
    {"AbsoluteStays", "/usr/bin/Quillmere_Album", "/usr/bin/Quillmere_Album"},
    {"AbsoluteOtherBuilder", "/home/u/アルバム作成", "/home/u/アルバム作成"},
    {"AbsoluteCleaned", "/usr/local/bin/../bin//Quillmere_Album", "/usr/local/bin/Quillmere_Album"},
};

class BuilderPathTable : public testing::TestWithParam<PathCase> {};

TEST_P(BuilderPathTable, ResolvesInTheProgramFolder) {
    const PathCase &c = GetParam();
    // The folder is passed with a trailing slash, which must not show up doubled in the result.
    EXPECT_EQ(ResolveAlbumBuilderPath(QString::fromUtf8(c.configured), QStringLiteral("/opt/qm/")),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Values, BuilderPathTable, testing::ValuesIn(kPathCases),
                         [](const testing::TestParamInfo<PathCase> &info) { return std::string(info.param.name); });

TEST(BuilderPath, ViewerBesideTheBuilder) {
    EXPECT_EQ(ViewerInProgramFolder(QStringLiteral("/opt/qm")), QStringLiteral("/opt/qm/Quillmere_Viewer"));
}

}  // namespace
}  // namespace qm
