#include <X11/keysym.h>

#include <algorithm>

#include "support/DesktopTestSupport.h"

namespace corvane::linuxwin::test {
namespace {

class ModalTest : public ShownWindowTest {
 protected:
  // Presses `keys` once `ready` holds, from inside whatever nested loop then runs.
  void PressWhen(std::function<bool()> ready, std::vector<unsigned> keys) {
    m_ready = std::move(ready);
    m_keys = std::move(keys);
    m_deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    m_poll = g_timeout_add(50, &ModalTest::Poll, this);
  }
  // Runs `action` once `ready` holds, from inside whatever nested loop then runs.
  void RunWhen(std::function<bool()> ready, std::function<void()> action) {
    m_action = std::move(action);
    PressWhen(std::move(ready), {});
  }
  // Closes whatever dialog or menu is still open `ms` from now, failing the test if one is:
  // a nested loop that should have ended never leaves the test hanging.
  void ExpectClosedWithin(int ms) {
    m_rescue = g_timeout_add(static_cast<guint>(ms), &ModalTest::Rescue, this);
  }
  void TearDown() override {
    if (m_poll != 0) g_source_remove(m_poll);
    if (m_rescue != 0) g_source_remove(m_rescue);
    DesktopTest::TearDown();
  }

  static GtkWidget* OpenDialog() {
    GList* all = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* w = all; w != nullptr; w = w->next)
      if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)) &&
          gtk_window_is_active(GTK_WINDOW(w->data)))
        found = GTK_WIDGET(w->data);
    g_list_free(all);
    return found;
  }
  static GtkWidget* OpenMenu() {
    GList* all = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* w = all; w != nullptr; w = w->next)
      if (gtk_window_get_window_type(GTK_WINDOW(w->data)) == GTK_WINDOW_POPUP &&
          gtk_widget_get_mapped(GTK_WIDGET(w->data)) &&
          GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(w->data))))
        found = GTK_WIDGET(w->data);
    g_list_free(all);
    return found;
  }

 private:
  static gboolean Poll(gpointer self) {
    auto& test = *static_cast<ModalTest*>(self);
    if (!test.m_ready()) {
      if (g_get_monotonic_time() < test.m_deadline) return G_SOURCE_CONTINUE;
      // Never leave the test hanging in a nested loop.
      ADD_FAILURE() << "the dialog or menu never showed up";
      if (GtkWidget* menu = OpenMenu())
        gtk_menu_popdown(GTK_MENU(gtk_bin_get_child(GTK_BIN(menu))));
      GList* all = gtk_window_list_toplevels();
      for (GList* w = all; w != nullptr; w = w->next)
        if (GTK_IS_DIALOG(w->data)) gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
      g_list_free(all);
      test.m_poll = 0;
      return G_SOURCE_REMOVE;
    }
    Pump(100);  // let the grab and focus settle
    for (unsigned key : test.m_keys) XView::Key(key);
    if (test.m_action) test.m_action();
    test.m_poll = 0;
    return G_SOURCE_REMOVE;
  }
  static gboolean Rescue(gpointer self) {
    auto& test = *static_cast<ModalTest*>(self);
    test.m_rescue = 0;
    if (GtkWidget* menu = OpenMenu()) {
      ADD_FAILURE() << "the menu was still open";
      gtk_menu_shell_cancel(GTK_MENU_SHELL(gtk_bin_get_child(GTK_BIN(menu))));
    }
    GList* all = gtk_window_list_toplevels();
    for (GList* w = all; w != nullptr; w = w->next) {
      if (GTK_IS_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) {
        ADD_FAILURE() << "the dialog was still open";
        gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_OK);
      }
    }
    g_list_free(all);
    return G_SOURCE_REMOVE;
  }
  std::function<bool()> m_ready;
  std::vector<unsigned> m_keys;
  std::function<void()> m_action;
  guint m_poll = 0;
  guint m_rescue = 0;
  gint64 m_deadline = 0;
};

