#pragma once

// The controls of the form library that are values only, the same on every platform: image
// holders, and the texts of the menu that is only ever shown as a popup (the window builds the
// popup from them).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "platform/FormLibrary.h"

namespace corvane::backend {

class PictureHolder final : public platform::ImageHolder {
 public:
  std::optional<IconPicture> Picture() override { return m_picture; }
  void SetPicture(std::optional<IconPicture> picture) override { m_picture = picture; }

 private:
  std::optional<IconPicture> m_picture;
};

class ItemMenu final : public platform::Menu {
 public:
  ItemMenu(std::u16string_view caption, std::vector<std::u16string> items)
      : m_caption(caption), m_items(std::move(items)) {}

  void SetCaption(std::u16string_view caption) override { m_caption = caption; }
  void SetItemCaption(std::int16_t index, std::u16string_view caption) override {
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
      throw Failure("no menu item with that index");
    m_items[static_cast<std::size_t>(index)] = caption;
  }

  const std::u16string& Caption() const { return m_caption; }
  const std::vector<std::u16string>& Items() const { return m_items; }

 private:
  std::u16string m_caption;
  std::vector<std::u16string> m_items;
};

}  // namespace corvane::backend
