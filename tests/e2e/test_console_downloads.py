"""Files the console offers are saved in the downloads folder under the server's name, made
safe and never over another file, and the agent is told on the desktop; a click on the notice
opens the folder in the default file manager (a fake one registered on the private desktop). A
download that breaks off is told too and leaves nothing behind, and another origin's file is
not saved."""

import json
import os
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402


def register_fake_file_manager(desktop):
    """A default program for folders that records each folder it is given."""
    log = os.path.join(desktop.home, "folders.log")
    program = os.path.join(desktop.home, "fake-file-manager")
    with open(program, "w") as f:
        f.write(f"#!/bin/sh\nprintf '%s\\n' \"$1\" >> {log}\n")
    os.chmod(program, 0o755)
    apps = os.path.join(desktop.env["XDG_DATA_HOME"], "applications")
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(apps, "corvane-fake-files.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Fake files\n"
                f"Exec={program} %u\nMimeType=inode/directory;\n")
    config = desktop.env["XDG_CONFIG_HOME"]
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "mimeapps.list"), "a") as f:
        f.write("[Default Applications]\ninode/directory=corvane-fake-files.desktop\n")
    return log


class Downloads(E2ECase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folders = register_fake_file_manager(cls.desktop)
        cls.shell = cls.start_class_shell(extra_env={"CORVANE_LOG": "debug"})
        cls.downloads = os.path.join(cls.desktop.home, "Downloads")

    def setUp(self):
        super().setUp()
        if not self.server.ping().endswith("/console.html"):
            self.server.navigate(self.server.base + "/console.html")

    def follow(self, address):
        """Has the page navigate to a download, then loads the console afresh. The navigation
        stopped the page's requests in flight (the engine does so before the answer says it is
        a file), the test server's long poll among them: a script it handed out then is lost."""
        self.server.navigate_nowait(address)
        self.addCleanup(self.reload_console)

    def reload_console(self):
        mark = len(self.server.reports)
        self.shell.window.activate()
        wait_until(self.shell.window.is_active, 5, "the shell in front")
        self.desktop.x(["xdotool", "key", "F5"])
        loaded = self.server.wait_report(lambda r: r.fn == "loaded", 15, after=mark,
                                         what="the console loaded again")
        self.assertTrue(loaded.href.endswith("/console.html"), "the download left the console")

    def saved(self, name):
        path = os.path.join(self.downloads, name)
        try:
            wait_until(lambda: os.path.isfile(path), 15, f"{name} in the downloads folder")
        except AssertionError as e:
            held = os.listdir(self.downloads) if os.path.isdir(self.downloads) else None
            raise AssertionError(f"{e}; the folder holds {held}") from None
        with open(path, "rb") as f:
            return f.read()

    def told(self, summary, body_part):
        return wait_until(lambda: [n for n in self.desktop.notifications()
                                   if n[0] == summary and body_part in n[1]], 10,
                          f"the notice {summary!r} about {body_part!r}")

    def test_an_attachment_keeps_the_servers_safe_name_and_never_overwrites(self):
        address = "/attachment?" + urllib.parse.urlencode(
            {"name": "../.Quarterly report.pdf", "content": "first"})
        # An <a download> link: the page's requests in flight go on.
        mark = len(self.server.reports)
        self.server.run_in_page(
            "fetch('/slow?ms=1500').then(function(r){return r.text()}).then("
            "function(t){report('fetched',[t])},function(e){report('fetched',[String(e)])});"
            "setTimeout(function(){var a=document.createElement('a');a.href=%s;a.download='';"
            "document.body.appendChild(a);a.click();},200);" % json.dumps(address))
        self.assertEqual(b"first", self.saved("Quarterly report.pdf"))
        self.assertEqual(["slow answer"], self.server.wait_report(
            lambda r: r.fn == "fetched", 10, after=mark, what="the request in flight").args)
        self.told("Download complete", "Quarterly report.pdf is in " + self.downloads)
        # The same name again, by following a plain link: a number is added.
        address = "/attachment?" + urllib.parse.urlencode(
            {"name": "../.Quarterly report.pdf", "content": "second"})
        self.follow(address)
        self.assertEqual(b"second", self.saved("Quarterly report (1).pdf"))
        with open(os.path.join(self.downloads, "Quarterly report.pdf"), "rb") as f:
            self.assertEqual(b"first", f.read(), "the first file kept")
        self.told("Download complete", "Quarterly report (1).pdf")
        self.assertEqual([], [n for n in os.listdir(self.desktop.home) if "Quarterly" in n],
                         "nothing outside the folder")

    def test_a_blob_is_saved_and_a_click_on_the_notice_opens_the_folder(self):
        self.server.run_in_page(
            "var b=new Blob(['made in the page'],{type:'text/plain'});"
            "var a=document.createElement('a');a.href=URL.createObjectURL(b);"
            "a.download='..\\chat transcript.txt';document.body.appendChild(a);a.click();")
        self.assertEqual(b"made in the page", self.saved("chat transcript.txt"))
        wait_until(lambda: self.desktop.x(["dunstctl", "count", "displayed"]).strip() != "0",
                   10, "the notice on screen")
        self.desktop.x(["dunstctl", "action", "0"])

        def folders():
            try:
                with open(self.folders) as f:
                    return f.read()
            except FileNotFoundError:
                return ""
        wait_until(lambda: folders(), 10, "the file manager started")
        # A local folder reaches the program as its path.
        self.assertEqual(self.downloads, folders().splitlines()[0].removeprefix("file://"))
        self.told("Download complete", "chat transcript.txt")

    def test_a_download_that_breaks_off_is_told_and_leaves_nothing(self):
        self.follow("/broken-download")
        self.told("Download failed", "broken.zip")
        holds_for(lambda: not os.path.exists(os.path.join(self.downloads, "broken.zip")), 0.5,
                  "no half file")
        self.assertIn("a download of the console failed", self.shell.log_text())

    def test_another_origins_file_is_not_saved(self):
        foreign = self.server.base.replace("127.0.0.1", "localhost")
        self.server.navigate(foreign + "/console.html")
        self.server.run_in_page(
            "var a=document.createElement('a');a.href='/attachment?name=offer.pdf';"
            "a.download='';document.body.appendChild(a);a.click();")
        self.told("Download refused", "offer.pdf")
        self.assertFalse(os.path.exists(os.path.join(self.downloads, "offer.pdf")))
        self.assertIn("downloads permission was refused to " + foreign, self.shell.log_text())


class DownloadsOnAChineseDesktop(E2ECase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.shell = cls.start_class_shell(extra_env={"LANG": "zh_CN.UTF-8"})
        cls.downloads = os.path.join(cls.desktop.home, "Downloads")

    def test_the_notice_is_in_the_desktops_language_with_the_name_in_its_place(self):
        if not self.server.ping().endswith("/console.html"):
            self.server.navigate(self.server.base + "/console.html")
        self.server.run_in_page(
            "var b=new Blob(['x'],{type:'text/plain'});"
            "var a=document.createElement('a');a.href=URL.createObjectURL(b);"
            "a.download='客户记录 %2.txt';document.body.appendChild(a);a.click();")
        body = "“客户记录 %2.txt”已保存到" + self.downloads
        wait_until(lambda: ("下载完成", body) in self.desktop.notifications(), 10,
                   lambda: f"the Chinese notice: {self.desktop.notifications()[-3:]}")


if __name__ == "__main__":
    main()
