"""Bringing the window to the front under mutter."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from front_cases import BringToFront  # noqa: E402
from harness.case import main  # noqa: E402


class BringToFrontUnderMutter(BringToFront):
    wm = "mutter"


del BringToFront  # run by the class above only

if __name__ == "__main__":
    main()
