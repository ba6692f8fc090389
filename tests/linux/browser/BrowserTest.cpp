#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "session/Utf8.h"
#include "support/DesktopTestSupport.h"

namespace corvane::linuxwin::test {
namespace {

class BrowserTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    pages = std::make_unique<PageServer>();
    ASSERT_TRUE(pages->Running()) << "no page server";
    pages->Write("index.html",
                 "<html><head><title>index</title></head><body>index"
                 "<iframe id='f'></iframe></body></html>");
    pages->Write("frame.html",
                 "<html><body onload=\"parent.document.title='frame loaded'\">frame</body></html>");
    pages->Write("other.html", "<html><head><title>other</title></head><body>o</body></html>");
    ShowWindow();
  }
  void TearDown() override {
    DesktopTest::TearDown();
    pages.reset();
  }

  std::string Title() {
    const char* title = webkit_web_view_get_title(backend->wb.View());
    return title ? title : "";
  }
  bool Saw(const std::string& url) {
    const std::u16string wanted = linuxdesk::FromUtf8(url);
    return std::find(events.navigations.begin(), events.navigations.end(), wanted) !=
           events.navigations.end();
  }
  void LoadIndex() {
    backend->wb.Navigate2(linuxdesk::FromUtf8(pages->Url("index.html")));
    ASSERT_TRUE(WaitUntil([&] { return Title() == "index"; }, 10000))
        << "page never loaded: " << linuxdesk::ToUtf8(backend->wb.LocationURL()) << " title "
        << Title() << " loading " << webkit_web_view_is_loading(backend->wb.View());
  }

  // The address is the first the browser opens: while a shell page is shown, the shell's own
  // navigations are ignored as well as the page's.
  void ExpectRefusedWithoutRetry(const std::string& address, const std::string& reason) {
    backend->wb.Navigate2(linuxdesk::FromUtf8(address));
    ASSERT_TRUE(WaitUntil([&] { return Title() == "The address cannot be opened"; }, 10000))
        << Title();
    EXPECT_EQ(backend->wb.LocationURL(), linuxdesk::FromUtf8(address));
    const std::u16string check = u"document.title=document.body.innerText.includes('" +
                                 linuxdesk::FromUtf8(reason) + u"')?'reason shown':'no reason'";
    EXPECT_NO_THROW(backend->wb.ExecScript(check, u"JavaScript"));
    EXPECT_TRUE(WaitUntil([&] { return Title() == "reason shown"; }, 2000)) << Title();
    // An unreachable console would be loaded again after 2 s.
    const std::size_t seen = events.navigations.size();
    Pump(2600);
    EXPECT_EQ(events.navigations.size(), seen) << "the address was tried again";
  }

  std::unique_ptr<PageServer> pages;
};

TEST_F(BrowserTest, TheStartAddressPassesTheNavigationDecisionAndLoads) {
  LoadIndex();
  ASSERT_FALSE(events.navigations.empty());
  EXPECT_EQ(events.navigations.front(), linuxdesk::FromUtf8(pages->Url("index.html")));
  EXPECT_EQ(backend->wb.LocationURL(), linuxdesk::FromUtf8(pages->Url("index.html")));
}

TEST_F(BrowserTest, CancelStopsTheTopPageNavigation) {
  LoadIndex();
  events.onBeforeNavigate = [](const std::u16string& url, bool& cancel) {
    cancel = url.find(u"other.html") != std::u16string::npos;
  };
  backend->wb.Navigate2(linuxdesk::FromUtf8(pages->Url("other.html")));
  ASSERT_TRUE(WaitUntil([&] { return Saw(pages->Url("other.html")); }));
  Pump(500);
  EXPECT_EQ(Title(), "index");
  EXPECT_EQ(backend->wb.LocationURL(), linuxdesk::FromUtf8(pages->Url("index.html")));
}

TEST_F(BrowserTest, FrameNavigationsAreDecidedAndCancelKeepsTheFrameEmpty) {
  LoadIndex();
  events.onBeforeNavigate = [](const std::u16string& url, bool& cancel) {
    cancel = url.find(u"frame.html?blocked") != std::u16string::npos;
  };
  backend->wb.ExecScript(u"document.getElementById('f').src='frame.html?blocked'", u"JavaScript");
  ASSERT_TRUE(WaitUntil([&] { return Saw(pages->Url("frame.html") + "?blocked"); }));
  Pump(500);
  EXPECT_EQ(Title(), "index");

  backend->wb.ExecScript(u"document.getElementById('f').src='frame.html?allowed'", u"JavaScript");
  ASSERT_TRUE(WaitUntil([&] { return Title() == "frame loaded"; }, 10000));
  EXPECT_TRUE(Saw(pages->Url("frame.html") + "?allowed"));
  EXPECT_EQ(backend->wb.LocationURL(), linuxdesk::FromUtf8(pages->Url("index.html")));
}

