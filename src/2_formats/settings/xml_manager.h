#pragma once
// The settings document: one XML tree, addressed by absolute element paths
// ("/system_config/image_show/position"), stored as scrambled Shift_JIS.

#include <QString>

#include <memory>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace qm {

class TZekXmlManager {
public:
    TZekXmlManager();
    ~TZekXmlManager();
    TZekXmlManager(const TZekXmlManager &) = delete;
    TZekXmlManager &operator=(const TZekXmlManager &) = delete;

    void SetProtectKey(const QByteArray &keyText) { keyText_ = keyText; }

    // Reads, unscrambles and parses the file; true when a document was
    // obtained. On failure the current document is none and `error` says why.
    bool LoadFromFile(const QString &fileName, QString *error = nullptr);
    // Parses plain XML text (not scrambled): used for built-in settings and tools.
    bool LoadFromText(const QByteArray &plainText, QString *error = nullptr);
    // Reads and parses a file of plain XML text (not scrambled), for tools:
    // a regular file of a settings file's size only, like LoadFromFile.
    bool LoadFromTextFile(const QString &fileName, QString *error = nullptr);
    bool hasDocument() const;
    // Makes the current document one holding only the root element.
    void ResetToRoot(const QString &rootName);

    bool FindNode(const QString &path) const;
    QString GetValue(const QString &path) const;
    bool SetNodeText(const QString &path, const QString &value);
    // A null `value` appends an element without text.
    bool AppendElement(const QString &parentPath, const QString &name, const QString &value);
    // Stores a value, creating missing groups and the leaf. False when
    // nothing could be stored (no root, or a name that is not an element name).
    bool SetValue(const QString &groupPath, const QString &leafName, const QString &value);
    bool DeleteNode(const QString &path);

    // The document as plain Shift_JIS text, re-broken by FormatLines; empty
    // when there is no document.
    QByteArray SaveToText() const;
    // Writes the scrambled text beside the file and renames it over the file,
    // so a crash or a full disk never leaves a half-written settings file.
    // Returns the plain text written; empty (file untouched) on failure.
    QByteArray SaveToFile(const QString &fileName, QString *error = nullptr) const;

    // The document as UTF-8 XML (for tools).
    QByteArray toUtf8Xml() const;

private:
    pugi::xml_node find(const QString &path) const;
    // The file's bytes when it is a regular file within the size limit; else no document.
    bool readSettingsFile(const QString &fileName, QByteArray &bytes, QString *error);

    std::unique_ptr<pugi::xml_document> doc_;
    bool loaded_ = false;
    QByteArray keyText_;
};

// Re-breaks serialized XML: the text's own line breaks and the blanks around
// them go; CR LF follows the declaration, every empty-element tag and every
// end tag, and ends the text.
QByteArray FormatLines(const QByteArray &text);

}  // namespace qm
