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
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import drawn_thumbnails as drawn  # noqa: E402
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

def thumbnail_ground(code, serial):
    c = Canvas(THUMB_W, THUMB_H)
    base = PALETTE[(serial + code // 100) % len(PALETTE)]
    c.gradient((20, 24, 40, 255), (base[0] // 2, base[1] // 2, base[2] // 2, 255))
    return c, base


def thumbnail(code, serial, motif):
    """A thumbnail drawn here, for the entries whose drawing is no plug-in's
    (image effects, transitions)."""
    c, base = thumbnail_ground(code, serial)
    motif(c, base)
    return c.packed_dib24()


def thumbnails(entries, program):
    """The packed thumbnail of every entry, by its base name: the plug-in's
    drawing for a drawn entry (its pictures must lie in `program`), the motif
    otherwise. entries: [(code, base name, serial, motif)]."""
    requests = [(base_name, motif, thumbnail_ground(code, serial)[0])
                for code, base_name, serial, motif in entries if isinstance(motif, drawn.Drawn)]
    pictures = drawn.draw_all(requests, program, THUMB_W, THUMB_H)
    return {base_name: pictures[base_name].packed_dib24() if isinstance(motif, drawn.Drawn)
            else thumbnail(code, serial, motif) for code, base_name, serial, motif in entries}


def motif_shape(name):
    """The motif of an image effect or a transition: wipes by their mask,
    the fade as a ramp, any other as an oval."""
    def draw(c, col):
        if name.startswith("wipe"):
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
    """A balloon with its tail (0 left, 1 middle, 2 right): a solid wedge
    from inside the balloon to its tip, outlined as the balloon is, so the
    two read as one shape."""
    c = Canvas(200, 140)
    # The tail points away from the balloon's middle.
    base, tip = {0: (77, 34), 1: (100, 100), 2: (123, 166)}[tail]
    dark, white = (20, 20, 20, 255), (255, 255, 255, 255)
    c.polygon([(base - 25, 86), (base + 25, 86), (tip, 139)], dark)
    c.ellipse(100, 58, 92, 50, dark)
    c.ellipse(100, 58, 88, 46, white)
    inner_tip = tip + (base - tip) * 0.08
    c.polygon([(base - 20, 86), (base + 20, 86), (inner_tip, 134)], white)
    return c.png()


def action_picture(col):
    c = Canvas(160, 160)
    c.ellipse(80, 80, 70, 70, col)
    c.star(80, 80, 60, 28, (255, 255, 255, 255), points=8)
    return c.png()


# A shape is drawn multiplied by the colour the user picks, so its picture is
# white (a light grey rim keeps its outline on a white frame): the colour
# picked is the colour seen.
SHAPE_WHITE = (255, 255, 255, 255)
SHAPE_RIM = (200, 200, 200, 255)


def sprite(name):
    c = Canvas(128, 128)
    motif_sprite = {"heart": lambda inset, col: c.heart(64, 62, 52 - inset, col),
                    "star": lambda inset, col: c.star(64, 66, 60 - inset, 24 - inset / 2, col),
                    "circle": lambda inset, col: c.ellipse(64, 64, 56 - inset, 56 - inset, col),
                    "diamond": lambda inset, col: c.polygon([(64, 4 + inset), (124 - inset, 64), (64, 124 - inset),
                                                             (4 + inset, 64)], col)}
    motif_sprite[name](0, SHAPE_RIM)
    motif_sprite[name](2, SHAPE_WHITE)
    return c.png()


def animation_frame(index, count, col):
    c = Canvas(128, 128)
    turn = 6.283 * index / count
    c.star(64, 64, 40 + 12 * (index % 3), 14, col, points=6, turn=turn)
    return c.png()


def balloon_drawing(kind, offset, picture):
    """A balloon clip as placed by default: the balloon with its middle tail
    in the thumbnail's middle, a dark caption on its caption row."""
    return drawn.picture_caption(kind, "effect_data/text_data/text_balloon_data/" + picture, "Hello", FontColor=0,
                                 BoxLineColor=drawn.NO_COLOR, BoxFillColor=0xFFFFFF, left=12, top=2, right=73,
                                 bottom=45, VertAlign=offset, FontSize=11)


def action_drawing(kind, h, v, picture):
    """An action clip as placed by default: the burst in the thumbnail's
    middle with the caption where the entry's offsets put it."""
    return drawn.picture_caption(kind, "effect_data/text_data/text_action_data/" + picture, "Bang", FontColor=0x1010C0,
                                 BoxLineColor=drawn.NO_COLOR, left=18, top=4, right=73, bottom=59, HorzAlign=h,
                                 VertAlign=v, FontSize=13)


def shape_drawing(picture, folder="effect_data/image_data/image_shape_data/"):
    """A shape clip as placed by default: white, centred in half the frame
    with its square picture kept square."""
    return drawn.overlay(3000, folder + picture, PointX=drawn.corner(27, 16), PointY=drawn.corner(58, 47))


# ------------------------------------------------------------------ catalogue

def catalogue():
    """Every entry: (code, file base name, display name, texts3, data, values, motif).
    data is None, ("file", name, bytes) or ("folder", name, [(file, bytes)])."""
    entries = []

    for serial, (kind, name) in enumerate(((1000, "Caption"), (1001, "Typewriter"), (1002, "Fade In and Out"),
                                           (1003, "Fade In"), (1004, "Ticker"))):
        entries.append((0, "text_base_%02d" % serial, name, "", None, values(v2=kind), drawn.caption(kind, "Caption")))
    for serial, (kind, name) in enumerate(((2000, "Slide"), (2001, "Converge and Split"),
                                           (2002, "Converge and Fade"), (2003, "Drop Down"), (2004, "Rise Up"))):
        entries.append((100, "text_title_%02d" % serial, name, "", None, values(v2=kind), drawn.caption(kind, "Title")))

    for serial, (name, top, bottom) in enumerate((("News Band", 700, 820), ("News Strip", 740, 860))):
        data = "news%02d.epn" % serial
        entries.append((200, "text_news_%02d" % serial, name, "", ("file", data, full_frame_band(PALETTE[serial + 3])),
                        values(v2=4001, v3=0, v4=top, v5=900, v6=bottom),
                        drawn.picture_caption(4001, "effect_data/text_data/text_news_data/" + data,
                                              "News" + drawn.SEPARATOR + "Today", FontSize=8, HorzAlign=1,
                                              top=THUMB_H * top // 1000, bottom=THUMB_H * bottom // 1000,
                                              BoxFillColor=0xFFFFFF, BoxLineColor=1)))

    for serial, (kind, offset, name) in enumerate(((4003, -10, "Balloon High"), (4003, 0, "Balloon"),
                                                   (4002, 10, "Balloon Low"))):
        folder = "balloon%02d" % serial
        files = [("%s_%d.epn" % (folder, tail), balloon_picture(tail)) for tail in range(3)]
        entries.append((300, "text_balloon_%02d" % serial, name, "", ("folder", folder, files),
                        values(v2=kind, v4=offset), balloon_drawing(kind, offset, "%s/%s_1.epn" % (folder, folder))))

    # The caption starts its offset (a percentage of the picture's height)
    # right of the picture's right edge: these put it inside the burst.
    for serial, (kind, h, v, name) in enumerate(((4005, -80, -10, "Burst"), (4005, -75, 0, "Burst Centre"),
                                                 (4005, -80, 10, "Plain"))):
        data = "action%02d.epn" % serial
        entries.append((400, "text_action_%02d" % serial, name, "", ("file", data, action_picture(PALETTE[serial])),
                        values(v2=kind, v3=h, v4=v), action_drawing(kind, h, v, data)))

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
                        values(v1=14, v2=1000), drawn.overlay(1000, "effect_data/image_data/image_frame_data/" + data)))

    for serial, (name, count, renders) in enumerate((("Sparkle", 12, 2), ("Spin", 8, 3))):
        stem = "anim%02d" % serial
        col = PALETTE[serial + 4]
        frames = [("%s_%03d.epn" % (stem, i), animation_frame(i, count, col)) for i in range(count)]
        entries.append((10200, "image_ani_%02d" % serial, name, "", ("animation", stem, frames),
                        values(v0=count, v1=14, v2=2000, v7=renders),
                        drawn.overlay(2000, "effect_data/image_data/image_ani_data/%s.epn" % stem, PointX=count,
                                      PointY=renders)))

    for serial, shape in enumerate(("heart", "star", "circle")):
        data = "%s.epn" % shape
        entries.append((10300, "image_shape_%02d" % serial, shape.capitalize(), "",
                        ("file", data, sprite(shape)), values(v1=14, v2=3000), shape_drawing(data)))

    entries.append((20000, "trans_base_00", "Fade", "CLSID_T_Fade", None, values(v2=0), motif_shape("fade")))
    wipes = [1, 2, 3, 4, 5, 6, 7, 8, 21, 22, 23, 24, 25, 26, 41, 42, 43, 44, 45, 46, 47, 48, 101, 102, 201, 202]
    for serial, mask in enumerate(wipes, start=1):
        entries.append((20000, "trans_base_%02d" % serial, "Wipe %d" % mask, "CLSID_T_DxtJpeg", None,
                        values(v2=mask), motif_shape("wipe%d" % mask)))

    titles = ["Fade In and Out", "Crawl", "Roll Up", "Fade In", "Fade Out", "Typewriter", "Ticker"]
    for code, prefix in ((30000, "title_opening"), (30100, "title_ending")):
        for serial, name in enumerate(titles):
            entries.append((code, "%s_%02d" % (prefix, serial), name, "", None, values(v2=3000 + serial),
                            drawn.caption(3000 + serial, "Title", BoxFillColor=0x402010)))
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


def build_clip(code, base_name, name, text3, data, vals, thumb, serial):
    folder, ext, _ = CATEGORIES[code]
    file_name = "%s.%s" % (base_name, ext)
    data_name = data_name_of(data) if data else ""
    clip = fmt.clip_file(code // 10000, (code % 10000) // 100, name, file_name, text3, data_name, vals,
                         effect_id(code, serial), thumb)
    return file_name, clip


def write_packages(out):
    """Sample packages: effects not installed by default, one with its data
    in a sub-folder, one without data files."""
    balloon_files = [("bubble_%d.epn" % tail, fmt.epn(balloon_picture(tail))) for tail in range(3)]
    diamond_files = [("diamond.epn", fmt.epn(sprite("diamond")))]
    # Serial 91 gives the samples thumbnail colours no installed entry of
    # their category has, so a user sees which entry the install added.
    packages = [
        ("Bubble Balloon", (300, "text_balloon_90", "Bubble", "", ("folder", "bubble", []), values(v2=4003, v4=5),
                            balloon_drawing(4003, 5, "bubble/bubble_1.epn"), 91), balloon_files, True),
        ("Diamond Shape", (10300, "image_shape_90", "Diamond", "", ("file", "diamond.epn", b""),
                           values(v1=14, v2=3000), shape_drawing("diamond.epn"), 91), diamond_files, False),
        ("Wipe Box", (20000, "trans_base_90", "Wipe Box", "CLSID_T_DxtJpeg", None, values(v2=101),
                      motif_shape("wipe101"), 90), [], False),
    ]
    # The packages' pictures are drawn where an install would put them.
    with tempfile.TemporaryDirectory() as installed:
        for _, (code, _, _, _, data, _, _, _), files, _ in packages:
            for file_name, picture in files:
                folder = os.path.join(installed, "effect_data", CATEGORIES[code][2])
                if data[0] == "folder":
                    folder = os.path.join(folder, data[1])
                write(os.path.join(folder, file_name), picture)
        thumbs = thumbnails([(e[0], e[1], e[7], e[6]) for _, e, _, _ in packages], installed)
    samples = []
    for name, (code, base_name, display, text3, data, vals, _, serial), files, sub_folder in packages:
        file_name, clip = build_clip(code, base_name, display, text3, data, vals, thumbs[base_name], serial)
        samples.append((name + ".eft", fmt.package(name, file_name, clip, files, sub_folder=sub_folder)))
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
    entries = []
    for code, base_name, name, text3, data, vals, motif in catalogue():
        serial = serials.get(code, 0)
        serials[code] = serial + 1
        entries.append((code, base_name, name, text3, data, vals, motif, serial))
    # The pictures first: the plug-ins draw the thumbnails from them.
    for code, _, _, _, data, _, _, _ in entries:
        if data:
            data_folder = CATEGORIES[code][2]
            write_data(out, data_folder, data, scramble=True)
            if plain_out:
                write_data(plain_out, data_folder, data, scramble=False)
    thumbs = thumbnails([(e[0], e[1], e[7], e[6]) for e in entries], out)
    written = 0
    for code, base_name, name, text3, data, vals, motif, serial in entries:
        folder = CATEGORIES[code][0]
        file_name, clip = build_clip(code, base_name, name, text3, data, vals, thumbs[base_name], serial)
        # Every file is read back by the independent reader before it is kept.
        parsed = fmt.read_clip_file(clip)
        assert parsed["texts"][1] == file_name and parsed["values"] == vals
        write(os.path.join(out, "effect_clip", folder, file_name), clip)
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