TEST_F(BrowserTest, AScriptStartedCommandNavigationArrivesAsTheEngineReportsIt) {
  LoadIndex();
  events.onBeforeNavigate = [](const std::u16string& url, bool& cancel) {
    cancel = url.find(u"[CMD]") != std::u16string::npos;
  };
  backend->wb.ExecScript(u"location.href='[CMD]balloon,Hello World'", u"JavaScript");
  const std::string expected = pages->Url("[CMD]balloon,Hello%20World");
  ASSERT_TRUE(WaitUntil([&] { return Saw(expected); })) << "got " << events.navigations.size();
  Pump(300);
  EXPECT_EQ(Title(), "index");
  EXPECT_EQ(backend->wb.LocationURL(), linuxdesk::FromUtf8(pages->Url("index.html")));
}

TEST_F(BrowserTest, AScriptCallHasRunWhenItReturns) {
  // The page's message comes back on the same channel as the script's completion, before it.
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(backend->wb.View());
  ASSERT_TRUE(webkit_user_content_manager_register_script_message_handler(content, "probe"));
  int received = 0;
  g_signal_connect(content, "script-message-received::probe",
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*,
                                  gpointer count) { ++*static_cast<int*>(count); }),
                   &received);
  LoadIndex();
  backend->wb.ExecScript(u"try{window.webkit.messageHandlers.probe.postMessage(6*7);}catch(e){}",
                         u"JavaScript");
  EXPECT_EQ(received, 1);
  g_signal_handlers_disconnect_by_data(content, &received);
}

TEST_F(BrowserTest, AScriptCallFailsWithoutADocumentOrForTextTheEngineRefuses) {
  EXPECT_THROW(backend->wb.ExecScript(u"document.title='x'", u"JavaScript"), Failure);
  LoadIndex();
  EXPECT_THROW(backend->wb.ExecScript(u"this is not script(", u"JavaScript"), Failure);
  EXPECT_THROW(backend->wb.ExecScript(u"document.title='x'", u"VBScript"), Failure);
  EXPECT_EQ(Title(), "index");
}

// A loopback port nothing listens on (it was free a moment ago).
int UnusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

TEST_F(BrowserTest, TheUnreachablePageTakesNoCommandAndItsButtonTriesAgain) {
  const std::string address = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/c.html";
  backend->wb.Navigate2(linuxdesk::FromUtf8(address));
  ASSERT_TRUE(WaitUntil([&] { return Title() == "The console cannot be reached"; }, 10000))
      << Title();
  // It stands in for the address, so the close decision reads what it would have.
  EXPECT_EQ(backend->wb.LocationURL(), linuxdesk::FromUtf8(address));
  const std::size_t seen = events.navigations.size();
  // The engine may report the script as failed when the navigation it started was refused.
  try {
    backend->wb.ExecScript(u"location.href='[CMD]setwndtitle,x'", u"JavaScript");
  } catch (const Failure&) {
  }
  EXPECT_NO_THROW(backend->wb.ExecScript(
      u"document.body.innerHTML+='<iframe src=\"[CMD]min\"></iframe>'", u"JavaScript"));
  Pump(500);
  EXPECT_EQ(events.navigations.size(), seen) << "a navigation reached the command channel";
  EXPECT_EQ(Title(), "The console cannot be reached");

  EXPECT_NO_THROW(
      backend->wb.ExecScript(u"document.getElementById('again').click()", u"JavaScript"));
  ASSERT_TRUE(WaitUntil([&] { return events.navigations.size() > seen; }, 5000));
  EXPECT_EQ(events.navigations.back(), linuxdesk::FromUtf8(address));
}

TEST_F(BrowserTest, APortTheEngineNeverConnectsToShowsWhyAndIsNotRetried) {
  ExpectRefusedWithoutRetry("http://127.0.0.1:9/c.html", "This port belongs to another service");
}

TEST_F(BrowserTest, ASchemeTheEngineCannotOpenShowsWhyAndIsNotRetried) {
  ExpectRefusedWithoutRetry("ftp://127.0.0.1/c.html", "cannot open addresses of this kind");
}

TEST_F(BrowserTest, MoveSizesTheViewInTwips) {
  EXPECT_EQ(backend->wb.Width(), 4095.0f);
  EXPECT_EQ(backend->wb.Height(), 3015.0f);
  backend->wb.Move(0, 0, 3000, 1500);
  EXPECT_EQ(backend->wb.Width(), 3000.0f);
  EXPECT_EQ(backend->wb.Height(), 1500.0f);
  GtkWidget* view = GTK_WIDGET(backend->wb.View());
  EXPECT_TRUE(WaitUntil([&] {
    return gtk_widget_get_allocated_width(view) == 200 &&
           gtk_widget_get_allocated_height(view) == 100;
  }));
}

