/*
 * Derives one byte from a key text and XORs data with it, in a plain array, a byte array or a
 * device. The device form goes through the other two.
 */
#include "base/scramble.h"

#include <QIODevice>

namespace qm {

uint8_t KeyByte(QByteArrayView keyText) {
    uint32_t sum = 0;
    for (char ch : keyText) sum += static_cast<unsigned char>(ch);
    return static_cast<uint8_t>(sum & 0xFF);
}

void ScrambleBytes(char *data, qsizetype size, QByteArrayView keyText) {
    const auto key = static_cast<char>(KeyByte(keyText));
    // XOR with zero changes nothing, so the pass is skipped.
    if (key == 0) return;
    for (qsizetype i = 0; i < size; ++i) data[i] = static_cast<char>(data[i] ^ key);
}

void ScrambleMemoryStream(QByteArray &buffer, QByteArrayView keyText) {
    ScrambleBytes(buffer.data(), buffer.size(), keyText);
}

bool ScrambleStream(QIODevice &stream, QByteArrayView keyText) {
    if (!stream.seek(0)) return false;
    QByteArray bytes = stream.readAll();
    ScrambleMemoryStream(bytes, keyText);
    // The length is unchanged, so writing from the start replaces exactly what was read.
    if (!stream.seek(0)) return false;
    return stream.write(bytes) == bytes.size();
}

}  // namespace qm
