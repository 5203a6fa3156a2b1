#pragma once
// The one-byte XOR that hides settings files, theme files and album records.

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

class QIODevice;

namespace qm {

inline constexpr const char kSettingsKeyText[] = "Silver Maple Leaves Drift Past Old Barns";
inline constexpr const char kThemeKeyText[] = "Copper Kettles Hum Beside Warm Window Jars";
inline constexpr const char kAlbumKeyText[] = "Quiet Harbor Lanterns Glow Over Mud Flat";

// Low 8 bits of the sum of the key text's byte values (0 for an empty text).
uint8_t KeyByte(QByteArrayView keyText);

// XORs every byte with the key byte of keyText. Applying it twice restores the bytes.
void ScrambleBytes(char *data, qsizetype size, QByteArrayView keyText);

// In-memory stream: scrambles the whole buffer (position plays no part).
void ScrambleMemoryStream(QByteArray &buffer, QByteArrayView keyText);

// Reads the whole device from offset 0, scrambles, writes it back from offset 0.
// Afterwards the position is at the end. Returns false on an I/O error.
bool ScrambleStream(QIODevice &stream, QByteArrayView keyText);

}  // namespace qm