// The idle report shows every 2 s that the page answers; the hang watch then asks nothing.
TEST_F(BrowserTest, TheHangProbeIsSparedWhileTheShellsScriptsComeBack) {
  LoadIndex();
  const HangWatch& hang = backend->wb.Recovery().Hang();
  const int before = hang.ProbesSent();
  for (int i = 0; i < 5; ++i) {  // three probe periods
    backend->wb.ExecScript(u"document.title='report'", u"JavaScript");
    Pump(1500);
  }
  // One may have gone out while the first script was on its way.
  EXPECT_LE(hang.ProbesSent() - before, 1);
  const int quiet = hang.ProbesSent();
  Pump(6500);
  EXPECT_GE(hang.ProbesSent() - quiet, 2) << "no probes once the scripts stopped";
}

// The dictionaries are loaded on the main thread; the console's start does not wait for them.
TEST_F(BrowserTest, TheSpellCheckerStartsAtTheFirstClickOrKeyInTheView) {
  WebKitWebContext* context = webkit_web_view_get_context(backend->wb.View());
  GtkWidget* view = GTK_WIDGET(backend->wb.View());
  LoadIndex();
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_KEY_PRESS}) {
    SCOPED_TRACE(type == GDK_KEY_PRESS ? "key" : "click");
    // The spell checker is one for the process; this starts from it off.
    webkit_web_context_set_spell_checking_enabled(context, FALSE);
    backend->wb.Features().CheckSpellingFor("de_AT.UTF-8");
    Pump(100);
    EXPECT_FALSE(webkit_web_context_get_spell_checking_enabled(context)) << "before any input";
    GdkEvent* event = gdk_event_new(type);
    if (type == GDK_KEY_PRESS) {
      event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
      event->key.keyval = GDK_KEY_a;
      gdk_event_set_device(
          event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gtk_widget_get_display(view))));
    } else {
      event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
      event->button.button = 1;
      event->button.x = event->button.y = 5;
      gdk_event_set_device(
          event, gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(view))));
    }
    gtk_widget_event(view, event);
    gdk_event_free(event);
    EXPECT_TRUE(webkit_web_context_get_spell_checking_enabled(context));
    const gchar* const* languages = webkit_web_context_get_spell_checking_languages(context);
    std::vector<std::string> got;
    for (; languages != nullptr && *languages != nullptr; ++languages) got.push_back(*languages);
    // Each only where this machine has its dictionary.
    for (const std::string& language : got)
      EXPECT_TRUE(language == "de_AT" || language == "de" || language == "en_US") << language;
    EXPECT_NE(std::find(got.begin(), got.end(), "en_US"), got.end());
  }
}

TEST_F(BrowserTest, ScriptCallsMadeWhileOthersWaitNestOnlySoDeep) {
  // Each script's message arrives while its call still waits, and the handler makes the next
  // call from there: one nested wait more each time, until the limit drops a call.
  struct Nesting {
    WebKitBrowser* wb;
    int calls = 0;
    int dropped = 0;
  } nesting{&backend->wb};
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(backend->wb.View());
  ASSERT_TRUE(webkit_user_content_manager_register_script_message_handler(content, "nest"));
  static constexpr char16_t kScript[] = u"window.webkit.messageHandlers.nest.postMessage(1);";
  g_signal_connect(content, "script-message-received::nest",
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer p) {
                     auto& n = *static_cast<Nesting*>(p);
                     if (n.dropped > 0) return;
                     try {
                       ++n.calls;
                       n.wb->ExecScript(kScript, u"JavaScript");
                     } catch (const Failure&) {
                       --n.calls;
                       ++n.dropped;
                     }
                   }),
                   &nesting);
  LoadIndex();
  ++nesting.calls;
  backend->wb.ExecScript(kScript, u"JavaScript");
  EXPECT_EQ(nesting.calls, WebKitBrowser::kMaxWaitingScripts);
  EXPECT_EQ(nesting.dropped, 1);
  // Once they have all come back, calls go through again.
  nesting.dropped = 1;  // no more nesting from the handler
  EXPECT_NO_THROW(backend->wb.ExecScript(u"document.title='after'", u"JavaScript"));
  EXPECT_TRUE(WaitUntil([&] { return Title() == "after"; }));
  g_signal_handlers_disconnect_by_data(content, &nesting);
}

}  // namespace
}  // namespace corvane::linuxwin::test
