"""cmake --install into a prefix of the test's own, checked as a packager would check it."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from installed_tree import InstalledTree, run  # noqa: E402


class CmakeInstall(InstalledTree, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="corvane-install-")
        # A prefix other than /usr keeps its configuration in PREFIX/etc, never the machine's.
        cls.sysconfdir = os.path.join(cls.prefix, "etc")
        cls.addClassCleanup(shutil.rmtree, cls.prefix, True)
        result = run([os.environ.get("CMAKE_COMMAND", "cmake"), "--install",
                      os.environ["CORVANE_BUILD_DIR"], "--prefix", cls.prefix])
        assert result.returncode == 0, result.stdout + result.stderr


if __name__ == "__main__":
    unittest.main(verbosity=2)
