#pragma once
// The tag data of an MP3 file: an ID3v1 tag when the file has one, else an
// ID3v2 tag of major version 3.

#include <QString>

namespace qm {

struct MP3_ID3 {
    bool TagFound = false;
    QString Version;  // "1" ID3v1.0, "2" ID3v1.1, "3" ID3v2.3
    int TagSize = 0;  // whole ID3v2 tag with its header; 0 for ID3v1
    QString Title;
    QString Artist;
    QString Album;
    int Track = 0;
    QString Comment;
    QString Genre;

    bool operator==(const MP3_ID3 &) const = default;
};

// Never fails: a missing, unreadable or untagged file gives an empty record
// with TagFound false.
MP3_ID3 ReadMp3Id3(const QString &fileName);

}  // namespace qm
