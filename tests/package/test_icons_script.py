"""The committed icons are exactly what make_icons.py draws: nobody edited one by hand or
changed the artwork without drawing them again."""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ICONS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(
    __file__)))), "src", "resources", "icons")


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, names in os.walk(folder)
                  for f in names if not f.endswith(".py") and "__pycache__" not in d)


class IconsFromTheirScript(unittest.TestCase):
    def test_the_script_draws_every_committed_icon_byte_for_byte(self):
        out = tempfile.mkdtemp(prefix="corvane-icons-")
        self.addCleanup(shutil.rmtree, out, True)
        subprocess.run([sys.executable, os.path.join(ICONS, "make_icons.py"), out], check=True,
                       timeout=120)
        self.assertEqual(files_under(ICONS), files_under(out))
        for name in files_under(out):
            self.assertTrue(filecmp.cmp(os.path.join(ICONS, name), os.path.join(out, name),
                                        shallow=False), name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
