// The icon resources, decoded from their embedded ICO bytes by gdk-pixbuf on first use.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/ClientDesign.h"
#include "base/Failure.h"
#include "icons/EmbeddedIcons.h"
#include "icons/IconSizes.h"
#include "icons/Icons.h"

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
  g_autoptr(GError) error = nullptr;
  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_type("ico", &error);
  if (loader == nullptr) return nullptr;
  if (!gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error) ||
      !gdk_pixbuf_loader_close(loader, &error)) {
    gdk_pixbuf_loader_close(loader, nullptr);
    return nullptr;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  return pixbuf != nullptr ? GDK_PIXBUF(g_object_ref(pixbuf)) : nullptr;
}

std::uint32_t Le(std::span<const unsigned char> bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = value << 8 | bytes[at + i];
  return value;
}

// Each image of an ICO file on its own, as a one-image ICO: gdk-pixbuf decodes only one image
// of a file, and which one is its choice.
std::vector<std::vector<unsigned char>> SplitIco(std::span<const unsigned char> bytes) {
  constexpr std::size_t kHeader = 6, kEntry = 16;
  if (bytes.size() < kHeader) return {};
  const std::size_t count = Le(bytes, 4, 2);
  std::vector<std::vector<unsigned char>> images;
  for (std::size_t i = 0; i < count && kHeader + (i + 1) * kEntry <= bytes.size(); ++i) {
    const std::size_t entry = kHeader + i * kEntry;
    const std::size_t size = Le(bytes, entry + 8, 4), offset = Le(bytes, entry + 12, 4);
    if (offset > bytes.size() || size > bytes.size() - offset) continue;
    // Reserved 0, type 1 (icon), one image; then the image's entry, pointing just past it.
    std::vector<unsigned char> one = {0, 0, 1, 0, 1, 0};
    one.insert(one.end(), bytes.begin() + entry, bytes.begin() + entry + 12);
    one.insert(one.end(), {kHeader + kEntry, 0, 0, 0});
    one.insert(one.end(), bytes.begin() + offset, bytes.begin() + offset + size);
    images.push_back(std::move(one));
  }
  return images;
}

// Every image of the resource, smallest first; empty when none decodes.
std::vector<GdkPixbuf*> DecodeSizes(std::span<const unsigned char> bytes) {
  std::vector<GdkPixbuf*> sizes;
  for (const auto& image : SplitIco(bytes))
    if (GdkPixbuf* p = DecodeIco(image)) sizes.push_back(p);
  std::stable_sort(sizes.begin(), sizes.end(), [](GdkPixbuf* a, GdkPixbuf* b) {
    return gdk_pixbuf_get_width(a) < gdk_pixbuf_get_width(b);
  });
  return sizes;
}

// The application icon has a name in the icon theme once the shell is installed with it
// (lib/corvane/corvane beside share/icons) into a data folder that the desktop searches
// (XDG_DATA_DIRS, XDG_DATA_HOME). Run from the build folder, or installed where the desktop
// does not look, it has none: a panel given a name it cannot find may show nothing.
std::string InstalledThemeName() {
  constexpr char kThemeName[] = "org.corvane.Shell";
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path share = exe.parent_path() / "../../share";
  const std::filesystem::path icon =
      share / "icons/hicolor/scalable/apps" / (std::string(kThemeName) + ".svg");
  if (!std::filesystem::exists(icon, error)) return {};
  std::vector<std::filesystem::path> searched{g_get_user_data_dir()};
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir != nullptr; ++dir)
    searched.emplace_back(*dir);
  for (const auto& dir : searched)
    if (std::filesystem::equivalent(share, dir, error)) return kThemeName;
  return {};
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
      if (m_pixbufs[i] == nullptr) m_pixbufs[i] = Decode(icons[i]);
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
  static GdkPixbuf* Decode(const EmbeddedIcon& icon) {
    std::vector<GdkPixbuf*> sizes = DecodeSizes(icon.bytes);
    if (sizes.empty()) return nullptr;
    AttachIconSizes(sizes, SameName(icon.name, design::kAppIcon) ? InstalledThemeName() : "");
    for (std::size_t i = 1; i < sizes.size(); ++i) g_object_unref(sizes[i]);
    return sizes.front();
  }

  std::vector<GdkPixbuf*> m_pixbufs;
};

}  // namespace

std::unique_ptr<Icons> MakeIcons() {
  return std::make_unique<EmbeddedIconSet>();
}

}  // namespace corvane::linuxdesk
