#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <optional>

#include "base/Failure.h"
#include "capture/CaptureControl.h"
#include "session/Utf8.h"
#include "support/DeskTestSupport.h"

namespace corvane::linuxdesk {
namespace {

using namespace std::chrono_literals;

struct Result {
  std::u16string first, second, third;
};

class CaptureControl : public ::testing::Test {
 protected:
  void SetUp() override {
    m_control = MakeCaptureControl(
        [this](const std::u16string& a, const std::u16string& b, const std::u16string& c) {
          m_results.push_back({a, b, c});
        });
  }
  void Put(std::u16string_view delay, std::u16string_view tag, std::u16string_view region,
           std::u16string_view maxWidth, bool report) {
    // The order the shell puts them in.
    m_control->PutProperty(2, tag);
    m_control->PutProperty(3, region);
    m_control->PutProperty(4, maxWidth);
    m_control->PutProperty(1, delay);
    m_control->PutProperty(5, report);
  }
  std::unique_ptr<platform::CaptureControl> m_control;
  std::vector<Result> m_results;
};

// The PNG inside a data URL, decoded.
GdkPixbuf* DecodeDataUrl(const std::u16string& url) {
  const std::string text = ToUtf8(url);
  const std::string prefix = "data:image/png;base64,";
  if (text.rfind(prefix, 0) != 0) return nullptr;
  gsize size = 0;
  guchar* png = g_base64_decode(text.c_str() + prefix.size(), &size);
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  GdkPixbuf* image = nullptr;
  if (gdk_pixbuf_loader_write(loader, png, size, nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    image = gdk_pixbuf_loader_get_pixbuf(loader);
    if (image != nullptr) g_object_ref(image);
  }
  g_object_unref(loader);
  g_free(png);
  return image;
}

TEST_F(CaptureControl, UnknownDispatchIdsAndWrongKindsFail) {
  const std::u16string_view x = u"x";
  EXPECT_THROW(m_control->PutProperty(7, x), Failure);
  EXPECT_THROW(m_control->PutProperty(0, x), Failure);
  EXPECT_THROW(m_control->PutProperty(5, x), Failure);
  EXPECT_THROW(m_control->PutProperty(1, true), Failure);
  EXPECT_THROW(m_control->InvokeMethod(5), Failure);
  EXPECT_THROW(m_control->InvokeMethod(7), Failure);
}

TEST_F(CaptureControl, MalformedValuesFailTheCaptureCallAndNothingArrives) {
  Put(u"", u"t", u"1x2+3", u"", true);
  EXPECT_THROW(m_control->InvokeMethod(6), Failure);
  testing::SpinFor(100ms);
  EXPECT_TRUE(m_results.empty());
}

TEST_F(CaptureControl, RegionArrivesLaterAsAPngDataUrlWithTheTag) {
  if (!testing::HasDisplay()) GTEST_SKIP() << "no X display";
  Put(u"", u"tag 'x' \\ \n", u"64x48+10+20", u"", false);
  m_control->InvokeMethod(6);
  EXPECT_TRUE(m_results.empty());  // never inside the call
  ASSERT_TRUE(testing::SpinUntil([&] { return !m_results.empty(); }));
  ASSERT_EQ(m_results.size(), 1u);
  EXPECT_EQ(m_results[0].first, u"ok");
  EXPECT_EQ(m_results[0].third, u"tag 'x' \\ \n");
  GdkPixbuf* image = DecodeDataUrl(m_results[0].second);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(image), 64);
  EXPECT_EQ(gdk_pixbuf_get_height(image), 48);
  g_object_unref(image);
}

// A small red square on the screen for as long as it lives: a screen of windows that have not
// painted yet is all one colour, which the control rightly takes for a failed capture.
class PaintedSquare {
 public:
  PaintedSquare() : m_x(gdk_x11_display_get_xdisplay(gdk_display_get_default())) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0xff0000;  // the X server paints it on the map
    m_window =
        XCreateWindow(m_x, DefaultRootWindow(m_x), 0, 0, 40, 40, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(m_x, m_window);
    XSync(m_x, False);
  }
  ~PaintedSquare() {
    XDestroyWindow(m_x, m_window);
    XSync(m_x, False);
  }
  PaintedSquare(const PaintedSquare&) = delete;
  PaintedSquare& operator=(const PaintedSquare&) = delete;

 private:
  Display* m_x;
  Window m_window;
};

TEST_F(CaptureControl, WholeScreenScaledToTheWidthAsked) {
  if (!testing::HasDisplay()) GTEST_SKIP() << "no X display";
  const PaintedSquare square;
  GdkWindow* root = gdk_get_default_root_window();
  const int width = gdk_window_get_width(root), height = gdk_window_get_height(root);
  Put(u"50", u"", u"", u"200", false);
  m_control->InvokeMethod(6);
  ASSERT_TRUE(testing::SpinUntil([&] { return !m_results.empty(); }));
  GdkPixbuf* image = DecodeDataUrl(m_results[0].second);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(image), 200);
  EXPECT_EQ(gdk_pixbuf_get_height(image), height * 200 / width);
  g_object_unref(image);
}

TEST_F(CaptureControl, RegionOffTheScreenReportsFailureOnlyWhenAsked) {
  if (!testing::HasDisplay()) GTEST_SKIP() << "no X display";
  Put(u"", u"quiet", u"10x10+100000+0", u"", false);
  m_control->InvokeMethod(6);
  Put(u"", u"loud", u"10x10+100000+0", u"", true);
  m_control->InvokeMethod(6);
  ASSERT_TRUE(testing::SpinUntil([&] { return !m_results.empty(); }));
  testing::SpinFor(100ms);
  ASSERT_EQ(m_results.size(), 1u);
  EXPECT_EQ(m_results[0].first, u"failed");
  EXPECT_EQ(m_results[0].second, u"");
  EXPECT_EQ(m_results[0].third, u"loud");
}

TEST_F(CaptureControl, PendingCaptureOfADestroyedControlNeverArrives) {
  if (!testing::HasDisplay()) GTEST_SKIP() << "no X display";
  Put(u"20", u"", u"8x8+0+0", u"", true);
  m_control->InvokeMethod(6);
  m_control.reset();
  testing::SpinFor(200ms);
  EXPECT_TRUE(m_results.empty());
}

}  // namespace
}  // namespace corvane::linuxdesk
