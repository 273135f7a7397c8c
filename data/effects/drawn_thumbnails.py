"""Thumbnails drawn by the effects' own plug-ins: a caption, title or picture
entry's thumbnail is the frame that a clip of the entry draws, at thumbnail
size over the thumbnail's ground, so a pick list shows what the clip draws.

The plug-ins draw through the program `effect_thumbnails`, whose path the
environment variable VISTREL_EFFECT_THUMBNAILS gives (the build sets it)."""

import os
import subprocess
import tempfile

from pictures import Canvas

NO_COLOR = 0xFF00FF
SEPARATOR = "##ZENT##ARIL##"
TEXT_PROPERTIES = {"Text", "Font", "FilePath"}


class Drawn:
    """How a clip of the entry is drawn: the plug-in (kind "caption" or
    "overlay"), its properties as the engine sets them (a function of the
    program folder, where the entry's pictures lie), the moment and the
    number of frames run."""

    def __init__(self, kind, properties, progress=0.5, frames=1):
        self.kind = kind
        self.properties = properties
        self.progress = progress
        self.frames = frames


def caption(type_code, text, progress=0.5, **extra):
    def properties(program):
        p = {"Type": type_code, "Text": text(program) if callable(text) else text, "Font": "Arial",
             "FontSize": 14, "FontColor": 0xFFFFFF, "Bold": 1, "Underline": 0, "BoxLineColor": 0,
             "BoxFillColor": NO_COLOR, "left": 42, "top": 31, "right": 0, "bottom": 0, "HorzAlign": 0,
             "VertAlign": 0, "Duration": 4000, "Framerate": 30}
        p.update(extra)
        return p
    return Drawn("caption", properties, progress)


def picture_caption(type_code, data_path, text, **extra):
    """A picture caption: the picture at `data_path` below the program
    folder, the separator, then the caption."""
    return caption(type_code, lambda program: os.path.join(program, data_path) + SEPARATOR + text, **extra)


def overlay(type_code, data_path, frames=1, **extra):
    def properties(program):
        p = {"Type": type_code, "FilePath": os.path.join(program, data_path), "AlphaValue": 0, "PointX": 0,
             "PointY": 0, "Width": 0, "Height": 0xFFFFFF}
        p.update(extra)
        return p
    return Drawn("overlay", properties, 0.5, frames)


def corner(x, y):
    """A point packed as the picture effect reads it: y in the high word."""
    return (y << 16) | x


def _value(name, value):
    if name in TEXT_PROPERTIES:
        return value.encode("utf-8").hex()
    return str(int(value))


def draw_all(requests, program, width, height):
    """requests: [(key, Drawn, ground Canvas)] -> {key: Canvas}. Fails when
    the painter is missing or any thumbnail is not drawn."""
    tool = os.environ.get("VISTREL_EFFECT_THUMBNAILS", "")
    if not os.path.isfile(tool):
        raise RuntimeError("VISTREL_EFFECT_THUMBNAILS names no thumbnail painter: %r" % tool)
    with tempfile.TemporaryDirectory() as temp:
        lines = []
        outputs = {}
        for index, (key, drawn, ground) in enumerate(requests):
            ground_path = os.path.join(temp, "%d.ground" % index)
            with open(ground_path, "wb") as f:
                f.write(ground.rgb())
            out = os.path.join(temp, "%d.rgb" % index)
            outputs[key] = out
            fields = [out, ground_path, drawn.kind, str(width), str(height), "%g" % drawn.progress,
                      str(drawn.frames)]
            fields += ["%s=%s" % (name, _value(name, value))
                       for name, value in drawn.properties(program).items()]
            lines.append("\t".join(fields))
        request_file = os.path.join(temp, "requests.txt")
        with open(request_file, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        subprocess.run([tool, request_file], check=True)
        drawn_canvases = {}
        for key, out in outputs.items():
            with open(out, "rb") as f:
                data = f.read()
            if len(data) != width * height * 3:
                raise RuntimeError("thumbnail %s: %d bytes drawn" % (key, len(data)))
            drawn_canvases[key] = Canvas.from_rgb(width, height, data)
        return drawn_canvases
