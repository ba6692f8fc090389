"""Commands arrive as the page wrote them: non-ASCII text in titles, tips and balloons, and every
command of a burst sent in the ways that keep them all."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402


def frames_script(commands):
    """One hidden frame per command, all in one script task."""
    return "".join(
        "var f=document.createElement('iframe');f.style.display='none';"
        "f.src=%s;document.body.appendChild(f);" % json.dumps("[CMD]" + c) for c in commands)


class CommandText(E2ECase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # A Chinese desktop: the tray's texts pass through its code page (CP936).
        cls.shell = cls.start_class_shell(extra_env={"LANG": "zh_CN.UTF-8"})
        cls.window = cls.shell.window

    def setUp(self):
        super().setUp()
        self.item = wait_until(self.desktop.tray.live_item, 10, "the tray item")
        self.server.command("setwndtitle,start")
        wait_until(lambda: self.window.net_wm_name() == "start", 5, "the caption reset")

    def balloons(self):
        # A balloon replaces the one before it, so the daemon's history may not grow: look for
        # the texts (unique per test) instead of counting.
        return self.desktop.notifications()

    def tip(self):
        return self.desktop.tray.properties(self.item)["ToolTip"][2]

    def wait_for(self, caption, tip, balloon=None):
        """Waits until the caption, the tray tip and, when given, a (summary, body) balloon show
        what the page's commands set."""
        wait_until(lambda: self.window.net_wm_name() == caption, 5, "the caption")
        wait_until(lambda: self.tip() == tip, 5, "the tip")
        if balloon is not None:
            wait_until(lambda: balloon in self.balloons(), 5,
                       lambda: f"the balloon: {self.balloons()[-3:]}")

    def test_chinese_title_tip_and_balloon_arrive_as_text(self):
        self.server.command("setwndtitle,客服%20中文标题")
        wait_until(lambda: self.window.net_wm_name() == "客服 中文标题", 5,
                   f"the Chinese caption (it is {self.window.net_wm_name()!r})")
        self.server.command("settraytitle,繁體提示")
        wait_until(lambda: self.tip() == "繁體提示", 5, f"the Chinese tip ({self.tip()!r})")
        self.server.command("balloon,新消息,客户：你好%20&amp;%20再见")
        wait_until(lambda: ("新消息", "客户：你好 & 再见") in self.balloons(), 5,
                   lambda: f"the Chinese balloon: {self.balloons()[-3:]}")

    def test_ascii_escapes_and_broken_sequences_stay_as_written(self):
        self.server.command("setwndtitle,100%25%2C%22%20%E4%B8")
        wait_until(lambda: self.window.net_wm_name() == "100%25%2C%22 %E4%B8", 5,
                   f"the caption as written (it is {self.window.net_wm_name()!r})")

    def test_a_burst_through_one_hidden_frame_per_command_arrives_whole_and_in_order(self):
        self.server.run_in_page(frames_script(
            ["settraytitle,第一", "balloon,第二,正文", "setwndtitle,第三"]))
        self.wait_for("第三", "第一", ("第二", "正文"))

    def test_many_commands_through_frames_all_arrive_in_order(self):
        commands = ["setwndtitle,n%d" % i for i in range(40)]
        self.server.run_in_page(frames_script(commands) +
                                "setTimeout(function(){report('frames',[])},0);")
        wait_until(lambda: self.window.net_wm_name() == "n39", 10, "the last caption")

    def test_commands_fifty_milliseconds_apart_all_arrive(self):
        self.server.run_in_page(
            "var c=['settraytitle,tip50','balloon,b50,t50','setwndtitle,title50'];"
            "c.forEach(function(x,i){setTimeout(function(){location.href='[CMD]'+x},i*50)});")
        self.wait_for("title50", "tip50", ("b50", "t50"))

    def test_hash_only_commands_in_one_task_each_arrive(self):
        self.server.run_in_page("location.hash='[CMD]settraytitle,hashtip';"
                                "location.hash='[CMD]balloon,hb,ht';"
                                "location.href='#[CMD]setwndtitle,hashtitle';")
        self.wait_for("hashtitle", "hashtip", ("hb", "ht"))
        self.server.ping()

    def test_a_burst_of_location_assignments_in_one_task_keeps_only_the_last(self):
        # The engine cancels each scheduled navigation for the next: what the page authors'
        # notes say; this test notices when an engine update changes it.
        self.server.run_in_page("location.href='[CMD]settraytitle,lost';"
                                "location.href='[CMD]setwndtitle,kept';")
        wait_until(lambda: self.window.net_wm_name() == "kept", 5, "the caption")
        holds_for(lambda: self.tip() != "lost", 1.0, "the earlier command lost")

    def test_anchor_clicks_in_one_task_each_arrive(self):
        # A click on a "[CMD]" link asks the engine at once, unlike a location assignment.
        self.server.run_in_page(
            "['settraytitle,atip','balloon,ab,at','setwndtitle,atitle'].forEach(function(c){"
            "var a=document.createElement('a');a.href='[CMD]'+c;document.body.appendChild(a);"
            "a.click();});")
        self.wait_for("atitle", "atip", ("ab", "at"))

    def test_anchor_clicks_to_hash_commands_each_arrive(self):
        self.server.run_in_page(
            "['settraytitle,ahtip','setwndtitle,ahtitle'].forEach(function(c){"
            "var a=document.createElement('a');a.href='#[CMD]'+c;document.body.appendChild(a);"
            "a.click();});")
        self.wait_for("ahtitle", "ahtip")

    def test_a_dot_segment_in_the_query_keeps_the_command(self):
        self.server.run_in_page("location.href='?[CMD]setwndtitle,a/../b';")
        wait_until(lambda: self.window.net_wm_name() == "a/../b", 5,
                   f"the caption (it is {self.window.net_wm_name()!r})")
        self.server.ping()


if __name__ == "__main__":
    main()