TEST_F(ModalTest, TheQuestionBoxIsAnsweredOkByReturnAndCancelByEscape) {
  const std::int32_t style =
      platform::vbOKCancel | platform::vbQuestion | platform::vbDefaultButton1;
  PressWhen([] { return OpenDialog() != nullptr; }, {XK_Return});
  EXPECT_EQ(backend->app.MsgBox(u"Quit Corvane?", style, u"Corvane"), platform::IDOK);
  PressWhen([] { return OpenDialog() != nullptr; }, {XK_Escape});
  EXPECT_EQ(backend->app.MsgBox(u"Quit Corvane?", style, u"Corvane"), platform::IDCANCEL);
}

TEST_F(ModalTest, TheQuestionBoxCarriesTitleQuestionIconAndOkAsDefault) {
  std::string title, iconName;
  GtkMessageType type = GTK_MESSAGE_OTHER;
  PressWhen(
      [&] {
        GtkWidget* dialog = OpenDialog();
        if (dialog == nullptr) return false;
        title = gtk_window_get_title(GTK_WINDOW(dialog));
        g_object_get(dialog, "message-type", &type, nullptr);
        // GTK 3 draws no image for the type by itself: the box must carry one that is shown.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GtkWidget* image = gtk_message_dialog_get_image(GTK_MESSAGE_DIALOG(dialog));
        G_GNUC_END_IGNORE_DEPRECATIONS
        if (image != nullptr && GTK_IS_IMAGE(image) && gtk_widget_get_visible(image)) {
          const gchar* name = nullptr;
          gtk_image_get_icon_name(GTK_IMAGE(image), &name, nullptr);
          iconName = name ? name : "";
        }
        return true;
      },
      {XK_Return});
  EXPECT_EQ(backend->app.MsgBox(u"Quit Corvane?", platform::vbOKCancel | platform::vbQuestion,
                                u"Corvane"),
            platform::IDOK);
  EXPECT_EQ(title, "Corvane");
  EXPECT_EQ(type, GTK_MESSAGE_QUESTION);
  EXPECT_EQ(iconName, "dialog-question");
  EXPECT_TRUE(gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), "dialog-question"))
      << "the icon theme draws it";
}

TEST_F(ModalTest, APopupMenuRaisesTheChosenItemsClickBeforeItReturns) {
  backend->menuSys.SetItemCaption(0, u"View");
  backend->menuSys.SetItemCaption(1, u"Quit");
  PressWhen([] { return OpenMenu() != nullptr; }, {XK_Down, XK_Down, XK_Return});
  backend->form.PopupMenu(backend->menuSys);
  ASSERT_FALSE(events.log.empty());
  EXPECT_EQ(events.log.back(), "Click 1");

  const auto clicks = events.log.size();
  PressWhen([] { return OpenMenu() != nullptr; }, {XK_Escape});
  backend->form.PopupMenu(backend->menuSys);
  EXPECT_EQ(events.log.size(), clicks);  // dismissed: no click
}

TEST_F(ModalTest, APopupMenuOpensAtTheTraysAnchor) {
  backend->windowSide.setPopupAnchor(200, 150);
  int x = -1, y = -1;
  PressWhen(
      [&] {
        GtkWidget* menu = OpenMenu();
        if (menu == nullptr) return false;
        gtk_window_get_position(GTK_WINDOW(menu), &x, &y);
        return true;
      },
      {XK_Escape});
  backend->form.PopupMenu(backend->menuSys);
  EXPECT_NEAR(x, 200, 2);
  EXPECT_NEAR(y, 150, 2);
}

// The page may exit while the tray menu or the question box is open; what belongs to the
// window goes with it, so the program ends without waiting for the user.
TEST_F(ModalTest, AnUnloadWhileAPopupMenuIsOpenClosesItWithoutAClick) {
  RunWhen([] { return OpenMenu() != nullptr; }, [&] { backend->form.Unload(); });
  ExpectClosedWithin(3000);
  backend->form.PopupMenu(backend->menuSys);
  EXPECT_FALSE(backend->form.Loaded());
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_EQ(std::count(events.log.begin(), events.log.end(), "Unload"), 1);
  EXPECT_EQ(events.log.back(), "Unload");  // no click came after it
  EXPECT_TRUE(WaitUntil([&] { return backend->form.Destroyed(); }));
}

