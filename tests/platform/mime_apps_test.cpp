// The text rules under the desktop files: editing mimeapps.list line by line,
// and the Exec line's quoting both ways.

#include "platform/mime_apps.h"
#include "platform/desktop_entry_text.h"

#include <gtest/gtest.h>

namespace qm::platform {
namespace {

// One edit of a list: the bytes before, the types that should put the viewer first, the types that
// should lose it, and the exact bytes expected after.
struct EditCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other cases.
    const char *name;
    const char *before;
    std::vector<const char *> first;
    std::vector<const char *> removed;
    const char *after;
};

QStringList texts(const std::vector<const char *> &list) {
    QStringList out;
    for (const char *t : list) out.append(QString::fromUtf8(t));
    return out;
}

class EditDefaults : public ::testing::TestWithParam<EditCase> {};

// Compares whole files byte for byte, so a lost comment, a moved blank line or a changed line
// ending fails as surely as a wrong default.
TEST_P(EditDefaults, ChangesOnlyTheLinesAskedFor) {
    const EditCase &c = GetParam();
    EXPECT_EQ(
        EditDefaultApplications(c.before, QStringLiteral("quillmere-viewer.desktop"), texts(c.first), texts(c.removed)),
        QByteArray(c.after));
}

// The viewer appears here only under Added Associations. Removing it from the defaults must
// therefore leave this text untouched, while adding it must change just the defaults group.
constexpr const char *kUsersList =
    "# my associations\n"
    "[Added Associations]\n"
    "image/jpeg=quillmere-viewer.desktop;gimp.desktop;\n"
    "\n"
    "[Default Applications]\n"
    "image/jpeg=eog.desktop;\n"
    "text/plain=gedit.desktop;\n"
    "\n"
    "[Removed Associations]\n"
    "image/png=gimp.desktop;\n";

// A new type goes at the end of the defaults group, before the blank line that separates the next
// one. A line whose only program was the viewer disappears on removal, while eog.desktop stays if
// it stood behind it. A final newline is added only when something else changes: the case with
// nothing to do ends without one, the one with odd lines gains it. There image/png=a; stays
// because it follows the broken header and so lies outside the defaults.
INSTANTIATE_TEST_SUITE_P(
    Lists, EditDefaults,
    ::testing::Values(
        EditCase{"new_file",
                 "",
                 {"image/jpeg", "image/png"},
                 {},
                 "[Default Applications]\nimage/jpeg=quillmere-viewer.desktop;\nimage/png=quillmere-viewer.desktop;\n"},
        EditCase{"nothing_to_do_keeps_every_byte",
                 "[Default Applications]\nimage/jpeg=quillmere-viewer.desktop",
                 {"image/jpeg"},
                 {"image/png"},
                 "[Default Applications]\nimage/jpeg=quillmere-viewer.desktop"},
        EditCase{"the_users_program_stays_behind",
                 kUsersList,
                 {"image/jpeg", "image/gif"},
                 {},
                 "# my associations\n"
                 "[Added Associations]\n"
                 "image/jpeg=quillmere-viewer.desktop;gimp.desktop;\n"
                 "\n"
                 "[Default Applications]\n"
                 "image/jpeg=quillmere-viewer.desktop;eog.desktop;\n"
                 "text/plain=gedit.desktop;\n"
                 "image/gif=quillmere-viewer.desktop;\n"
                 "\n"
                 "[Removed Associations]\n"
                 "image/png=gimp.desktop;\n"},
        EditCase{"removal_gives_back_the_users_default",
                 "[Default Applications]\nimage/jpeg=quillmere-viewer.desktop;eog.desktop;\n"
                 "image/gif=quillmere-viewer.desktop;\ntext/plain=gedit.desktop;\n",
                 {},
                 {"image/jpeg", "image/gif"},
                 "[Default Applications]\nimage/jpeg=eog.desktop;\ntext/plain=gedit.desktop;\n"},
        EditCase{"other_groups_keep_the_viewer", kUsersList, {}, {"image/jpeg"}, kUsersList},
        EditCase{"viewer_later_in_the_line_moves_first",
                 "[Default Applications]\nimage/png=eog.desktop;quillmere-viewer.desktop;\n",
                 {"image/png"},
                 {},
                 "[Default Applications]\nimage/png=quillmere-viewer.desktop;eog.desktop;\n"},
        // Lines that are no "type=programs" stay; a group opened by a broken header ends the defaults.
        EditCase{"odd_lines_stay",
                 "no group line\n[Default Applications]\n=nothing\nimage/jpeg\n[broken\nimage/png=a;",
                 {"image/jpeg"},
                 {"image/png"},
                 "no group line\n[Default Applications]\n=nothing\nimage/jpeg\n"
                 "image/jpeg=quillmere-viewer.desktop;\n[broken\nimage/png=a;\n"},
        EditCase{"group_added_after_the_others",
                 "[Added Associations]\ntext/plain=gedit.desktop;\n",
                 {"application/zip"},
                 {},
                 "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
                 "application/zip=quillmere-viewer.desktop;\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// Checks quoting against fixed text first and then by reading it back, so an error made alike in
// both directions cannot hide.
TEST(DesktopEntryText, ExecArgumentsAreQuotedAndReadBack) {
    struct Case {
        const char *program;
        const char *quoted;
    };
    // A plain path stays bare and a space brings quotes. In the third path the dollar sign, double
    // quote, backquote and backslash each get a backslash, and the percent sign is doubled so that
    // it is not taken for a field code.
    for (const Case &c : {Case{"/opt/qv/Quillmere_Viewer", "/opt/qv/Quillmere_Viewer"},
                          Case{"/home/u/My Apps/qv", "\"/home/u/My Apps/qv\""},
                          Case{"/a/$b\"c`d\\e%", "\"/a/\\$b\\\"c\\`d\\\\e%%\""}}) {
        const QString program = QString::fromUtf8(c.program);
        const QString quoted = QuoteDesktopExecArgument(program);
        EXPECT_EQ(quoted, QString::fromUtf8(c.quoted));
        // As an entry stores it (escaped once more) and with the file argument after it.
        EXPECT_EQ(ExecProgram(EscapeDesktopValue(quoted) + QStringLiteral(" %f")), program) << c.program;
    }
    // Only the program is returned, without the field code behind it.
    EXPECT_EQ(ExecProgram(QStringLiteral("eog %U")), QStringLiteral("eog"));
    // A quote that never closes gives an empty string instead of a guessed program, the same
    // answer as for an empty line.
    EXPECT_EQ(ExecProgram(QStringLiteral("\"/never closed %f")), QString());
    EXPECT_EQ(ExecProgram(QString()), QString());
}

}  // namespace
}  // namespace qm::platform
