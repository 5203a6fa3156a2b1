/*
 * Checks the XOR scrambling that uses a single byte derived from a key text. The same call
 * scrambles and restores, in memory or on a seekable device.
 */
#include "base/scramble.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(Scramble, KeyByteIsLowByteOfTheByteSum) {
    EXPECT_EQ(KeyByte(""), 0);
    EXPECT_EQ(KeyByte("A"), 0x41);
    // 0x80 + 0x80 is 0x100, whose low byte is 0, so different key texts can share a key byte.
    EXPECT_EQ(KeyByte("\x80\x80"), 0x00);  // sum 256
    uint32_t sum = 0;
    for (char c : QByteArray(kSettingsKeyText)) sum += static_cast<unsigned char>(c);
    EXPECT_EQ(KeyByte(kSettingsKeyText), sum & 0xFF);
}

TEST(Scramble, KeysThatLeaveBytesUnchanged) {
    const QByteArray plain("<?xml version=\"1.0\"?>");
    for (const char *key : {"", "\x80\x80", "\xFF\x01"}) {
        QByteArray bytes = plain;
        ScrambleMemoryStream(bytes, key);
        EXPECT_EQ(bytes, plain) << "key of byte sum " << int(KeyByte(key));
    }
}

TEST(Scramble, TwiceGivesTheBytesBack) {
    // The explicit length keeps the leading zero byte, where a C string would end.
    const QByteArray plain("\x00\x01\xFFtext\x7F", 9);
    QByteArray bytes = plain;
    ScrambleMemoryStream(bytes, kAlbumKeyText);
    // This holds only while the album key's byte is not zero.
    EXPECT_NE(bytes, plain);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(static_cast<uint8_t>(bytes[i] ^ plain[i]), KeyByte(kAlbumKeyText));
    ScrambleMemoryStream(bytes, kAlbumKeyText);
    EXPECT_EQ(bytes, plain);
}

TEST(Scramble, StreamIsTreatedWholeAndLeftAtTheEnd) {
    QByteArray storage("abcdef");
    QBuffer buffer(&storage);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(4);  // the position plays no part
    ASSERT_TRUE(ScrambleStream(buffer, "A"));
    EXPECT_EQ(buffer.pos(), 6);
    // For example 'a', 0x61, becomes 0x20; the bytes before position 4 change too.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(storage[i], static_cast<char>("abcdef"[i] ^ 0x41));
}

}  // namespace
}  // namespace qm
