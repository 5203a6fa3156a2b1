/*
 * Exercises the settings store from raw bytes to a parsed document and back. Loading from a file
 * unscrambles with the protect key and parses; values are then read and changed through absolute
 * slash paths, and saving encodes to Shift_JIS, lays out lines with CR LF and scrambles again. The
 * key has to be set before a scrambled file is loaded or saved, while the text calls work on plain
 * bytes and need none. Failed loads and refused names are checked for what they leave behind as
 * well as for their result.
 */
#include "settings/xml_manager.h"
#include "base/cp932.h"
#include "base/scramble.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

QByteArray sjis(const QString &text) {
    QByteArray out;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so do
    // not compile in a function that returns one. A character that Shift_JIS lacks fails the
    // calling test here.
    EXPECT_TRUE(cp932::tryEncode(text, out));
    return out;
}

// A settings file as the viewer stores it: Shift_JIS, scrambled.
QString writeSettings(const test::Sandbox &box, const QString &xml) {
    // Encoding comes first, since the scrambling works on the stored bytes and the reader undoes
    // the two steps in reverse.
    QByteArray bytes = sjis(xml);
    ScrambleMemoryStream(bytes, kSettingsKeyText);
    return box.write(QStringLiteral("settings.dat"), bytes);
}

TEST(FormatLines, BreaksAfterDeclarationEmptyTagsAndEndTags) {
    // The input mixes LF, CR LF, tabs and trailing blanks between tags. All of that is dropped,
    // and CR LF is put back only after the declaration, an empty tag or an end tag, so <a> and <b>
    // share a line.
    const QByteArray in = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n  <a>\r\n\t<b>x</b><c/><d>y</d>  \n\n</a>";
    EXPECT_EQ(
        FormatLines(in),
        QByteArray("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<a><b>x</b>\r\n<c/>\r\n<d>y</d>\r\n</a>\r\n"));
    // Input that stops without an end tag still gets its closing CR LF.
    EXPECT_EQ(FormatLines("<a>text"), QByteArray("<a>text\r\n"));
}

TEST(XmlManager, ReadsTheFirstOfTwoElementsAndWritesIt) {
    test::Sandbox box;
    const QString file = writeSettings(
        box,
        QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<system_config>\r\n<theme>一.dat</theme>\r\n"
                       "<theme>二.dat</theme>\r\n</system_config>\r\n"));
    TZekXmlManager store;
    store.SetProtectKey(kSettingsKeyText);
    ASSERT_TRUE(store.LoadFromFile(file));
    EXPECT_EQ(store.GetValue(QStringLiteral("/system_config/theme")), QStringLiteral("一.dat"));
    // A path naming two equal elements means the first one for writing as for reading, so the
    // second theme has to stay as it was.
    ASSERT_TRUE(store.SetNodeText(QStringLiteral("/system_config/theme"), QStringLiteral("三.dat")));
    const QString text = cp932::decode(store.SaveToText());
    EXPECT_TRUE(text.contains(QStringLiteral("<theme>三.dat</theme>\r\n<theme>二.dat</theme>")));
}

TEST(XmlManager, FindsTheFirstMatchInDocumentOrder) {
    TZekXmlManager store;
    ASSERT_TRUE(store.LoadFromText("<r><g><x>1</x></g><g><y>2</y></g></r>"));
    // The first g has no y. The search must go back and try the second g, and would find nothing
    // if it settled on the first match at each step.
    EXPECT_EQ(store.GetValue(QStringLiteral("/r/g/y")), QStringLiteral("2"));
    EXPECT_FALSE(store.FindNode(QStringLiteral("/r/g/z")));
    // Paths must begin with a slash and may not hold an empty step, although /r/g itself exists.
    EXPECT_FALSE(store.FindNode(QStringLiteral("r/g")));
    EXPECT_FALSE(store.FindNode(QStringLiteral("/r//g")));
}

TEST(XmlManager, GroupValueIsItsLastTextChild) {
    TZekXmlManager store;
    ASSERT_TRUE(store.LoadFromText(
        "<system_config>\r\n<slide_show>\r\n<strech>true</strech>\r\n</slide_show>\r\n</system_config>"));
    // slide_show has two text children, the line breaks before and after strech. The value is the
    // last of them, and it is a bare LF because an XML parser turns CR LF into LF.
    EXPECT_EQ(store.GetValue(QStringLiteral("/system_config/slide_show")), QStringLiteral("\n"));
    EXPECT_EQ(store.GetValue(QStringLiteral("/system_config/slide_show/strech")), QStringLiteral("true"));
    EXPECT_EQ(store.GetValue(QStringLiteral("/system_config/missing")), QString());
}

