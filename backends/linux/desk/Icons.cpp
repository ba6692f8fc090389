// The icon resources, decoded from their embedded ICO bytes by gdk-pixbuf on first use.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <vector>

#include "base/Failure.h"
#include "desk/DeskServices.h"
#include "desk/EmbeddedIcons.h"

namespace corvane::linuxdesk {
namespace {

char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c;
}

// Resource names are case-insensitive, as the Windows resource loader treats them.
bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

GdkPixbuf* DecodeIco(std::span<const unsigned char> bytes) {
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("ico", &error);
  if (loader == nullptr) {
    g_clear_error(&error);
    return nullptr;
  }
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error) &&
      gdk_pixbuf_loader_close(loader, &error)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf != nullptr) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_clear_error(&error);
  g_object_unref(loader);
  return pixbuf;
}

class EmbeddedIconSet final : public Icons {
 public:
  EmbeddedIconSet() : m_pixbufs(EmbeddedIcons().size(), nullptr) {}
  ~EmbeddedIconSet() override {
    for (GdkPixbuf* p : m_pixbufs)
      if (p != nullptr) g_object_unref(p);
  }

  // A resource's handle is its place in the table plus one, the same for every load.
  IconPicture Load(std::u16string_view name) override {
    const auto icons = EmbeddedIcons();
    for (std::size_t i = 0; i < icons.size(); ++i) {
      if (!SameName(icons[i].name, name)) continue;
      if (m_pixbufs[i] == nullptr) m_pixbufs[i] = DecodeIco(icons[i].bytes);
      if (m_pixbufs[i] == nullptr) throw Failure("icon resource cannot be decoded");
      return IconPicture{static_cast<std::int32_t>(i + 1)};
    }
    throw Failure("no such icon resource");
  }

  GdkPixbuf* Pixbuf(std::int32_t handle) override {
    if (handle < 1 || static_cast<std::size_t>(handle) > m_pixbufs.size()) return nullptr;
    return m_pixbufs[static_cast<std::size_t>(handle - 1)];
  }

 private:
  std::vector<GdkPixbuf*> m_pixbufs;
};

}  // namespace

std::unique_ptr<Icons> MakeIcons() {
  return std::make_unique<EmbeddedIconSet>();
}

}  // namespace corvane::linuxdesk
