#pragma once
// Shift_JIS (code page 932) is an encoding of the files only; inside the
// program text is QString. These functions convert at the file boundary.

#include <QByteArray>
#include <QString>

#include <functional>

namespace qm::cp932 {

// Decodes CP932 bytes. Bytes that are not valid CP932 become U+FFFD, so
// damaged files still give readable text instead of failing.
QString decode(const QByteArray &bytes);

// Encodes to CP932. Returns false (and leaves `out` empty) when a character
// has no CP932 form; callers then choose a lossless fallback.
bool tryEncode(const QString &text, QByteArray &out);

// True when every character of `text` has a CP932 form.
bool canEncode(const QString &text);

// Encodes, replacing each character without a CP932 form (a code point)
// by what `fallback` gives for it.
QByteArray encodeWithFallback(const QString &text, const std::function<QByteArray(char32_t)> &fallback);

// Encodes, replacing characters without a CP932 form by '?'. Only for
// places where a lossless fallback exists elsewhere (never for stored data).
QByteArray encodeLossy(const QString &text);

}  // namespace qm::cp932