TEST(XmlManager, SetValueCreatesGroupThenLeafAndEachEndTagEndsALine) {
    TZekXmlManager store;
    ASSERT_TRUE(store.LoadFromText(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><system_config><theme>a</theme></system_config>"));
    store.SetValue(QStringLiteral("/system_config/exec_soft_3"), QStringLiteral("name"), QStringLiteral("X"));
    // Neither slide_show nor font exists yet, so two levels of groups are made before the leaf.
    store.SetValue(QStringLiteral("/system_config/slide_show/font"), QStringLiteral("name"),
                   QStringLiteral("ＭＳ Ｐゴシック"));
    // An empty value still creates the leaf, which is saved as <filelist/>.
    store.SetValue(QStringLiteral("/system_config/bgm"), QStringLiteral("filelist"), QString());
    EXPECT_EQ(store.GetValue(QStringLiteral("/system_config/exec_soft_3/name")), QStringLiteral("X"));
    EXPECT_EQ(store.GetValue(QStringLiteral("/system_config/slide_show/font/name")), QStringLiteral("ＭＳ Ｐゴシック"));
    // New groups are appended in call order behind theme. Start tags do not end a line, so
    // <exec_soft_3><name>X</name> stays together and the group's own end tag goes on the next
    // line.
    EXPECT_EQ(cp932::decode(store.SaveToText()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
                             "<system_config><theme>a</theme>\r\n"
                             "<exec_soft_3><name>X</name>\r\n</exec_soft_3>\r\n"
                             "<slide_show><font><name>ＭＳ Ｐゴシック</name>\r\n</font>\r\n</slide_show>\r\n"
                             "<bgm><filelist/>\r\n</bgm>\r\n"
                             "</system_config>\r\n"));
    // Setting an existing leaf changes it in place.
    store.SetValue(QStringLiteral("/system_config/exec_soft_3"), QStringLiteral("name"), QStringLiteral("Y"));
    EXPECT_EQ(store.GetValue(QStringLiteral("/system_config/exec_soft_3/name")), QStringLiteral("Y"));
}

TEST(XmlManager, NothingIsStoredWithoutTheRoot) {
    TZekXmlManager store;
    ASSERT_TRUE(store.LoadFromText("<other/>"));
    // Groups below the root are made on demand, but the root is not: with <other/> as the document
    // element there is nowhere to attach system_config, and the document stays unchanged.
    store.SetValue(QStringLiteral("/system_config/image_show"), QStringLiteral("position"), QStringLiteral("x"));
    EXPECT_FALSE(store.FindNode(QStringLiteral("/system_config")));
    EXPECT_FALSE(store.AppendElement(QStringLiteral("/system_config"), QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_FALSE(store.SetNodeText(QStringLiteral("/system_config/a"), QStringLiteral("b")));
    EXPECT_FALSE(store.DeleteNode(QStringLiteral("/system_config")));
}

TEST(XmlManager, NamesThatCannotBeStoredAreRefused) {
    TZekXmlManager store;
    ASSERT_TRUE(store.LoadFromText("<system_config/>"));
    // The trailing slash here and the double slash below would each call for an element with an
    // empty name.
    EXPECT_FALSE(
        store.SetValue(QStringLiteral("/system_config/bgm/"), QStringLiteral("lastplay"), QStringLiteral("5")));
    EXPECT_FALSE(
        store.SetValue(QStringLiteral("/system_config//bgm"), QStringLiteral("lastplay"), QStringLiteral("5")));
    // From here the group path is valid and only the leaf name is bad. The name has to be checked
    // before the group is made, or an empty bgm would be left behind; the last line of this test
    // looks for one.
    EXPECT_FALSE(store.SetValue(QStringLiteral("/system_config/bgm"), QString(), QStringLiteral("5")));
    EXPECT_FALSE(store.SetValue(QStringLiteral("/system_config/bgm"), QStringLiteral("a b"), QStringLiteral("5")));
    EXPECT_FALSE(store.SetValue(QStringLiteral("system_config/bgm"), QStringLiteral("x"), QStringLiteral("5")));
    EXPECT_FALSE(store.AppendElement(QStringLiteral("/system_config"), QStringLiteral("<x>"), QString()));
    TZekXmlManager again;
    // Parsing the saved text again proves that no refused name reached the document, as a tag such
    // as <a b> or <<x>> would change or break the markup.
    EXPECT_TRUE(again.LoadFromText(store.SaveToText()));
    EXPECT_FALSE(again.FindNode(QStringLiteral("/system_config/bgm")));
}

TEST(XmlManager, DeleteNodeRemovesTheSubtree) {
    TZekXmlManager store;
    ASSERT_TRUE(store.LoadFromText("<system_config><exec_soft_1><name>a</name></exec_soft_1><x/></system_config>"));
    EXPECT_TRUE(store.DeleteNode(QStringLiteral("/system_config/exec_soft_1")));
    EXPECT_FALSE(store.FindNode(QStringLiteral("/system_config/exec_soft_1/name")));
    EXPECT_TRUE(store.FindNode(QStringLiteral("/system_config/x")));
}

TEST(XmlManager, SavedFileIsScrambledShiftJisEndingWithCrLf) {
    test::Sandbox box;
    TZekXmlManager store;
    store.SetProtectKey(kSettingsKeyText);
    ASSERT_TRUE(store.LoadFromText("<system_config><default_mode>サムネイルモード</default_mode></system_config>"));
    const QString file = box.path(QStringLiteral("out.dat"));
    // SaveToFile returns the plain bytes it stored, before scrambling; an empty result means
    // failure.
    const QByteArray plain = store.SaveToFile(file);
    ASSERT_FALSE(plain.isEmpty());
    QByteArray stored = test::readFile(file);
    // Scrambling changes bytes in place and keeps the length.
    EXPECT_EQ(stored.size(), plain.size());
    ScrambleMemoryStream(stored, kSettingsKeyText);
    EXPECT_EQ(stored, plain);
    EXPECT_TRUE(stored.endsWith("\r\n"));
    // The text was loaded as UTF-8, so finding its Shift_JIS bytes shows that saving converts it.
    EXPECT_TRUE(stored.contains(sjis(QStringLiteral("サムネイルモード"))));

    TZekXmlManager again;
    again.SetProtectKey(kSettingsKeyText);
    ASSERT_TRUE(again.LoadFromFile(file));
    EXPECT_EQ(again.GetValue(QStringLiteral("/system_config/default_mode")), QStringLiteral("サムネイルモード"));
}

TEST(XmlManager, MultiLineAndNonShiftJisTextSurviveASave) {
    TZekXmlManager store;
    ASSERT_TRUE(store.LoadFromText("<system_config><slide_show/></system_config>"));
    // Each part needs its own care: a raw CR LF would be read back as LF alone, the emoji and the
    // Hangul letter have no Shift_JIS code, and & and < are markup. They survive only if saving
    // writes them as references.
    const QString memo = QStringLiteral("[$D][$F]\r\n  ([$P]/[$M]) 😀 한 & <x>");
    store.SetValue(QStringLiteral("/system_config/slide_show"), QStringLiteral("textdir"), memo);
    TZekXmlManager again;
    ASSERT_TRUE(again.LoadFromText(store.SaveToText()));
    EXPECT_EQ(again.GetValue(QStringLiteral("/system_config/slide_show/textdir")), memo);
}

TEST(XmlManager, UnreadableFilesGiveNoDocument) {
    test::Sandbox box;
    TZekXmlManager store;
    store.SetProtectKey(kSettingsKeyText);
    QString error;
    EXPECT_FALSE(store.LoadFromFile(box.path(QStringLiteral("missing.dat")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(store.LoadFromFile(box.write(QStringLiteral("junk.dat"), QByteArray(100, '\x13')), &error));
    // A failed load leaves the store without a document, and saving then yields empty text.
    EXPECT_FALSE(store.hasDocument());
    EXPECT_TRUE(store.SaveToText().isEmpty());
    // Unscrambles correctly but breaks off inside an end tag, so this failure comes from the XML
    // parser and not from the key.
    const QString truncated =
        writeSettings(box, QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><system_config><theme>a</th"));
    EXPECT_FALSE(store.LoadFromFile(truncated));
    // With nothing to save, the call returns empty before it creates the target file.
    EXPECT_TRUE(store.SaveToFile(box.path(QStringLiteral("never.dat"))).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(box.path(QStringLiteral("never.dat"))));
}

TEST(XmlManager, DocumentWithoutDeclarationIsUtf8) {
    TZekXmlManager store;
    // UTF-8 is what XML prescribes when neither a declaration nor a byte order mark says
    // otherwise.
    ASSERT_TRUE(store.LoadFromText(QStringLiteral("<system_config><theme>テーマ</theme></system_config>").toUtf8()));
    EXPECT_EQ(store.GetValue(QStringLiteral("/system_config/theme")), QStringLiteral("テーマ"));
}

// A damaged or hostile settings file may nest elements as deep as its size
// allows; saving it walks the tree without recursing.
TEST(XmlManager, DeeplyNestedDocumentSavesWholeAndReadsBack) {
    // Deep enough that one stack frame per level could exhaust the call stack. Parsing, saving and
    // destroying the document all have to cope with this depth.
    constexpr int kDepth = 200000;
    QByteArray text = "<system_config>";
    for (int i = 0; i < kDepth; ++i) text += "<a>";
    text += "x";
    for (int i = 0; i < kDepth; ++i) text += "</a>";
    text += "<b/><c>y</c></system_config>";
    TZekXmlManager store;
    ASSERT_TRUE(store.LoadFromText(text));
    const QByteArray saved = store.SaveToText();
    EXPECT_TRUE(saved.contains("x</a>"));
    // The elements after the deep part show that the walk climbs all the way back up and goes on
    // with the siblings of the outermost <a>.
    EXPECT_TRUE(saved.endsWith("</a>\r\n<b/>\r\n<c>y</c>\r\n</system_config>\r\n"));
    TZekXmlManager again;
    ASSERT_TRUE(again.LoadFromText(saved));
    EXPECT_EQ(again.GetValue(QStringLiteral("/system_config/c")), QStringLiteral("y"));
    // The line breaks added by the first save come back as white space between tags; they must not
    // pile up in the second.
    EXPECT_EQ(again.SaveToText(), saved);
}

}  // namespace
}  // namespace qm
