#pragma once
// Reading a component stream by its tags alone, without a class table: for
// the stream dump of the command-line tool and for passing over streams.

#include "stream/byte_source.h"
#include "stream/component_reader.h"

#include <QJsonObject>

namespace qm::stream {

// Reads one plain component stream at the source's position. With `out`,
// describes it as JSON ({"offset","class","name","properties":[{"path","tag","value"}],"end"});
// with nullptr, only passes over it, seeking over binary payloads.
ReadStatus ReadGenericComponent(ByteSource &source, QJsonObject *out);

}  // namespace qm::stream
