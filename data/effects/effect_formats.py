"""Writers and readers of the program's scrambled data formats.

Written from the format descriptions alone, apart from the C++ readers and
writers, so that each side checks the other: the program reads what this
module writes, and this module reads the project files the program saves.

Scrambling: 32-bit integers are stored bitwise inverted (little-endian);
8-bit texts as an inverted byte count followed by bytes NOT(b XOR (i & 0xFF));
16-bit texts as an inverted byte count (2 x units) followed by inverted
UTF-16 units; 64-bit integers as the inverted low word, then the inverted
high word.
"""

import struct

CLIP_FILE_MAGIC = "clip_file_zentaril"
PACKAGE_MAGIC = "money_file_zentaril"
PROJECT_MAGIC = "project_file_zentaril"
TEXT_LIMIT = 259


def scramble_bytes(data: bytes) -> bytes:
    return bytes((~(b ^ (i & 0xFF))) & 0xFF for i, b in enumerate(data))


def unscramble_bytes(data: bytes) -> bytes:
    return bytes(((~s) & 0xFF) ^ (i & 0xFF) for i, s in enumerate(data))


def int32(value: int) -> bytes:
    return struct.pack("<I", (~value) & 0xFFFFFFFF)


def int64(value: int) -> bytes:
    value &= 0xFFFFFFFFFFFFFFFF
    return int32(value & 0xFFFFFFFF) + int32(value >> 32)


def text8(text: str) -> bytes:
    data = text.encode("utf-8")
    if len(data) > TEXT_LIMIT:
        raise ValueError("8-bit text longer than 259 bytes: %r" % text)
    return int32(len(data)) + scramble_bytes(data)


