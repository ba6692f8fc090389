#include "icons/IconSizes.h"

namespace corvane::linuxdesk {
namespace {

constexpr char kKey[] = "corvane-icon-sizes";

struct Attached {
  std::vector<GdkPixbuf*> larger;  // one reference each
  std::string themeName;
};

void Free(gpointer data) {
  auto* attached = static_cast<Attached*>(data);
  for (GdkPixbuf* p : attached->larger) g_object_unref(p);
  delete attached;
}

const Attached* Find(GdkPixbuf* first) {
  return first == nullptr ? nullptr
                          : static_cast<const Attached*>(g_object_get_data(G_OBJECT(first), kKey));
}

}  // namespace

std::vector<GdkPixbuf*> IconSizes(GdkPixbuf* first) {
  if (first == nullptr) return {};
  std::vector<GdkPixbuf*> sizes{first};
  if (const Attached* attached = Find(first))
    sizes.insert(sizes.end(), attached->larger.begin(), attached->larger.end());
  return sizes;
}

std::string IconThemeName(GdkPixbuf* first) {
  const Attached* attached = Find(first);
  return attached != nullptr ? attached->themeName : std::string();
}

void AttachIconSizes(const std::vector<GdkPixbuf*>& sizes, const std::string& themeName) {
  if (sizes.empty()) return;
  auto* attached = new Attached{{sizes.begin() + 1, sizes.end()}, themeName};
  for (GdkPixbuf* p : attached->larger) g_object_ref(p);
  g_object_set_data_full(G_OBJECT(sizes.front()), kKey, attached, &Free);
}

}  // namespace corvane::linuxdesk
