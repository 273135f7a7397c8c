#!/usr/bin/env python3
"""Writes the program's own effect data into a program folder:

  effect_clip/<group>_clip/<kind>_clip/*.lca|ica|sca|tca  effect clip files
  effect_data/<group>_data/<kind>_data/...                 .epn pictures
  effect_package/*.eft                                     sample packages
  option.ini                                               default options

Usage: generate_effects.py OUTPUT_FOLDER [PLAIN_FOLDER]
       generate_effects.py --check-project FILE   (prints a saved project)

PLAIN_FOLDER receives the effect data once more with every .epn file holding
its picture unscrambled, for tests that check the .epn readers.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import effect_formats as fmt  # noqa: E402
from pictures import Canvas  # noqa: E402

THUMB_W, THUMB_H = 85, 63
FRAME_W, FRAME_H = 320, 240

# (code, clip folder, extension, data folder or None)
CATEGORIES = {
    0: ("text_clip/text_base_clip", "lca", None),
    100: ("text_clip/text_title_clip", "lca", None),
    200: ("text_clip/text_news_clip", "lca", "text_data/text_news_data"),
    300: ("text_clip/text_balloon_clip", "lca", "text_data/text_balloon_data"),
    400: ("text_clip/text_action_clip", "lca", "text_data/text_action_data"),
    10000: ("image_clip/image_base_clip", "ica", None),
    10100: ("image_clip/image_frame_clip", "ica", "image_data/image_frame_data"),
    10200: ("image_clip/image_ani_clip", "ica", "image_data/image_ani_data"),
    10300: ("image_clip/image_shape_clip", "ica", "image_data/image_shape_data"),
    20000: ("trans_clip/trans_base_clip", "sca", None),
    30000: ("title_clip/title_opening_clip", "tca", None),
    30100: ("title_clip/title_ending_clip", "tca", None),
}

PALETTE = [(230, 57, 70, 255), (241, 165, 36, 255), (42, 157, 143, 255), (38, 70, 173, 255),
           (131, 56, 236, 255), (255, 209, 102, 255), (6, 214, 160, 255), (17, 138, 178, 255)]


def values(**kw):
    v = [0] * 12
    for key, value in kw.items():
        v[int(key[1:])] = value
    return v


def effect_id(code, serial):
    """The category code in the high word, the entry's position plus one in
    the low word: never 0, which the library reads as "no effect"."""
    return code * (1 << 32) + serial + 1


# ------------------------------------------------------------------ pictures

def thumbnail(code, serial, motif):
    c = Canvas(THUMB_W, THUMB_H)
    base = PALETTE[(serial + code // 100) % len(PALETTE)]
    c.gradient((20, 24, 40, 255), (base[0] // 2, base[1] // 2, base[2] // 2, 255))
    motif(c, base)
    return c.packed_dib24()


def motif_caption(kind):
    def draw(c, col):
        bars = {0: 1, 1: 2, 2: 3, 3: 2, 4: 1}.get(kind % 5, 1)
        for i in range(bars):
            c.rect(12 + 6 * i, 36 - 9 * i, 74 - 6 * i, 42 - 9 * i, (255, 255, 255, 230))
        c.rect(8 + 10 * (kind % 5), 48, 30 + 10 * (kind % 5), 52, col)
    return draw


def motif_shape(name):
    def draw(c, col):
        if name == "heart":
            c.heart(42, 31, 20, col)
        elif name == "star":
            c.star(42, 32, 24, 10, col)
        elif name == "circle":
            c.ellipse(42, 31, 20, 20, col)
        elif name == "frame":
            c.frame(7, col)
        elif name == "band":
            c.rect(0, 42, THUMB_W, 56, col)
        elif name == "balloon":
            c.ellipse(42, 26, 30, 17, (255, 255, 255, 255))
            c.polygon([(30, 38), (42, 38), (26, 56)], (255, 255, 255, 255))
        elif name == "sparkle":
            for i, (x, y) in enumerate(((20, 18), (60, 22), (40, 44), (70, 50))):
                c.star(x, y, 9 - i, 3, col, points=4)
        elif name.startswith("wipe"):
            n = int(name[4:])
            c.fill_where(lambda x, y: (x + y * (n % 7)) % 40 < 20, col)
        elif name == "fade":
            for x in range(THUMB_W):
                for y in range(THUMB_H):
                    c.put(x, y, (col[0], col[1], col[2], int(255 * x / THUMB_W)))
        else:
            c.ellipse(42, 31, 26, 18, col)
    return draw


def full_frame_band(col):
    c = Canvas(FRAME_W, FRAME_H)
    c.rect(0, 180, FRAME_W, 220, (col[0], col[1], col[2], 210))
    c.rect(0, 176, FRAME_W, 180, (255, 255, 255, 255))
    return c.png()


def full_frame_border(col, border):
    c = Canvas(FRAME_W, FRAME_H)
    c.frame(border, col)
    c.frame(border // 3, (255, 255, 255, 255))
    return c.png()


def balloon_picture(tail):
    c = Canvas(200, 140)
    c.ellipse(100, 58, 92, 50, (20, 20, 20, 255))
    c.ellipse(100, 58, 88, 46, (255, 255, 255, 255))
    tip = {0: 30, 1: 100, 2: 170}[tail]
    c.polygon([(tip - 12 if tail else tip + 10, 96), (tip + 12 if tail != 2 else tip - 10, 96), (tip, 136)],
              (255, 255, 255, 255))
    return c.png()


def action_picture(col):
    c = Canvas(160, 160)
    c.ellipse(80, 80, 70, 70, col)
    c.star(80, 80, 60, 28, (255, 255, 255, 255), points=8)
    return c.png()


def sprite(name, col):
    c = Canvas(128, 128)
    motif_sprite = {"heart": lambda: c.heart(64, 62, 52, col),
                    "star": lambda: c.star(64, 66, 60, 24, col),
                    "circle": lambda: c.ellipse(64, 64, 56, 56, col)}
    motif_sprite[name]()
    return c.png()


def animation_frame(index, count, col):
    c = Canvas(128, 128)
    turn = 6.283 * index / count
    c.star(64, 64, 40 + 12 * (index % 3), 14, col, points=6, turn=turn)
    return c.png()


# ------------------------------------------------------------------ catalogue

def catalogue():
    """Every entry: (code, file base name, display name, texts3, data, values, motif).
    data is None, ("file", name, bytes) or ("folder", name, [(file, bytes)])."""
    entries = []

    for serial, (kind, name) in enumerate(((1000, "Caption"), (1001, "Typewriter"), (1002, "Fade In and Out"),
                                           (1003, "Fade In"), (1004, "Ticker"))):
        entries.append((0, "text_base_%02d" % serial, name, "", None, values(v2=kind), motif_caption(serial)))
    for serial, (kind, name) in enumerate(((2000, "Slide"), (2001, "Converge and Split"),
                                           (2002, "Converge and Fade"), (2003, "Drop Down"), (2004, "Rise Up"))):
        entries.append((100, "text_title_%02d" % serial, name, "", None, values(v2=kind), motif_caption(serial + 1)))

    for serial, (name, top, bottom) in enumerate((("News Band", 700, 820), ("News Strip", 740, 860))):
        data = "news%02d.epn" % serial
        entries.append((200, "text_news_%02d" % serial, name, "", ("file", data, full_frame_band(PALETTE[serial + 3])),
                        values(v2=4001, v3=0, v4=top, v5=900, v6=bottom), motif_shape("band")))

    for serial, (kind, offset, name) in enumerate(((4003, -10, "Balloon High"), (4003, 0, "Balloon"),
                                                   (4002, 10, "Balloon Low"))):
        folder = "balloon%02d" % serial
        files = [("%s_%d.epn" % (folder, tail), balloon_picture(tail)) for tail in range(3)]
        entries.append((300, "text_balloon_%02d" % serial, name, "", ("folder", folder, files),
                        values(v2=kind, v4=offset), motif_shape("balloon")))

    for serial, (kind, h, v, name) in enumerate(((4005, 10, 20, "Burst"), (4005, 50, 50, "Burst Centre"),
                                                 (4005, 0, 0, "Plain"))):
        data = "action%02d.epn" % serial
        entries.append((400, "text_action_%02d" % serial, name, "", ("file", data, action_picture(PALETTE[serial])),
                        values(v2=kind, v3=h, v4=v), motif_shape("action")))

    # Every effect kind the engine applies to an overlay span, with its parameters.
    image_kinds = [(0, 1, 0, "Control"), (1, 1, 0, "Fade"), (2, 0, 0, "Shadow"), (3, 0, 0, "Wave"),
                   (4, 10, 0, "Pixelate"), (5, 128, 1, "Alpha"), (6, 50, 0, "Old Film"), (8, 0, 0, "X-Ray"),
                   (9, 0, 0, "Grey"), (10, 0, 0, "Mirror"), (11, 90, 0, "Rotate 90"), (11, 180, 0, "Rotate 180"),
                   (11, 270, 0, "Rotate 270"), (12, 0, 0, "Flicker"), (15, 40, 0, "Brightness")]
    for serial, (kind, p0, p1, name) in enumerate(image_kinds):
        entries.append((10000, "image_base_%02d" % serial, name, "", None, values(v1=kind, v8=p0, v9=p1),
                        motif_shape("kind%d" % kind)))

    for serial, (name, border) in enumerate((("Frame", 18), ("Wide Frame", 36))):
        data = "frame%02d.epn" % serial
        entries.append((10100, "image_frame_%02d" % serial, name, "",
                        ("file", data, full_frame_border(PALETTE[serial + 1], border)),
                        values(v1=14, v2=1000), motif_shape("frame")))

    for serial, (name, count, renders) in enumerate((("Sparkle", 12, 2), ("Spin", 8, 3))):
        stem = "anim%02d" % serial
        col = PALETTE[serial + 4]
        frames = [("%s_%03d.epn" % (stem, i), animation_frame(i, count, col)) for i in range(count)]
        entries.append((10200, "image_ani_%02d" % serial, name, "", ("animation", stem, frames),
                        values(v0=count, v1=14, v2=2000, v7=renders), motif_shape("sparkle")))

    for serial, shape in enumerate(("heart", "star", "circle")):
        data = "%s.epn" % shape
        entries.append((10300, "image_shape_%02d" % serial, shape.capitalize(), "",
                        ("file", data, sprite(shape, PALETTE[serial])), values(v1=14, v2=3000), motif_shape(shape)))

    entries.append((20000, "trans_base_00", "Fade", "CLSID_T_Fade", None, values(v2=0), motif_shape("fade")))
    wipes = [1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 25, 26, 41, 42, 43, 44, 45, 46, 47, 48, 101, 102, 201, 202]
    for serial, mask in enumerate(wipes, start=1):
        entries.append((20000, "trans_base_%02d" % serial, "Wipe %d" % mask, "CLSID_T_DxtJpeg", None,
                        values(v2=mask), motif_shape("wipe%d" % mask)))

    titles = ["Fade In and Out", "Crawl", "Roll Up", "Fade In", "Fade Out", "Typewriter", "Ticker"]
    for code, prefix in ((30000, "title_opening"), (30100, "title_ending")):
        for serial, name in enumerate(titles):
            entries.append((code, "%s_%02d" % (prefix, serial), name, "", None, values(v2=3000 + serial),
                            motif_shape("band")))
    return entries


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def data_name_of(data):
    kind, name = data[0], data[1]
    return name + ".epn" if kind == "animation" else name


def write_data(out, data_folder, data, scramble):
    kind, name, payload = data
    base = os.path.join(out, "effect_data", data_folder)
    epn = fmt.epn if scramble else bytes
    if kind == "file":
        write(os.path.join(base, name), epn(payload))
    elif kind == "folder":
        for file_name, picture in payload:
            write(os.path.join(base, name, file_name), epn(picture))
    else:  # an animation: the first frame under the data name, every frame in the folder
        write(os.path.join(base, name + ".epn"), epn(payload[0][1]))
        for file_name, picture in payload:
            write(os.path.join(base, name, file_name), epn(picture))


def build_clip(code, base_name, name, text3, data, vals, motif, serial):
    folder, ext, _ = CATEGORIES[code]
    file_name = "%s.%s" % (base_name, ext)
    data_name = data_name_of(data) if data else ""
    clip = fmt.clip_file(code // 10000, (code % 10000) // 100, name, file_name, text3, data_name, vals,
                         effect_id(code, serial), thumbnail(code, serial, motif))
    return file_name, clip


def write_packages(out):
    """Sample packages: effects not installed by default, one with its data
    in a sub-folder, one without data files."""
    samples = []
    col = PALETTE[5]
    balloon_files = [("bubble_%d.epn" % tail, fmt.epn(balloon_picture(tail))) for tail in range(3)]
    # Serial 91 gives the samples thumbnail colours no installed entry of
    # their category has, so a user sees which entry the install added.
    file_name, clip = build_clip(300, "text_balloon_90", "Bubble", "", ("folder", "bubble", []),
                                 values(v2=4003, v4=5), motif_shape("balloon"), 91)
    samples.append(("Bubble Balloon.eft", fmt.package("Bubble Balloon", file_name, clip, balloon_files,
                                                      sub_folder=True)))
    file_name, clip = build_clip(10300, "image_shape_90", "Diamond", "", ("file", "diamond.epn", b""),
                                 values(v1=14, v2=3000), motif_shape("diamond"), 91)
    diamond = Canvas(128, 128)
    diamond.polygon([(64, 4), (124, 64), (64, 124), (4, 64)], col)
    samples.append(("Diamond Shape.eft", fmt.package("Diamond Shape", file_name, clip,
                                                     [("diamond.epn", fmt.epn(diamond.png()))])))
    file_name, clip = build_clip(20000, "trans_base_90", "Wipe Box", "CLSID_T_DxtJpeg", None, values(v2=101),
                                 motif_shape("wipe101"), 90)
    samples.append(("Wipe Box.eft", fmt.package("Wipe Box", file_name, clip, [])))
    for name, data in samples:
        write(os.path.join(out, "effect_package", name), data)
    return len(samples)


OPTION_INI = """[baseinfo]
version=1.4.9.0
url=
remote=
[function]
t_clip_photo=5000
t_clip_text=4000
t_clip_image=4000
t_clip_trans=1000
t_clipe_title=5000
"""


def generate(out, plain_out=None):
    serials = {}
    written = 0
    for code, base_name, name, text3, data, vals, motif in catalogue():
        serial = serials.get(code, 0)
        serials[code] = serial + 1
        folder, _, data_folder = CATEGORIES[code]
        file_name, clip = build_clip(code, base_name, name, text3, data, vals, motif, serial)
        # Every file is read back by the independent reader before it is kept.
        parsed = fmt.read_clip_file(clip)
        assert parsed["texts"][1] == file_name and parsed["values"] == vals
        write(os.path.join(out, "effect_clip", folder, file_name), clip)
        if data:
            write_data(out, data_folder, data, scramble=True)
            if plain_out:
                write_data(plain_out, data_folder, data, scramble=False)
        written += 1
    packages = write_packages(out)
    option = os.path.join(out, "option.ini")
    write(option, OPTION_INI.encode("utf-8"))
    return written, packages


def main(argv):
    if len(argv) == 3 and argv[1] == "--check-project":
        with open(argv[2], "rb") as f:
            print(json.dumps(fmt.read_project(f.read()), sort_keys=True))
        return 0
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    clips, packages = generate(argv[1], argv[2] if len(argv) == 3 else None)
    print("effect data: %d clip files, %d packages" % (clips, packages))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
