/*
 * Turns an object into JSON by walking its property table. toJson chooses the JSON form from the
 * type of each row and reads the field through the accessor that fits this type; nested objects
 * recurse, and pictures go to pictureJson. The stored and writable flags and the declared default
 * are not consulted, so the result also holds rows that a stream would omit.
 */
#include "stream/json_export.h"

#include "stream/identifiers.h"
#include "stream/picture_info.h"

#include <QJsonArray>

namespace qm::stream {

QJsonObject pictureJson(const PictureData &picture) {
    // A default QSize is -1 by -1 and counts as invalid, so an empty picture and an unreadable
    // header both end as 0 by 0 below.
    QSize size;
    if (!picture.isEmpty())
        size = picture.kind == PictureData::Kind::Jpeg ? jpegSize(picture.bytes) : bmpSize(picture.bytes);
    if (!size.isValid()) size = QSize(0, 0);
    return {{QStringLiteral("width"), size.width()},
            {QStringLiteral("height"), size.height()},
            {QStringLiteral("bytes"), static_cast<double>(picture.bytes.size())}};
}

QJsonObject toJson(Streamable &object) {
    QJsonObject json;
    // The rows are built anew for this call and point into the object's own fields, so the values
    // are the current ones.
    for (const Property &p : object.properties()) {
        const QString name = QString::fromLatin1(p.name);
        switch (p.type) {
            case PropType::Integer:
            case PropType::Color:
                json.insert(name, static_cast<double>(p.intValue()));
                break;
            case PropType::Boolean:
                json.insert(name, p.intValue() != 0);
                break;
            case PropType::Charset: {
                // A value without an identifier is written as a number instead of being dropped.
                const char *id = charsetIdentifier(static_cast<int32_t>(p.intValue()));
                json.insert(name,
                            id ? QJsonValue(QString::fromLatin1(id)) : QJsonValue(static_cast<double>(p.intValue())));
                break;
            }
            case PropType::Enumeration: {
                const char *id = p.enumType->identifierOf(static_cast<int>(p.intValue()));
                json.insert(name,
                            id ? QJsonValue(QString::fromLatin1(id)) : QJsonValue(static_cast<double>(p.intValue())));
                break;
            }
            case PropType::Set: {
                QJsonArray members;
                // With three members, the value 5 (binary 101) lists the first and the third. Bits
                // beyond the last member are left out.
                for (size_t i = 0; i < p.enumType->members.size(); ++i)
                    if (static_cast<uint64_t>(p.intValue()) & (1ull << i))
                        members.append(QString::fromLatin1(p.enumType->members[i]));
                json.insert(name, members);
                break;
            }
            case PropType::String:
                json.insert(name, *p.string());
                break;
            case PropType::Double:
                json.insert(name, *p.number());
                break;
            case PropType::Object:
                json.insert(name, toJson(*p.object()));
                break;
            case PropType::StringList:
                json.insert(name, QJsonArray::fromStringList(*p.lines()));
                break;
            case PropType::Picture:
                json.insert(name, pictureJson(*p.picture()));
                break;
        }
    }
    return json;
}

}  // namespace qm::stream
