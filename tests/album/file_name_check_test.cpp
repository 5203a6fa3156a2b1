/*
 * Checks the verdict and the exact message for accepted names, a leading period and forbidden
 * characters.
 */
#include "albummaking/file_name_check.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The message follows the check's own order, not the name's: "a?b:c" has the question mark first,
// yet the colon is reported first. An accepted name has an empty message.
TEST(CheckFileName, RefusesLeadingPeriodsAndListsForbiddenCharactersInOrder) {
    const struct {
        const char *name;
        bool ok;
        const char *message;
    } cases[] = {
        {"旅行.albm", true, ""},
        {".hidden", false, "ファイル名の先頭にピリオドは入力できません。"},
        {"a?b:c", false, "ファイル名に使用できない文字「:」「?」が含まれています。"},
        {"~%&}{#|><\"?*:\\/", false,
         "ファイル名に使用できない文字「/"
         "」「\\」「:」「*」「?」「\"」「<」「>」「|」「#」「{」「}」「%」「&」「~」が含まれています。"},
        {"ソ表能.albm", true, ""},   // second Shift_JIS bytes 0x5C are not backslashes
        {"全角：？.jpg", true, ""},  // full-width forms are other characters
    };
    for (const auto &c : cases) {
        const FileNameCheck check = CheckFileName(QString::fromUtf8(c.name));
        EXPECT_EQ(check.ok, c.ok) << c.name;
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.name;
    }
}

}  // namespace
}  // namespace qm
