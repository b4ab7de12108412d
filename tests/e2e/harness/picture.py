"""Screenshots as `import` writes them (binary PPM, 8 or 16 bits a channel), read as 8-bit RGB."""

import re
from dataclasses import dataclass
from pathlib import Path

# Magic, width, height and largest sample value, then one whitespace byte before the samples.
_HEADER = re.compile(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s")


@dataclass(frozen=True)
class Shot:
    width: int
    height: int
    rgb: bytes

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        at = (y * self.width + x) * 3
        return tuple(self.rgb[at:at + 3])

    def row(self, y: int) -> list[tuple[int, int, int]]:
        line = self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
        return list(zip(line[0::3], line[1::3], line[2::3]))


def read_ppm(path: Path) -> Shot:
    """The picture in `path`; a file that is not a whole binary PPM fails with what it holds."""
    data = path.read_bytes()
    header = _HEADER.match(data)
    if not header:
        raise AssertionError(f"{path} is not a binary PPM: {data[:20]!r} ({len(data)} bytes)")
    width, height, most = (int(field) for field in header.groups())
    samples = data[header.end():]
    if most > 255:
        # Big-endian 16-bit samples: the high byte is the 8-bit value.
        samples = samples[::2]
    if len(samples) < width * height * 3:
        raise AssertionError(f"{path} holds {len(samples)} samples of {width} x {height} x 3")
    return Shot(width, height, samples[:width * height * 3])
