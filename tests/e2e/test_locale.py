"""The user's locale as the shell reads it: the string table's language and the code page that
the tray's ANSI texts pass through come from one reading of the locale name, so the tray shows
the window's caption unchanged whatever the spelling of the name."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import wait_until  # noqa: E402

SIMPLIFIED = "Corvane\u5ba2\u670d\u7cfb\u7edf"  # string 104 in 2052
TRADITIONAL = "Corvane\u5ba2\u670d\u7cfb\u7d71"  # string 104 in 1028 and 3076
ENGLISH = "Corvane customer service system"


class Locale(E2ECase):
    def caption_and_tip(self, env):
        shell = self.start_shell(extra_env=env)
        mine = f"-{shell.proc.pid}-"
        item = wait_until(lambda: next((i for i in self.desktop.tray.items()
                                        if mine in i.service and i.gone_at is None), None),
                          10, "the shell's tray item")
        seen = shell.window.title(), self.desktop.tray.properties(item)["ToolTip"][2]
        shell.stop()  # one shell at a time
        return seen

    def test_the_tip_is_the_caption_in_the_language_the_locale_names(self):
        cases = [
            ({"LANG": "zh_cn.UTF-8"}, SIMPLIFIED),
            ({"LANG": "zh-CN"}, SIMPLIFIED),
            ({"LANG": "en_US.UTF-8", "LC_ALL": "zh_SG.GBK"}, SIMPLIFIED),
            ({"LANG": "zh_TW.Big5"}, TRADITIONAL),
            ({"LANG": "zh_hk.UTF-8"}, TRADITIONAL),
            ({"LANG": "C"}, ENGLISH),
        ]
        for env, expected in cases:
            with self.subTest(env=env):
                self.assertEqual((expected, expected), self.caption_and_tip(env))


if __name__ == "__main__":
    main()
