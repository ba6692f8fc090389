#pragma once

// What the window-side tests share: a GTK start on the test display, bounded waits, a window
// backend with recorded events, icons made in memory, test pages served from memory
// (PageServer.h) and reads of the X server's view of a window.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WindowBackend.h"
#include "base/Failure.h"
#include "icons/Icons.h"
#include "platform/FormEvents.h"
#include "support/PageServer.h"

namespace corvane::linuxwin::test {

// Starts GTK on $DISPLAY once; false when there is no display to start on.
bool StartGtk();
// True when an EWMH window manager runs on the display.
bool WindowManagerRuns();

// Runs the main context until `done` holds or `timeoutMs` passes; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the main context for `ms` milliseconds.
void Pump(int ms);

class MemoryIcons final : public linuxdesk::Icons {
 public:
  MemoryIcons();
  ~MemoryIcons() override;
  IconPicture Load(std::u16string_view name) override;
  GdkPixbuf* Pixbuf(std::int32_t handle) override;

 private:
  std::map<std::u16string, std::int32_t> m_handles;
  std::map<std::int32_t, GdkPixbuf*> m_images;
};

// The window's events, recorded; each can also run a test's action.
struct RecordedEvents final : platform::FormEvents {
  std::vector<std::string> log;
  std::function<void(bool&)> onUnload;
  std::function<void(const std::u16string&, bool&)> onBeforeNavigate;
  std::function<void()> onResize, onTimeout, onFlash;
  std::function<void(std::int16_t)> onMenuClick;
  std::vector<std::u16string> navigations;
  int resizes = 0, timeouts = 0, flashes = 0, terminates = 0;

  void Form_Load() override { log.push_back("Load"); }
  void Form_Resize() override;
  void Form_Unload(bool& cancel) override;
  void Form_Terminate() override { ++terminates; }
  void c_timeout_Timer() override;
  void c_flashTaskBar_Timer() override;
  void subMenuSys_Click(std::int16_t index) override;
  void wb_BeforeNavigate2(const std::u16string& url, bool& cancel) override;
  void m_captureKit_OnCaptured(const std::u16string&, const std::u16string&,
                               const std::u16string&) override {}
};

// A window backend as the composition root builds it, attached to recorded events.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Realizes the window and shows it, waiting until the window manager has mapped it.
  void ShowWindow();
  // Skips the test when no window manager manages the display.
  bool NeedsWindowManager();

  unsigned long Xid() const { return backend->form.Xid(); }

  std::unique_ptr<MemoryIcons> icons;
  RecordedEvents events;
  std::unique_ptr<WindowBackend> backend;
};

// A test of the window as the window manager shows it; skipped without a window manager.
class ShownWindowTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!NeedsWindowManager()) GTEST_SKIP() << "no window manager on the display";
    ShowWindow();
  }
};

// The X server's view of a window.
struct XView {
  static unsigned long XidOf(GtkWidget* realized);
  static std::vector<std::string> NetWmState(unsigned long window);
  // WM_STATE: 0 withdrawn, 1 normal, 3 iconic; nullopt when unset.
  static std::optional<long> WmState(unsigned long window);
  static bool Viewable(unsigned long window);
  static std::pair<std::string, std::string> WmClass(unsigned long window);
  static std::string NetWmName(unsigned long window);
  static bool HasIcon(unsigned long window);
  static bool Urgent(unsigned long window);
  // Client area in root coordinates.
  static GdkRectangle ClientRect(unsigned long window);
  static std::optional<FrameExtents> Extents(unsigned long window);
  // Sends WM_DELETE_WINDOW, as a window manager's close button does.
  static void RequestClose(unsigned long window);
  // Injects input through XTEST.
  static void Key(unsigned keysym);
  // A left click held as briefly as a hand does.
  static void ClickAt(int x, int y);
};

}  // namespace corvane::linuxwin::test
