#include "tray/NotifyIconCallForm.h"

#include <algorithm>
#include <string>

namespace corvane::tray {

namespace {

void PutInt32(std::span<std::uint8_t> form, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) form[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The end of the last whole character that ends at or before `limit`. Characters are walked
// from the start, as a trail byte may look like a lead byte; a lead byte without its trail
// counts as two bytes, so it never ends up alone in the field.
std::size_t WholeCharactersUpTo(const std::string& bytes, std::size_t limit,
                                platform::CodePage& codePage) {
  std::size_t end = 0;
  while (end < bytes.size()) {
    const std::size_t width =
        codePage.IsDBCSLeadByte(static_cast<unsigned char>(bytes[end])) ? 2 : 1;
    if (end + width > limit || end + width > bytes.size()) break;
    end += width;
  }
  return end;
}

}  // namespace

void FillTextField(std::span<char16_t> field, std::u16string_view text) {
  std::fill(field.begin(), field.end(), u' ');
  if (field.empty()) return;
  const std::size_t copied = std::min(text.size(), field.size());
  std::copy_n(text.begin(), copied, field.begin());
  if (copied < field.size()) field[copied] = u'\0';
}

void ConvertTextField(std::span<const char16_t> field, std::span<std::uint8_t> out,
                      platform::CodePage& codePage) {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  if (out.empty()) return;
  const std::string bytes = codePage.WideToAnsi(std::u16string_view(field.data(), field.size()));
  std::size_t end = WholeCharactersUpTo(bytes, out.size(), codePage);
  const bool terminated = std::find(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end),
                                    '\0') != bytes.begin() + static_cast<std::ptrdiff_t>(end);
  // A text that filled the field gives up its last character to the terminating zero.
  if (!terminated && end == out.size()) end = WholeCharactersUpTo(bytes, out.size() - 1, codePage);
  std::copy_n(bytes.begin(), end, out.begin());
}

std::array<std::uint8_t, kNotifyIconDataSize> ToCallForm(const NotifyIconData& nid,
                                                         platform::CodePage& codePage) {
  std::array<std::uint8_t, kNotifyIconDataSize> form{};
  const std::span<std::uint8_t> all(form);
  PutInt32(all, kOffsetCbSize, nid.cbSize);
  PutInt32(all, kOffsetHWnd, nid.hWnd);
  PutInt32(all, kOffsetUID, nid.uID);
  PutInt32(all, kOffsetUFlags, nid.uFlags);
  PutInt32(all, kOffsetUCallbackMessage, nid.uCallbackMessage);
  PutInt32(all, kOffsetHIcon, nid.hIcon);
  ConvertTextField(nid.szTip, all.subspan(kOffsetSzTip, nid.szTip.size()), codePage);
  PutInt32(all, kOffsetDwState, nid.dwState);
  PutInt32(all, kOffsetDwStateMask, nid.dwStateMask);
  ConvertTextField(nid.szInfo, all.subspan(kOffsetSzInfo, nid.szInfo.size()), codePage);
  PutInt32(all, kOffsetUTimeout, nid.uTimeout);
  ConvertTextField(nid.szInfoTitle, all.subspan(kOffsetSzInfoTitle, nid.szInfoTitle.size()),
                   codePage);
  PutInt32(all, kOffsetDwInfoFlags, nid.dwInfoFlags);
  return form;
}

static_assert(kOffsetSzTip + 128 == kOffsetDwState);
static_assert(kOffsetSzInfo + 256 == kOffsetUTimeout);
static_assert(kOffsetSzInfoTitle + 64 == kOffsetDwInfoFlags);
static_assert(kOffsetDwInfoFlags + 4 == kNotifyIconDataSize);

}  // namespace corvane::tray
