#include "shell/TrayRecord.h"

#include <algorithm>
#include <string_view>

#include "tray/NotifyIconCallForm.h"

namespace corvane::linuxdesk {
namespace {

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

std::int32_t ReadI32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int32_t>(ReadU32(bytes, offset));
}

std::u16string ReadText(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t length,
                        platform::CodePage& codePage) {
  const auto field = bytes.subspan(offset, length);
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  const std::string_view text(reinterpret_cast<const char*>(field.data()),
                              static_cast<std::size_t>(end - field.begin()));
  try {
    return codePage.AnsiToWide(text);
  } catch (...) {
    return {};
  }
}

}  // namespace

std::optional<TrayRecord> ParseTrayRecord(std::span<const std::uint8_t> bytes,
                                          platform::CodePage& codePage) {
  if (bytes.size() < kTrayRecordSize) return std::nullopt;
  TrayRecord r;
  using namespace tray;
  r.cbSize = ReadU32(bytes, kOffsetCbSize);
  r.hWnd = ReadI32(bytes, kOffsetHWnd);
  r.uID = ReadI32(bytes, kOffsetUID);
  r.uFlags = ReadU32(bytes, kOffsetUFlags);
  r.uCallbackMessage = ReadI32(bytes, kOffsetUCallbackMessage);
  r.hIcon = ReadI32(bytes, kOffsetHIcon);
  r.tip = ReadText(bytes, kOffsetSzTip, NotifyIconData{}.szTip.size(), codePage);
  r.info = ReadText(bytes, kOffsetSzInfo, NotifyIconData{}.szInfo.size(), codePage);
  r.uTimeout = ReadI32(bytes, kOffsetUTimeout);
  r.infoTitle = ReadText(bytes, kOffsetSzInfoTitle, NotifyIconData{}.szInfoTitle.size(), codePage);
  r.dwInfoFlags = ReadU32(bytes, kOffsetDwInfoFlags);
  return r;
}

}  // namespace corvane::linuxdesk
