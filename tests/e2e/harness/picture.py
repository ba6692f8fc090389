"""What a window shows, read from its picture (ImageMagick's `import`), for the shell's own
widgets that no property or page report can see."""

import re
import subprocess


class Picture:
    def __init__(self, desktop, window):
        out = subprocess.run(["import", "-silent", "-window", str(window.xid), "-depth", "8",
                              "ppm:-"],
                             env=desktop.env, capture_output=True, timeout=20, check=True).stdout
        # A binary PPM: "P6", width, height, largest value, one blank, then the pixels.
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", out)
        if header is None:
            raise RuntimeError("not an 8-bit binary PPM picture")
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self._pixels = out[header.end():]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self._pixels[i:i + 3])

    def runs(self, y, colour):
        """The (start, end) spans of row `y` that are not `colour`, left to right."""
        spans, start = [], None
        for x in range(self.width):
            other = self.pixel(x, y) != colour
            if other and start is None:
                start = x
            elif not other and start is not None:
                spans.append((start, x))
                start = None
        if start is not None:
            spans.append((start, self.width))
        return spans
