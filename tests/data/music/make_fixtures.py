#!/usr/bin/env python3
"""Makes the MP3 fixtures of the music tests (run once; needs lame).

A 0.3 s 440 Hz tone is encoded by lame at 8 kHz mono, 8 kbit/s, without
lame's own tags; the tags are then written byte by byte here, so every
field and layout case is exactly known.
"""
import math
import os
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
RATE = 8000


def tone(seconds=0.3):
    count = int(RATE * seconds)
    return b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 440 * i / RATE))) for i in range(count))


def encode(pcm):
    return subprocess.run(
        ["lame", "--quiet", "-r", "-s", "8", "--bitwidth", "16", "--signed", "--little-endian",
         "-m", "m", "-b", "8", "-t", "-", "-"],
        input=pcm, stdout=subprocess.PIPE, check=True).stdout


def field(text, size):
    data = text if isinstance(text, bytes) else text.encode("latin-1")
    return data[:size].ljust(size, b"\0")


def id3v1(title, artist, album, year, comment, genre, track=None, raw_comment=None):
    if raw_comment is not None:
        body = raw_comment
    elif track is None:
        body = field(comment, 30)
    else:
        body = field(comment, 28) + b"\0" + bytes([track])
    return b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + body + bytes([genre])


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def frame23(frame_id, payload):
    return frame_id.encode() + struct.pack(">I", len(payload)) + b"\0\0" + payload


def text23(frame_id, text, utf16=False):
    data = b"\x01" + text.encode("utf-16") if utf16 else b"\x00" + text.encode("latin-1")
    return frame23(frame_id, data)


def id3v2(frames, major=3):
    body = b"".join(frames)
    return b"ID3" + bytes([major, 0, 0]) + syncsafe(len(body)) + body


def main():
    audio = encode(tone())
    fixtures = {
        "plain.mp3": audio,
        "id3v1_0.mp3": audio + id3v1("Sine Title", "Test Artist", "Fixture Album", "2004",
                                     "A thirty byte comment, exactly", 17),
        "id3v1_1.mp3": audio + id3v1("Track Seven", "Artist   ", "Album", "2004", "Short", 255, track=7),
        "id3v1_1_blank.mp3": audio + id3v1("Blank Track", "A", "B", "2004", None, 147,
                                           raw_comment=b"Padded".ljust(28, b" ") + b" \x0c"),
        "id3v1_sjis.mp3": audio + id3v1("テスト曲".encode("cp932"), "歌手".encode("cp932"), "", "2004", "", 148),
        "id3v2_3.mp3": id3v2([
            text23("TIT2", "Version Three"), text23("TPE1", "Frame Artist"), text23("TALB", "Frame Album"),
            text23("TRCK", "3/12"), text23("TCON", "(17)Rock"),
            frame23("COMM", b"\x00eng" + b"\x00" + b"A v2 comment")]) + audio,
        "id3v2_3_utf16.mp3": id3v2([
            text23("TIT2", "春の曲", utf16=True), text23("TPE1", "歌手", utf16=True),
            text23("TRCK", "x/2"), text23("TCON", "Ambient")]) + audio,
        "id3v2_4.mp3": id3v2([text23("TIT2", "Version Four")], major=4) + audio,
        "both.mp3": id3v2([text23("TIT2", "From v2")]) + audio + id3v1("From v1", "", "", "", "", 0),
    }
    for name, data in fixtures.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
