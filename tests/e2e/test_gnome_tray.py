"""The tray on GNOME with the AppIndicator extension (headless gnome-shell): the extension lists
and draws the shell's item only because it has a menu, its own copy of the menu reaches the
shell's handler, and closing hides the window to that icon."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import gnomeshell, procs  # noqa: E402
from harness.case import main  # noqa: E402
from harness.pageserver import PageServer  # noqa: E402
from harness.shell import Shell  # noqa: E402

# The extension's buttons in the panel, each with what the panel shows of it.
_PANEL_ICONS = """(() => {
  const Main = imports.ui.main;
  return Object.entries(Main.panel.statusArea)
    .filter(([key, button]) => key.startsWith('appindicator-') && button)
    .map(([key, button]) => {
      const icon = button._icon;
      const [x, y] = icon ? icon.get_transformed_position() : [0, 0];
      return {key, mapped: button.mapped, width: button.width, height: button.height,
              icon: !!(icon && icon.mapped && icon.gicon), x, y,
              iconWidth: icon ? icon.width : 0, iconHeight: icon ? icon.height : 0,
              menu: button.menu._getMenuItems().map(item => item.label ? item.label.text : null)};
    });
})()"""

# Chooses the entry labelled %s in the extension's menu of the button %s: what the extension
# does on a click of that entry (a click of its own would need a pointer event), sending the
# entry's dbusmenu "clicked" event.
_CHOOSE = """(() => {
  const Main = imports.ui.main;
  const button = Main.panel.statusArea[%s];
  const item = button.menu._getMenuItems().find(i => i.label && i.label.text === %s);
  item._dbusItem.handleEvent('clicked', imports.gi.GLib.Variant.new('i', 0), 0);
  return true;
})()"""


class GnomeTray(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        reason = gnomeshell.missing()
        if reason:
            raise unittest.SkipTest(reason)
        cls.session = gnomeshell.GnomeShell().start()
        cls.addClassCleanup(cls.session.stop)
        cls.server = PageServer()
        cls.addClassCleanup(cls.server.close)

    def setUp(self):
        self.shell = Shell(self.session, self.server)
        self.addCleanup(self.shell.stop)
        try:
            self.shell.start()
        except BaseException:
            print(self.shell.log_tail(), file=sys.stderr)
            raise
        self.window = self.shell.window
        self.name = f"org.kde.StatusNotifierItem-{self.shell.proc.pid}-"

    def listed(self):
        from gi.repository import GLib
        (items,) = self.session.call("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                     "org.freedesktop.DBus.Properties", "Get",
                                     GLib.Variant("(ss)", ("org.kde.StatusNotifierWatcher",
                                                           "RegisteredStatusNotifierItems")))
        return [i for i in items if i.startswith(self.name)]

    def panel_icon(self):
        icons = json.loads(self.session.eval(_PANEL_ICONS))
        mine = [i for i in icons if self.name in i["key"]]
        return mine[0] if mine and mine[0]["icon"] and mine[0]["mapped"] else None

    def test_the_extension_lists_and_draws_the_icon_with_the_shells_menu(self):
        procs.wait_until(self.listed, 10, "the item in the watcher's list")
        icon = procs.wait_until(self.panel_icon, 10, "the icon drawn in the panel")
        self.assertGreater(icon["iconWidth"], 0)
        self.assertGreater(icon["iconHeight"], 0)
        self.assertEqual(["View", "Quit"], icon["menu"])

    def test_closing_hides_to_the_icon_and_view_in_the_panel_menu_brings_it_back(self):
        icon = procs.wait_until(self.panel_icon, 10, "the icon drawn in the panel")
        self.server.command("close")
        procs.wait_until(lambda: self.window.wm_state() == "Withdrawn", 5, "the window hidden")
        self.assertTrue(self.shell.running())
        self.session.eval(_CHOOSE % (json.dumps(icon["key"]), json.dumps("View")))
        procs.wait_until(self.window.viewable, 5, "the window shown again")


if __name__ == "__main__":
    main()
