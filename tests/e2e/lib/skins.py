"""Test skins of flat colours, one colour per element and frame, so that what the skin draws can
be told on the screen by a pixel; packed by the build's own skin packer."""
import shutil
import struct
import subprocess
from pathlib import Path


def bmp_bytes(width, height, colour):
    """A 24-bit BMP file; colour(x, y) with y from the top."""
    stride = (width * 3 + 3) & ~3
    rows = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = colour(x, y)
            row += bytes((b, g, r))
        rows += row + bytes(stride - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + bytes(rows)


def read_bmp(path):
    """(width, height, pixel(x, y)) of a 24-bit bottom-up BMP."""
    data = Path(path).read_bytes()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) & ~3

    def at(x, y):
        p = offset + (height - 1 - y) * stride + x * 3
        return data[p + 2], data[p + 1], data[p]
    return width, height, at


def strip(colours, w, h, vertical=False):
    """A picture of w x h frames, one flat colour each, side by side (or one below the other)."""
    if vertical:
        return bmp_bytes(w, h * len(colours), lambda x, y: colours[y // h])
    return bmp_bytes(w * len(colours), h, lambda x, y: colours[x // w])


def pack(repo, folder, name):
    """The skin file `name` packed from the pictures and skin.ini in folder."""
    skin = folder / name
    packer = repo / "build" / "skin-pack-host" / "skin-pack"
    subprocess.run([str(packer), "pack", str(skin), str(folder)], check=True, timeout=60)
    return skin


def derive(repo, base, folder, name, strips, colours, sections):
    """A skin made from the packed skin base: its pictures and ini, with the strips
    ({file: (colours, w, h)}) added, the colour lines put first in [Colours] and the sections
    appended."""
    for picture in base.parent.glob("*.bmp"):
        shutil.copy(picture, folder)
    for file, (frames, w, h) in strips.items():
        (folder / file).write_bytes(strip(frames, w, h))
    ini = (base.parent / "skin.ini").read_text()
    ini = ini.replace("[Colours]\n", "[Colours]\n" + colours)
    (folder / "skin.ini").write_text(ini + sections)
    return pack(repo, folder, name)


def install(program_dir, skin):
    """The program folder with skin as the skin the programs load."""
    (program_dir / "skins" / "mxskin20.skn").write_bytes(skin.read_bytes())
    return program_dir
