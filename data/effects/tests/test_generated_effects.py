#!/usr/bin/env python3
"""Checks the generator's output, read back with the format readers:

  - every effect id is set (0 means "no effect" to the effect library) and
    no two effects share one, packages included;
  - every caption and title entry names a caption type that draws something;
  - every .epn data file holds a whole picture, and the plain form the
    generator writes for checks is the same picture.

Usage: test_generated_effects.py   (runs the generator into a temporary folder)
"""

import os
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import effect_formats as fmt  # noqa: E402
import generate_effects as gen  # noqa: E402

# Caption types with a painter that draws; 4004 draws nothing at all.
DRAWING_CAPTION_TYPES = set(range(1000, 1005)) | set(range(2000, 2005)) | set(range(3000, 3007)) | {
    4000, 4001, 4002, 4003, 4005}
TEXT_CODES = {0, 100, 200, 300, 400, 30000, 30100}
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def files_under(folder, extensions):
    for root, _, names in os.walk(folder):
        for name in sorted(names):
            if name.rsplit(".", 1)[-1] in extensions:
                yield os.path.join(root, name)


def package_clip(data):
    """The clip file embedded in an effect package."""
    r = fmt.Reader(data)
    if fmt.unscramble_bytes(r.take(len(fmt.PACKAGE_MAGIC))) != fmt.PACKAGE_MAGIC.encode("ascii"):
        raise ValueError("not a package")
    r.int32()
    r.text8(), r.text8(), r.int32(), r.int32(), r.text8(), r.text8()
    return r.take(r.int32())


def unscrambled(epn):
    n = struct.unpack("<i", struct.pack("<I", (~struct.unpack("<I", epn[:4])[0]) & 0xFFFFFFFF))[0]
    n = max(n, 0)
    if n > 260 or 4 + n > len(epn):
        raise ValueError("bad scrambled count %d" % n)
    return fmt.unscramble_bytes(epn[4:4 + n]) + epn[4 + n:]


class GeneratedEffects(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.out = os.path.join(cls.temp.name, "program")
        cls.plain = os.path.join(cls.temp.name, "plain")
        gen.generate(cls.out, cls.plain)
        cls.clips = {}
        for path in files_under(os.path.join(cls.out, "effect_clip"), {"lca", "ica", "sca", "tca"}):
            with open(path, "rb") as f:
                cls.clips[os.path.relpath(path, cls.out)] = fmt.read_clip_file(f.read())

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_every_effect_has_an_id_of_its_own(self):
        ids = {}
        for name, clip in self.clips.items():
            ids.setdefault(clip["id"], []).append(name)
        for path in files_under(os.path.join(self.out, "effect_package"), {"eft"}):
            with open(path, "rb") as f:
                ids.setdefault(fmt.read_clip_file(package_clip(f.read()))["id"], []).append(path)
        self.assertGreater(len(self.clips), 80)
        self.assertIsNone(ids.get(0))
        self.assertEqual([names for names in ids.values() if len(names) > 1], [])

    def test_every_caption_entry_draws(self):
        checked = 0
        for name, clip in self.clips.items():
            code = clip["major"] * 10000 + clip["minor"] * 100
            if code not in TEXT_CODES:
                continue
            self.assertIn(clip["values"][2], DRAWING_CAPTION_TYPES, name)
            checked += 1
        self.assertEqual(checked, 5 + 5 + 2 + 3 + 3 + 7 + 7)

    def test_epn_files_hold_the_generated_pictures(self):
        count = 0
        for path in files_under(os.path.join(self.out, "effect_data"), {"epn"}):
            with open(path, "rb") as f:
                picture = unscrambled(f.read())
            with open(os.path.join(self.plain, os.path.relpath(path, self.out)), "rb") as f:
                plain = f.read()
            self.assertTrue(picture.startswith(PNG_SIGNATURE), path)
            self.assertEqual(picture, plain, path)
            count += 1
        self.assertGreater(count, 20)


if __name__ == "__main__":
    unittest.main()
