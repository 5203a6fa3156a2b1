// ID3 tags of arbitrary files: the bytes go to a file (the tag reader works
// on files) and their tag is read; nothing may crash, hang or run wild.

#include "music/mp3_id3.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cstdint>

using namespace qm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const QString file = QDir::temp().filePath(QStringLiteral("mp3_tag_fuzzer_%1.mp3").arg(::getpid()));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    out.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    out.close();
    const MP3_ID3 tag = ReadMp3Id3(file);
    volatile qsizetype sink = tag.Title.size() + tag.Artist.size() + tag.Comment.size();
    (void)sink;
    return 0;
}
