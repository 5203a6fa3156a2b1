/*
 * Keeps a settings document as a pugixml tree, addressed by paths such as "/root/group/key", and
 * turns it to and from the scrambled Shift_JIS file. Loading unscrambles the bytes, converts them
 * to UTF-8 and parses them; saving walks the tree, encodes the text, breaks it into lines and
 * scrambles the result. Lookups, edits and deletions go through find(), which yields nothing until
 * a load has succeeded or ResetToRoot has run. A failed load also drops the document held before.
 */
#include "settings/xml_manager.h"

#include "base/atomic_file_writer.h"
#include "base/cp932.h"
#include "base/regular_file.h"
#include "base/scramble.h"

#include <QFile>
#include <QRegularExpression>

#include <pugixml.hpp>

namespace qm {

// A settings file is a few kilobytes; far more is not a settings file.
constexpr qint64 kMaxSettingsFileBytes = qint64(64) << 20;
namespace {

bool isShiftJisName(const QByteArray &name) {
    static const char *const names[] = {"shift_jis", "shift-jis", "sjis", "cp932", "windows-31j", "x-sjis", "ms_kanji"};
    for (const char *n : names)
        if (name.compare(n, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The encoding named by the XML declaration, empty when none is named.
QByteArray declaredEncoding(const QByteArray &text) {
    // The declaration has to start at the very first byte. Text with anything before it counts as
    // naming no encoding, and LoadFromText then takes it as UTF-8.
    if (!text.startsWith("<?xml")) return {};
    const qsizetype end = text.indexOf("?>");
    if (end < 0) return {};
    static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    // Latin-1 maps every byte to one character, so the declaration can be searched before the real
    // encoding is known.
    const auto match = re.match(QString::fromLatin1(text.left(end)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

bool hasContent(const QString &text) {
    for (QChar c : text)
        if (!c.isSpace()) return true;
    return false;
}

// Escapes markup characters. In a text value (not in the whitespace between
// elements) line breaks become character references, because the line
// re-breaking that follows would otherwise drop them.
void appendText(QString &out, const QString &text) {
    // For example, a value of "a", line feed, "b" is written as a&#10;b, while a line feed and
    // indentation between two elements stay raw and are dropped by FormatLines. Escaping < and >
    // matters there too, because FormatLines takes every such byte as part of a tag.
    const bool value = hasContent(text);
    for (QChar c : text) {
        switch (c.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            case '\r':
                out += value ? QLatin1String("&#13;") : QLatin1String("\r");
                break;
            case '\n':
                out += value ? QLatin1String("&#10;") : QLatin1String("\n");
                break;
            default:
                out += c;
        }
    }
}

void appendOpening(QString &out, const pugi::xml_node &node) {
    switch (node.type()) {
        case pugi::node_element:
            // An element without children is closed right here. appendNode tests first_child() in
            // the same way before it descends, so it writes an end tag just for elements opened
            // with a plain ">".
            out += QLatin1Char('<') + QString::fromUtf8(node.name()) +
                   (node.first_child() ? QLatin1String(">") : QLatin1String("/>"));
            return;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            appendText(out, QString::fromUtf8(node.value()));
            return;
        default:
            return;  // comments and processing instructions are not part of the settings
    }
}

// The subtree of `top` in document order. It follows the tree's links instead
// of recursing, so a file of deeply nested elements cannot exhaust the stack.
void appendNode(QString &out, const pugi::xml_node &top) {
    pugi::xml_node node = top;
    for (;;) {
        appendOpening(out, node);
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs out of every element that has no further sibling and writes its end tag on the
        // way. For <a><b>1</b></a> with `top` at a, the text "1" is the last node: the climb
        // writes </b>, then </a>, and ends at `top`. Siblings of `top` are left to the caller.
        while (node != top && !node.next_sibling()) {
            node = node.parent();
            out += QLatin1String("</") + QString::fromUtf8(node.name()) + QLatin1Char('>');
        }
        if (node == top) return;
        node = node.next_sibling();
    }
}

// Shift_JIS bytes; characters without a Shift_JIS form become character
// references, so nothing is lost.
QByteArray encodeXml(const QString &text) {
    // The references are decimal, so code 233 becomes &#233;, and the parser turns them back into
    // characters on load.
    return cp932::encodeWithFallback(
        text, [](char32_t code) { return "&#" + QByteArray::number(static_cast<uint32_t>(code)) + ';'; });
}

bool isTrimmable(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and the halves
    // of Shift_JIS characters would be trimmed as blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

}  // namespace

// Joins the input lines without their breaks and outer blanks, then starts a new line after each
// end tag, self-closing tag and declaration. <a><b>1</b><c/></a> becomes three lines: <a><b>1</b>,
// <c/> and </a>. Working on bytes is possible because the second byte of a Shift_JIS character is
// 0x40 or higher, above the codes of <, >, / and ?.
QByteArray FormatLines(const QByteArray &text) {
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        qsizetype a = start, b = end;
        while (a < b && isTrimmable(text[a])) ++a;
        while (b > a && isTrimmable(text[b - 1])) --b;
        if (b > a) {
            bool inEndTag = false;
            for (qsizetype i = a; i < b; ++i) {
                const char c = text[i];
                out += c;
                if (c == '<' && i + 1 < b && text[i + 1] == '/') inEndTag = true;
                // Looks back one byte for the ends "?>" and "/>". A start tag's ">" matches
                // neither this nor inEndTag, so the value stays on the line of its tag.
                const bool closesPair = c == '>' && i > a && (text[i - 1] == '?' || text[i - 1] == '/');
                if (c == '>' && (closesPair || inEndTag)) {
                    out += "\r\n";
                    inEndTag = false;
                }
            }
        }
        if (end >= text.size()) break;
        start = end + 1;
        // A CR LF pair counts as one break.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    if (!out.isEmpty() && !out.endsWith("\r\n")) out += "\r\n";
    return out;
}

TZekXmlManager::TZekXmlManager() : doc_(std::make_unique<pugi::xml_document>()) {}
TZekXmlManager::~TZekXmlManager() = default;

bool TZekXmlManager::hasDocument() const {
    return loaded_;
}

bool TZekXmlManager::readSettingsFile(const QString &fileName, QByteArray &bytes, QString *error) {
    // The limit is 64 MiB. On failure the old document is dropped, so that a caller cannot go on
    // with settings from an earlier file.
    if (ReadRegularFile(fileName, bytes, error, kMaxSettingsFileBytes)) return true;
    loaded_ = false;
    doc_->reset();
    return false;
}

bool TZekXmlManager::LoadFromFile(const QString &fileName, QString *error) {
    QByteArray bytes;
    if (!readSettingsFile(fileName, bytes, error)) return false;
    ScrambleMemoryStream(bytes, keyText_);
    return LoadFromText(bytes, error);
}

bool TZekXmlManager::LoadFromTextFile(const QString &fileName, QString *error) {
    QByteArray bytes;
    return readSettingsFile(fileName, bytes, error) && LoadFromText(bytes, error);
}

bool TZekXmlManager::LoadFromText(const QByteArray &plainText, QString *error) {
    const QByteArray encoding = declaredEncoding(plainText);
    // Any other encoding name, or none, means the bytes are taken as UTF-8. The parser is then
    // told UTF-8 outright, whatever the declaration says.
    const QByteArray utf8 = isShiftJisName(encoding) ? cp932::decode(plainText).toUtf8() : plainText;
    doc_->reset();
    // Keeping whitespace-only text preserves values made of blanks, but also turns the layout
    // between elements into text nodes; appendText tells the two apart by hasContent().
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
    const pugi::xml_parse_result result =
        doc_->load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), options, pugi::encoding_utf8);
    loaded_ = result && doc_->document_element();
    if (!loaded_) {
        if (error)
            *error =
                result
                    ? QStringLiteral("the document has no root element")
                    : QStringLiteral("%1 at offset %2").arg(QString::fromUtf8(result.description())).arg(result.offset);
        doc_->reset();
    }
    return loaded_;
}

// rootName is not checked, so the caller must pass a valid element name. SetValue can then build
// groups below this root but never a root of its own.
void TZekXmlManager::ResetToRoot(const QString &rootName) {
    doc_->reset();
    doc_->append_child(rootName.toUtf8().constData());
    loaded_ = true;
}

namespace {
// The first element in document order that matches the path's names.
pugi::xml_node findFirst(const pugi::xml_node &parent, const QList<QByteArray> &names, qsizetype depth) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || names[depth] != child.name()) continue;
        if (depth + 1 == names.size()) return child;
        // A branch that lacks the rest of the path is given up and the next sibling tried: if the
        // first b in /a/b/c has no c, a second b is searched as well. The recursion goes no deeper
        // than the path has names.
        if (pugi::xml_node found = findFirst(child, names, depth + 1)) return found;
    }
    return {};
}
}  // namespace

pugi::xml_node TZekXmlManager::find(const QString &path) const {
    if (!loaded_ || !path.startsWith(QLatin1Char('/'))) return {};
    // An empty name anywhere makes the path invalid, so "/", "/a//b" and "/a/" find nothing.
    const QList<QByteArray> names = path.mid(1).toUtf8().split('/');
    for (const QByteArray &n : names)
        if (n.isEmpty()) return {};
    return findFirst(*doc_, names, 0);
}

bool TZekXmlManager::FindNode(const QString &path) const {
    return static_cast<bool>(find(path));
}

// With several text children the last one wins. A missing element and one without text both give a
// null string; FindNode tells them apart.
QString TZekXmlManager::GetValue(const QString &path) const {
    QString result;
    const pugi::xml_node node = find(path);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            result = QString::fromUtf8(child.value());
    return result;
}

bool TZekXmlManager::SetNodeText(const QString &path, const QString &value) {
    pugi::xml_node node = find(path);
    if (!node) return false;
    const QByteArray utf8 = value.toUtf8();
    if (!node.first_child()) {
        node.append_child(pugi::node_pcdata).set_value(utf8.constData());
        return true;
    }
    // Overwrites every text child, so GetValue reads the new value whichever it takes. The path
    // should name a leaf: in a group, the blanks between child elements are text nodes too.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) child.set_value(utf8.constData());
    return true;
}

namespace {
// Element names the document can store and read back; anything else would
// leave a file that no longer parses.
bool isElementName(const QString &name) {
    if (name.isEmpty() || name[0].isDigit() || name[0] == QLatin1Char('-') || name[0] == QLatin1Char('.')) return false;
    for (QChar c : name)
        if (c.isSpace() || QStringLiteral("/<>&\"'=!?;,()[]{}").contains(c)) return false;
    return true;
}
}  // namespace

// Appends even when the parent already has a child of that name, which find() would then return
// first; SetValue therefore looks before it calls this. A null value gives <name/>, an empty but
// non-null one an element with an empty text node.
bool TZekXmlManager::AppendElement(const QString &parentPath, const QString &name, const QString &value) {
    pugi::xml_node parent = find(parentPath);
    if (!parent || !isElementName(name)) return false;
    pugi::xml_node element = parent.append_child(name.toUtf8().constData());
    if (!value.isNull()) element.append_child(pugi::node_pcdata).set_value(value.toUtf8().constData());
    return true;
}

bool TZekXmlManager::SetValue(const QString &groupPath, const QString &leafName, const QString &value) {
    // The leading "/" yields an empty first name; the root is never created
    // because nothing can be appended to the empty path.
    const QStringList names = groupPath.split(QLatin1Char('/'));
    // All names are checked before the first change, so a bad one leaves the tree untouched.
    if (!names.front().isEmpty() || !isElementName(leafName)) return false;
    for (qsizetype i = 1; i < names.size(); ++i)
        if (!isElementName(names[i])) return false;
    QString prefix = QStringLiteral("/");
    for (qsizetype i = 1; i < names.size(); ++i) {
        // For "/r/g" the prefix runs from "/" to "/r/" to "/r/g/". If g is missing, chopping the
        // last slash gives the parent "/r". A failed append, as under a wrong root name, needs no
        // check here: the group is then not found and the last AppendElement returns false.
        if (!FindNode(prefix + names[i])) {
            QString parent = prefix;
            parent.chop(1);
            AppendElement(parent, names[i], QString());
        }
        prefix += names[i] + QLatin1Char('/');
    }
    const QString leafPath = groupPath + QLatin1Char('/') + leafName;
    if (FindNode(leafPath)) return SetNodeText(leafPath, value);
    return AppendElement(groupPath, leafName, value.isEmpty() ? QString() : value);
}

// Removes the first match with everything below it; further elements of the same path stay.
bool TZekXmlManager::DeleteNode(const QString &path) {
    pugi::xml_node node = find(path);
    if (!node) return false;
    return node.parent().remove_child(node);
}

QByteArray TZekXmlManager::SaveToText() const {
    if (!loaded_) return {};
    // The parse options do not keep a loaded declaration, so it is written anew and appears once.
    // It also makes the result non-empty for any document, which lets SaveToFile take empty as "no
    // document".
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>");
    for (pugi::xml_node child = doc_->first_child(); child; child = child.next_sibling()) appendNode(xml, child);
    return FormatLines(encodeXml(xml));
}

// Returns the plain text that was saved, or empty bytes on failure. Scrambling works on a copy so
// that the plain text is left to return.
QByteArray TZekXmlManager::SaveToFile(const QString &fileName, QString *error) const {
    const QByteArray plain = SaveToText();
    if (plain.isEmpty()) {
        if (error) *error = QStringLiteral("there is no settings document to save");
        return {};
    }
    QByteArray scrambled = plain;
    ScrambleMemoryStream(scrambled, keyText_);
    if (!WriteFileAtomically(fileName, scrambled, error)) return {};
    return plain;
}

QByteArray TZekXmlManager::toUtf8Xml() const {
    const QByteArray sjis = SaveToText();
    QByteArray utf8 = cp932::decode(sjis).toUtf8();
    // The declaration must match the new bytes, or LoadFromText would decode this UTF-8 text as
    // Shift_JIS.
    utf8.replace("encoding=\"Shift_JIS\"", "encoding=\"UTF-8\"");
    return utf8;
}

}  // namespace qm
