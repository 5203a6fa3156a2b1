// stream dump

#include "tool_io.h"

#include "base/regular_file.h"

#include "base/scramble.h"
#include "stream/byte_source.h"
#include "stream/component_reader.h"
#include "stream/generic_value.h"
#include "stream/tags.h"

#include <QFile>
#include <QJsonArray>

namespace qm::tool {

// Reads in one of two ways. With --framed there is a single record at the offset, a 10-byte length
// field followed by its payload; otherwise component streams are read one after another from the
// offset on.
int streamCommand(const QStringList &rawArgs) {
    if (rawArgs.value(0) != QLatin1String("dump"))
        return usage(QStringLiteral("unknown stream command \"%1\"").arg(rawArgs.value(0)));
    const Args args(rawArgs.mid(1), {QStringLiteral("--offset"), QStringLiteral("--key")},
                    {QStringLiteral("--framed")});
    if (!args.ok()) return usage(args.error());
    if (args.positional().size() != 1)
        return usage(QStringLiteral("stream dump FILE [--offset N] [--framed] [--key TEXT]"));
    // A missing option means 0, while one that is no number comes back empty and is refused on the
    // next line.
    const auto offset =
        args.has(QStringLiteral("--offset")) ? args.integer(QStringLiteral("--offset")) : std::optional<qint64>(0);
    if (!offset || *offset < 0) return usage(QStringLiteral("--offset takes a byte offset"));
    const QByteArray key = args.value(QStringLiteral("--key")).toUtf8();
    const bool framed = args.has(QStringLiteral("--framed"));

    QByteArray bytes;
    QString error;
    if (!ReadRegularFile(args.positional().front(), bytes, &error)) return fail(error);
    // An offset equal to the file size passes here, and then fails below because no length field
    // or signature can be found there.
    if (*offset > bytes.size()) return fail(QStringLiteral("offset %1 lies beyond the end").arg(*offset));

    QJsonObject result;
    if (framed) {
        // mid() returns fewer bytes near the end of the file, hence the size check along with the
        // parsed count.
        const QByteArray field = bytes.mid(*offset, 10);
        const int64_t count = stream::parseCountField(field);
        if (field.size() < 10 || count < 0) return fail(QStringLiteral("no record length at offset %1").arg(*offset));
        // The field is known to be complete here, so the right side cannot go negative, and
        // subtracting avoids overflow from a huge count. In a 100-byte file at offset 20 the
        // largest count accepted is 70.
        if (count > bytes.size() - *offset - 10)
            return fail(QStringLiteral("record of %1 bytes runs past the end").arg(count));
        // Only the payload is unscrambled; the length field before it is read as stored.
        QByteArray payload = bytes.mid(*offset + 10, count);
        ScrambleMemoryStream(payload, key);
        stream::MemorySource source(payload);
        QJsonObject component;
        const stream::ReadStatus status = stream::ReadGenericComponent(source, &component);
        if (!status) return fail(status.error);
        // "next" can be given as the --offset of a following record: offset 0 with a count of 50
        // yields 60.
        result = {{QStringLiteral("recordLength"), static_cast<double>(count)},
                  {QStringLiteral("next"), static_cast<double>(*offset + 10 + count)},
                  {QStringLiteral("stream"), component}};
    } else {
        // Unscrambles from the first byte of the file, not from the offset, and must precede the
        // signature test in the loop.
        ScrambleMemoryStream(bytes, key);
        stream::MemorySource source(bytes);
        source.seek(*offset);
        QJsonArray streams;
        QString error;
        // Streams stored back to back: read while another signature follows.
        while (bytes.mid(source.position(), 4) == QByteArrayView(stream::kSignature, 4)) {
            QJsonObject component;
            const stream::ReadStatus status = stream::ReadGenericComponent(source, &component);
            // Streams read before a broken one are kept and printed with the error beside them;
            // the command fails only if there are none.
            if (!status) {
                error = status.error;
                break;
            }
            streams.append(component);
        }
        if (streams.isEmpty())
            return fail(error.isEmpty() ? QStringLiteral("no component stream at offset %1").arg(*offset) : error);
        result = {{QStringLiteral("streams"), streams}};
        if (!error.isEmpty()) result.insert(QStringLiteral("error"), error);
    }
    printJson(result);
    return kOk;
}

}  // namespace qm::tool