def text16(text: str) -> bytes:
    data = text.encode("utf-16-le")
    if len(data) > 2 * TEXT_LIMIT:
        raise ValueError("16-bit text longer than 259 units: %r" % text)
    units = struct.unpack("<%dH" % (len(data) // 2), data)
    return int32(len(data)) + b"".join(struct.pack("<H", (~u) & 0xFFFF) for u in units)


def epn(picture: bytes) -> bytes:
    """A .epn picture: the first n (at most 260) bytes scrambled."""
    n = min(260, len(picture))
    return int32(n) + scramble_bytes(picture[:n]) + picture[n:]


def clip_file(major, minor, name, file_name, category_text, data_name, values, effect_id, thumbnail,
              version=2, byte_order_mark=False):
    """An effect clip file; version 2 stores 16-bit texts, version 1 8-bit."""
    if len(values) != 12:
        raise ValueError("a clip file holds twelve values")
    text = text16 if version == 2 else text8
    out = bytearray()
    if byte_order_mark:
        out += b"\xFF\xFE"
    out += scramble_bytes(CLIP_FILE_MAGIC.encode("ascii"))
    out += int32(2 if version == 2 else 1000000)
    out += int32(major) + int32(minor)
    for t in (name, file_name, category_text, data_name):
        out += text(t)
    for v in values:
        out += int32(v)
    out += int64(effect_id)
    out += struct.pack("<I", len(thumbnail)) + thumbnail
    return bytes(out)


def package(effect_name, clip_file_name, clip_bytes, data_files, sub_folder=False,
            second_text="", value=0, further_text="", version=2):
    """An effect package: data_files is a list of (name, bytes)."""
    out = bytearray(scramble_bytes(PACKAGE_MAGIC.encode("ascii")))
    out += int32(2 if version == 2 else 1000000)
    out += text8(effect_name) + text8(second_text) + int32(value) + int32(1 if sub_folder else 0)
    out += text8(further_text) + text8(clip_file_name) + int32(len(clip_bytes)) + clip_bytes
    out += int32(len(data_files))
    for name, data in data_files:
        out += text8(name) + int32(len(data)) + data
    return bytes(out)


class Reader:
    """Reads the scrambled forms, failing on any short read or bad count."""

    def __init__(self, data: bytes):
        self.data = data
        self.pos = 0

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise ValueError("file ends early at %d" % self.pos)
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def int32(self):
        return struct.unpack("<i", struct.pack("<I", (~struct.unpack("<I", self.take(4))[0]) & 0xFFFFFFFF))[0]

    def int64(self):
        low = self.int32() & 0xFFFFFFFF
        high = self.int32() & 0xFFFFFFFF
        value = (high << 32) | low
        return value - (1 << 64) if value >= 1 << 63 else value

    def text8(self):
        n = self.int32()
        if n < 0 or n > TEXT_LIMIT:
            raise ValueError("8-bit text count %d" % n)
        return unscramble_bytes(self.take(n)).split(b"\0")[0].decode("utf-8", "replace")

    def text16(self):
        n = self.int32()
        if n < 0 or n > 2 * TEXT_LIMIT or n % 2:
            raise ValueError("16-bit text count %d" % n)
        raw = self.take(n)
        units = [(~u) & 0xFFFF for u in struct.unpack("<%dH" % (n // 2), raw)]
        if 0 in units:
            units = units[:units.index(0)]
        return struct.pack("<%dH" % len(units), *units).decode("utf-16-le", "replace")


def read_clip_file(data: bytes):
    r = Reader(data)
    if data[:2] == b"\xFF\xFE":
        r.take(2)
    if unscramble_bytes(r.take(18)) != CLIP_FILE_MAGIC.encode("ascii"):
        raise ValueError("not a clip file")
    version = r.int32() & 0xFFFFFFFF
    if version == 2:
        text = r.text16
    elif version >= 1000000:
        text = r.text8
    else:
        raise ValueError("clip file version %d" % version)
    major, minor = r.int32(), r.int32()
    texts = [text() for _ in range(4)]
    values = [r.int32() for _ in range(12)]
    effect_id = r.int64()
    size = struct.unpack("<I", r.take(4))[0]
    thumbnail = r.take(size)
    if r.pos != len(data):
        raise ValueError("bytes after the thumbnail")
    return dict(major=major, minor=minor, texts=texts, values=values, id=effect_id, thumbnail=thumbnail)


PROJECT_FIELDS_INT_HEAD = ("type", "track", "list", "state", "subkind")


def read_project(data: bytes):
    """Parses a project file into a dict of its sections and records."""
    r = Reader(data)
    if unscramble_bytes(r.take(21)) != PROJECT_MAGIC.encode("ascii"):
        raise ValueError("not a project file")
    application = r.text8()
    mark = r.int32()
    if mark == 2:
        text, version2 = r.text16, True
    elif mark >= 1000000:
        text, version2 = r.text8, False
    else:
        raise ValueError("project version mark %d" % mark)
    sections = []
    for _ in range(5):
        count = r.int32()
        if count < 0:
            raise ValueError("negative section count")
        records = []
        for _ in range(count):
            rec = {k: r.int32() for k in PROJECT_FIELDS_INT_HEAD}
            rec["path"], rec["name"], rec["name2"] = text(), text(), text()
            for k in ("length", "in", "out", "start", "effect_index", "opacity"):
                rec[k] = r.int32()
            rec["effect_param"] = r.int32() if version2 else 0
            rec["id"] = r.int64()
            rec["extra"], rec["volume"] = r.int32(), r.int32()
            rec["file_title"], rec["original_path"] = text(), text()
            lines = r.int32()
            if lines < 0 or lines > 2:
                raise ValueError("caption line count %d" % lines)
            rec["lines"] = [text() for _ in range(lines)]
            rec["font"] = text()
            for k in ("font_size", "style", "font_color", "shadow_color", "fill_color",
                      "left", "top", "right", "bottom", "halign", "valign", "tail"):
                rec[k] = r.int32()
            records.append(rec)
        sections.append(records)
    if r.pos != len(data):
        raise ValueError("bytes after the last section")
    return dict(application=application, version=2 if version2 else 1, sections=sections)