TEST_F(ModalTest, AnUnloadWhileTheQuestionBoxIsOpenAnswersItWithCancel) {
  RunWhen([] { return OpenDialog() != nullptr; }, [&] { backend->form.Unload(); });
  ExpectClosedWithin(3000);
  EXPECT_EQ(backend->app.MsgBox(u"Quit Corvane?", platform::vbOKCancel | platform::vbQuestion,
                                u"Corvane"),
            platform::IDCANCEL);
  EXPECT_FALSE(backend->form.Loaded());
  EXPECT_TRUE(WaitUntil([&] { return backend->form.Destroyed(); }));
}

TEST_F(ModalTest, ACancelledUnloadLeavesThePopupMenuOpen) {
  events.onUnload = [](bool& cancel) { cancel = true; };
  RunWhen([] { return OpenMenu() != nullptr; },
          [&] {
            backend->form.Unload();
            Pump(200);
            EXPECT_NE(OpenMenu(), nullptr);
            XView::Key(XK_Escape);
          });
  backend->form.PopupMenu(backend->menuSys);
  EXPECT_TRUE(backend->form.Loaded());
}

TEST_F(DesktopTest, DoEventsRunsWhatIsWaitingThenReturns) {
  int ran = 0;
  for (int i = 0; i < 3; ++i)
    g_idle_add(
        +[](gpointer count) -> gboolean {
          ++*static_cast<int*>(count);
          return G_SOURCE_REMOVE;
        },
        &ran);
  backend->app.DoEvents();
  EXPECT_EQ(ran, 3);
}

TEST_F(DesktopTest, TimersTickAtTheirIntervalWhileEnabled) {
  EXPECT_TRUE(backend->c_timeout.Enabled());
  EXPECT_EQ(backend->c_timeout.Interval(), 2000);
  EXPECT_FALSE(backend->c_flashTaskBar.Enabled());
  EXPECT_EQ(backend->c_flashTaskBar.Interval(), 600);

  backend->c_timeout.SetInterval(40);
  backend->c_flashTaskBar.SetInterval(40);
  Pump(300);
  EXPECT_GE(events.timeouts, 3);
  EXPECT_EQ(events.flashes, 0);  // disabled

  // A tick that disables its own timer is the last one.
  events.onFlash = [&] { backend->c_flashTaskBar.SetEnabled(false); };
  backend->c_flashTaskBar.SetEnabled(true);
  Pump(300);
  EXPECT_EQ(events.flashes, 1);
}

// The flash timer is enabled again by every "flashicon"; a page that sends it more often than
// the interval must still see it tick. Interval 0 keeps an enabled timer silent.
TEST_F(DesktopTest, ReEnablingKeepsTheRunningPeriodAndIntervalZeroNeverTicks) {
  auto& timer = backend->c_flashTaskBar;
  timer.SetInterval(250);
  timer.SetEnabled(true);
  for (int i = 0; i < 15; ++i) {
    Pump(40);
    timer.SetEnabled(true);
  }
  EXPECT_GE(events.flashes, 1) << "600 ms of re-enabling every 40 ms at a 250 ms period";

  timer.SetInterval(0);
  const int ticks = events.flashes;
  Pump(300);
  EXPECT_EQ(events.flashes, ticks);
  EXPECT_TRUE(timer.Enabled());

  EXPECT_THROW(timer.SetInterval(65536), Failure);
  EXPECT_EQ(timer.Interval(), 0) << "a refused interval leaves the timer as it was";
  timer.SetInterval(40);  // an enabled timer starts with the new interval
  EXPECT_TRUE(WaitUntil([&] { return events.flashes > ticks; }, 2000));
}

}  // namespace
}  // namespace corvane::linuxwin::test
