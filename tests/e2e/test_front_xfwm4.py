"""Bringing the window to the front under xfwm4."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from front_cases import BringToFront  # noqa: E402
from harness.case import main  # noqa: E402


class BringToFrontUnderXfwm4(BringToFront):
    wm = "xfwm4"


del BringToFront  # run by the class above only

if __name__ == "__main__":
    main()
