#!/usr/bin/env python3
"""Checks the generator's output, read back with the format readers:

  - every effect id is set (0 means "no effect" to the effect library) and
    no two effects share one, packages included;
  - every caption and title entry names a caption type that draws something;
  - every .epn data file holds a whole picture, and the plain form the
    generator writes for checks is the same picture;
  - a caption, title or picture entry's thumbnail is what its plug-in
    draws, and shows what a clip of it looks like (a shape in the white it
    is drawn in, an animation's first picture, an action caption inside
    its burst); a balloon's tail is a solid wedge joined to the balloon.

The thumbnail painter's path comes from VISTREL_EFFECT_THUMBNAILS (the build
sets it).

Usage: test_generated_effects.py   (runs the generator into a temporary folder)
"""

import os
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import drawn_thumbnails as drawn  # noqa: E402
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


def dib_pixels(dib):
    """(width, height, rows of (r, g, b) from the top) of a packed 24-bit
    bottom-up picture."""
    _, width, height = struct.unpack("<Iii", dib[:12])
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = dib[40 + y * stride:40 + y * stride + width * 3]
        rows.append([(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) for x in range(width)])
    return width, height, rows


def canvas_rows(canvas):
    return [[tuple(canvas.pixels[y * canvas.width + x][:3]) for x in range(canvas.width)]
            for y in range(canvas.height)]


def near(colour, want, slack):
    return all(abs(a - b) <= slack for a, b in zip(colour, want))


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

    def clip(self, base_name):
        return next(c for name, c in self.clips.items() if os.path.basename(name).startswith(base_name + "."))

    def test_drawn_thumbnails_are_what_the_plug_ins_draw(self):
        requests = []
        for code, base_name, _, _, _, _, motif in gen.catalogue():
            if isinstance(motif, drawn.Drawn):
                serial = int(base_name.rsplit("_", 1)[1])
                requests.append((base_name, motif, gen.thumbnail_ground(code, serial)[0]))
        # Every caption, title, frame, animation and shape entry.
        self.assertEqual(len(requests), 5 + 5 + 2 + 3 + 3 + 2 + 2 + 3 + 14)
        drawings = drawn.draw_all(requests, self.out, gen.THUMB_W, gen.THUMB_H)
        for base_name, picture in drawings.items():
            width, height, shown = dib_pixels(self.clip(base_name)["thumbnail"])
            self.assertEqual((width, height), (gen.THUMB_W, gen.THUMB_H), base_name)
            differing = sum(not near(a, b, 2) for row_a, row_b in zip(shown, canvas_rows(picture))
                            for a, b in zip(row_a, row_b))
            self.assertEqual(differing, 0, base_name)

    def test_thumbnails_show_what_a_clip_looks_like(self):
        def rows(base_name):
            return dib_pixels(self.clip(base_name)["thumbnail"])[2]

        def count(picture, match, box=None):
            left, top, right, bottom = box or (0, 0, gen.THUMB_W, gen.THUMB_H)
            return sum(match(picture[y][x]) for y in range(top, bottom) for x in range(left, right))

        white = lambda c: near(c, (255, 255, 255), 12)  # noqa: E731
        # A shape is drawn white until a colour is picked: its middle is white.
        for shape in ("image_shape_00", "image_shape_01", "image_shape_02"):
            self.assertTrue(white(rows(shape)[31][42]), shape)
        # An animation shows its first picture: a large star in its colour.
        purple = gen.PALETTE[4][:3]
        self.assertGreater(count(rows("image_ani_00"), lambda c: near(c, purple, 30)), 400)
        # An action caption: the burst's white star, and every pixel of the
        # caption's red ink inside the burst's rectangle.
        ink = lambda c: c[0] > 150 and c[1] < 60 and c[2] < 60  # noqa: E731
        for action in ("text_action_00", "text_action_01", "text_action_02"):
            picture = rows(action)
            self.assertGreater(count(picture, white), 150, action)
            inside = count(picture, ink, (18, 4, 73, 59))
            self.assertGreater(inside, 20, action)
            self.assertEqual(count(picture, ink), inside, action)

    def test_balloon_tails_are_solid_wedges_joined_to_the_balloon(self):
        folder = "effect_data/text_data/text_balloon_data/balloon00/"
        ground = gen.Canvas(200, 140, (0, 90, 0, 255))
        requests = [(tail, drawn.picture_caption(4003, folder + "balloon00_%d.epn" % tail, "", left=0, top=0,
                                                 right=200, bottom=140, BoxFillColor=0xFFFFFF), ground)
                    for tail in range(3)]
        for tail, picture in drawn.draw_all(requests, self.out, 200, 140).items():
            shown = canvas_rows(picture)
            drawn_at = [(x, y) for y in range(140) for x in range(200) if not near(shown[y][x], (0, 90, 0), 8)]
            tip_x, tip_y = max(drawn_at, key=lambda p: p[1])
            self.assertGreater(tip_y, 120, tail)
            # White all the way from the balloon's middle to near the tip.
            for step in range(0, 81):
                t = step / 100.0
                x, y = round(100 + (tip_x - 100) * t), round(58 + (tip_y - 58) * t)
                self.assertTrue(near(shown[y][x], (255, 255, 255), 12), (tail, x, y, shown[y][x]))
            # Wide below the balloon, not a line.
            row = round(58 + (tip_y - 58) * 0.75)
            self.assertGreaterEqual(sum(near(c, (255, 255, 255), 12) for c in shown[row]), 8, tail)


if __name__ == "__main__":
    unittest.main()
