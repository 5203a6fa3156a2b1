#pragma once
// Writing component streams from property tables.

#include "stream/property.h"

#include <QByteArray>
#include <QByteArrayView>

namespace qm::stream {

// Appends one plain component stream of `object` to `out`.
void WriteComponent(QByteArray &out, Streamable &object);
QByteArray WriteComponent(Streamable &object);

// A framed record: the byte count as ten zero-padded digits, then the
// component stream scrambled with keyText's key byte. Only the album writer
// (tests, tools) makes these; the viewer never writes albums.
QByteArray WriteComponentRecord(Streamable &object, QByteArrayView keyText);

}  // namespace qm::stream
