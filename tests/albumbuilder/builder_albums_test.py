#!/usr/bin/env python3
"""Albums made by Quillmere_Album (mode=mkalbm) read back by the independent
reader in tests/tools/independent_formats.py and by `quillmere-tool album
info`, in both layouts, with and without cover and background.

    python3 builder_albums_test.py PROGRAM_FOLDER [unittest options]
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True          # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import independent_formats as F  # noqa: E402

PROGRAM = None
EFFECTS = {0: ("zekNone", 0), 1: ("zekAlpha", 120), 2: ("zekBright", 100), 3: ("zekMozaic", 10)}


class BuilderAlbums(unittest.TestCase):
    CASES = [
        # putmethod, putcnt, effectidx, cover, background, streach
        ("thumb", 6, 1, False, False, "true"),
        ("thumb", 2, 3, True, True, "false"),
        ("image", 4, 0, True, False, "false"),
        ("image", 1, 2, False, True, "true"),
    ]

    @classmethod
    def setUpClass(cls):
        cls._tmp = tempfile.TemporaryDirectory()
        cls.dir = os.path.join(cls._tmp.name, "my pictures")
        os.makedirs(cls.dir)
        cls.pictures = []
        for k in range(4):
            data = F.make_jpeg(40 + 16 * k, 24 + 8 * k, b"picture %d" % k)
            cls.pictures.append((cls.put("写真 %d.jpg" % k, data), data))
        cls.cover, cls.cover_data = cls.put("表紙.jpg", F.make_jpeg(64, 48, b"cover")), F.make_jpeg(64, 48, b"cover")
        cls.back, cls.back_data = cls.put("back.jpg", F.make_jpeg(80, 60, b"back")), F.make_jpeg(80, 60, b"back")
        cls.env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=cls._tmp.name,
                       XDG_RUNTIME_DIR=cls._tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    @classmethod
    def put(cls, name, data):
        path = os.path.join(cls.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def make(self, n, method, count, effect, cover, back, streach):
        album = os.path.join(self.dir, "アルバム %d.albm" % n)
        args = [os.path.join(PROGRAM, "Quillmere_Album"), "mode=mkalbm", "albumfilenm=" + album,
                "albumnm=名前 %d" % n, "putmethod=" + method, "putcnt=%d" % count, "effectidx=%d" % effect,
                "streach=" + streach, "coverfilenm=" + (self.cover if cover else ""),
                "backfilenm=" + (self.back if back else ""), "openalbum=", "openfolder="]
        p = subprocess.run(args + [path for path, _ in self.pictures], env=self.env, capture_output=True,
                           timeout=60)
        self.assertEqual(p.returncode, 0, p.stderr.decode("utf-8", "replace"))
        return album

    def test_albums_read_back(self):
        for n, (method, count, effect, cover, back, streach) in enumerate(self.CASES):
            with self.subTest(method=method, cover=cover, back=back):
                album = self.make(n, method, count, effect, cover, back, streach)
                with open(album, "rb") as f:
                    a = F.read_album(f.read())
                info = a.info
                self.assertEqual(info["Version"], "1.1")
                self.assertEqual(info["AlbumName"], "名前 %d" % n)
                self.assertEqual(info["FileCount"], len(self.pictures))
                disp = "adThumb" if method == "thumb" else "adImage"
                self.assertEqual(info["AlbumDispType"], disp)
                self.assertEqual(len(a.image_settings), 1 if disp == "adThumb" else count)
                kind, value = EFFECTS[effect]
                self.assertEqual((info["ThumbSettings"]["EffectKind"], info["ThumbSettings"]["EffactValue"]),
                                 (kind, value))
                for item, (path, data) in zip(a.items, self.pictures):
                    self.assertEqual(item["FileName"], os.path.basename(path))
                    self.assertEqual(item["JpgImage"], data)   # small JPEGs are stored as they are
                    self.assertEqual(item["ThumbImage"][:2], b"\xff\xd8")
                self.assertEqual(a.cover_item["JpgImage"], self.cover_data if cover else b"")
                self.assertEqual(info["BackImage"], self.back_data if back else b"")
                self.assertEqual((a.bgm["BgmFileSize"], a.bgm_data), (0, b""))

                shown = json.loads(subprocess.run([os.path.join(PROGRAM, "quillmere-tool"), "album", "info", album],
                                                  capture_output=True, check=True, timeout=60).stdout)
                self.assertEqual([it["position"] for it in shown["Items"]], a.item_positions)
                self.assertEqual(shown["AlbumInfo"]["FileCount"], len(self.pictures))
                self.assertEqual(shown["AlbumCover"]["Enabled"], cover)


def main():
    global PROGRAM
    if len(sys.argv) < 2:
        sys.exit("usage: builder_albums_test.py PROGRAM_FOLDER [unittest options]")
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()


if __name__ == "__main__":
    main()
