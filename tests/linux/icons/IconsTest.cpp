#include <gtest/gtest.h>

#include <vector>

#include "base/Failure.h"
#include "icons/IconSizes.h"
#include "icons/Icons.h"

namespace corvane::linuxdesk {
namespace {

struct Pixel {
  guint8 r, g, b, a;
};

Pixel At(GdkPixbuf* p, int x, int y) {
  const guint8* px = gdk_pixbuf_read_pixels(p) + y * gdk_pixbuf_get_rowstride(p) +
                     x * gdk_pixbuf_get_n_channels(p);
  return {px[0], px[1], px[2], gdk_pixbuf_get_has_alpha(p) ? px[3] : guint8{255}};
}

TEST(Icons, ResourcesLoadWithTheirSizes) {
  auto icons = MakeIcons();
  const struct {
    std::u16string_view name;
    int size;
  } cases[] = {{u"1", 16}, {u"ICO_GRAY", 16}, {u"ICO_TRANSPARENT", 32}};
  for (const auto& c : cases) {
    const IconPicture picture = icons->Load(c.name);
    EXPECT_GT(picture.handle, 0);
    GdkPixbuf* p = icons->Pixbuf(picture.handle);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(p), c.size);
    EXPECT_EQ(gdk_pixbuf_get_height(p), c.size);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(p));
  }
}

TEST(Icons, ApplicationAndGrayIconsCarryLargerSizesOfTheSamePicture) {
  auto icons = MakeIcons();
  for (std::u16string_view name : {u"1", u"ICO_GRAY"}) {
    GdkPixbuf* first = icons->Pixbuf(icons->Load(name).handle);
    const std::vector<GdkPixbuf*> sizes = IconSizes(first);
    std::vector<int> widths;
    for (GdkPixbuf* p : sizes) {
      EXPECT_EQ(gdk_pixbuf_get_width(p), gdk_pixbuf_get_height(p));
      EXPECT_TRUE(gdk_pixbuf_get_has_alpha(p));
      widths.push_back(gdk_pixbuf_get_width(p));
    }
    EXPECT_EQ(widths, (std::vector<int>{16, 24, 32, 48, 64}));
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), first);
    // The 64-pixel image is the 16-pixel one drawn larger: the same pixels are (in)visible.
    GdkPixbuf* large = sizes.back();
    int differing = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if ((At(first, x, y).a == 0) != (At(large, x * 4 + 2, y * 4 + 2).a == 0)) ++differing;
    EXPECT_LE(differing, 8);
    // The gray icon's larger sizes have no colour either; the application icon's do.
    int coloured = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const Pixel p = At(large, x, y);
        if (p.a > 0 && (p.r != p.g || p.g != p.b)) ++coloured;
      }
    }
    if (name == u"1") {
      EXPECT_GT(coloured, 1000);
    } else {
      EXPECT_EQ(coloured, 0);
    }
  }
  // The blank picture stays one image: its semantics are "nothing to see" at any size.
  EXPECT_EQ(IconSizes(icons->Pixbuf(icons->Load(u"ICO_TRANSPARENT").handle)).size(), 1u);
}

TEST(Icons, OnlyTheApplicationIconOfAnInstalledShellHasAThemeName) {
  // The test program does not lie beside an installed share/icons, so none has one here.
  auto icons = MakeIcons();
  for (std::u16string_view name : {u"1", u"ICO_GRAY", u"ICO_TRANSPARENT"})
    EXPECT_EQ(IconThemeName(icons->Pixbuf(icons->Load(name).handle)), "") << name.size();
  EXPECT_EQ(IconThemeName(nullptr), "");
  EXPECT_TRUE(IconSizes(nullptr).empty());
}

TEST(Icons, EachResourceHasItsOwnHandleThatStaysTheSame) {
  auto icons = MakeIcons();
  const auto app = icons->Load(u"1"), gray = icons->Load(u"ICO_GRAY"),
             blank = icons->Load(u"ICO_TRANSPARENT");
  EXPECT_NE(app, gray);
  EXPECT_NE(gray, blank);
  EXPECT_NE(app, blank);
  EXPECT_EQ(icons->Load(u"1"), app);
  EXPECT_EQ(icons->Load(u"ico_gray"), gray);  // resource names ignore case
}

TEST(Icons, UnknownNamesFailAndUnknownHandlesHaveNoPicture) {
  auto icons = MakeIcons();
  EXPECT_THROW(icons->Load(u"2"), Failure);
  EXPECT_THROW(icons->Load(u""), Failure);
  EXPECT_EQ(icons->Pixbuf(0), nullptr);
  EXPECT_EQ(icons->Pixbuf(-1), nullptr);
  EXPECT_EQ(icons->Pixbuf(1000), nullptr);
}

TEST(Icons, GrayIsTheApplicationIconInGrayWithTheSameMask) {
  auto icons = MakeIcons();
  GdkPixbuf* app = icons->Pixbuf(icons->Load(u"1").handle);
  GdkPixbuf* gray = icons->Pixbuf(icons->Load(u"ICO_GRAY").handle);
  int opaque = 0, coloured = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const Pixel a = At(app, x, y), g = At(gray, x, y);
      EXPECT_EQ(a.a, g.a) << x << "," << y;
      if (g.a == 0) continue;
      ++opaque;
      EXPECT_TRUE(g.r == g.g && g.g == g.b) << x << "," << y;
      if (a.r != a.g || a.g != a.b) ++coloured;
    }
  }
  EXPECT_GT(opaque, 100);   // there is a picture
  EXPECT_GT(coloured, 50);  // and the application icon has colour
}

TEST(Icons, TransparentIconHasNoVisiblePixel) {
  auto icons = MakeIcons();
  GdkPixbuf* blank = icons->Pixbuf(icons->Load(u"ICO_TRANSPARENT").handle);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) EXPECT_EQ(At(blank, x, y).a, 0) << x << "," << y;
}

}  // namespace
}  // namespace corvane::linuxdesk
