#include "RegistrySettings.h"

#include <cstdlib>
#include <vector>

namespace corvane::win32 {
namespace {

std::string ErrorText(LSTATUS status) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string message;
  if (length > 0 && text != nullptr) message = Utf16(std::wstring_view(text, length));
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' ||
                              message.back() == u' ' || message.back() == u'.'))
    message.pop_back();
  if (message.empty()) return "error " + std::to_string(status);
  return Utf8(message);
}

const char* TypeName(DWORD type) {
  switch (type) {
    case REG_EXPAND_SZ:
      return "REG_EXPAND_SZ";
    case REG_MULTI_SZ:
      return "REG_MULTI_SZ";
    case REG_DWORD:
      return "REG_DWORD";
    case REG_QWORD:
      return "REG_QWORD";
    case REG_BINARY:
      return "REG_BINARY";
    default:
      return "not text";
  }
}

}  // namespace

std::string Utf8(std::u16string_view text) {
  if (text.empty()) return {};
  const std::wstring wide = Wide(text);
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                          nullptr, nullptr);
  return out;
}

std::u16string Utf16FromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0)
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
  return Utf16(wide);
}

std::optional<settings::Layer> ReadRegistryLayer(HKEY root, const wchar_t* path, REGSAM view,
                                                 settings::Source source) {
  HKEY key = nullptr;
  const LSTATUS opened = ::RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE | view, &key);
  if (opened == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (opened != ERROR_SUCCESS) return settings::UnreadableLayer(source, ErrorText(opened));

  settings::Layer layer{source, {}, {}, std::nullopt};
  DWORD longestName = 0, longestData = 0;
  LSTATUS status = ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, &longestName, &longestData, nullptr, nullptr);
  int retries = 0;
  for (DWORD index = 0; status == ERROR_SUCCESS; ++index) {
    std::vector<wchar_t> name(longestName + 1);
    std::vector<BYTE> data(longestData + sizeof(wchar_t));
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    status = ::RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(),
                             &dataSize);
    if (status == ERROR_MORE_DATA && ++retries <= 3) {
      // A value written while we read: ask for the sizes again and read this index afresh.
      status = ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, &longestName, &longestData, nullptr, nullptr);
      --index;
      continue;
    }
    if (status != ERROR_SUCCESS) break;
    retries = 0;
    const std::string valueName = Utf8(Utf16(std::wstring_view(name.data(), nameLength)));
    if (type != REG_SZ) {
      layer.faults.push_back({log::Level::Error, 0, valueName,
                              std::string("a ") + TypeName(type) + " value, not REG_SZ text"});
      continue;
    }
    std::wstring_view text(reinterpret_cast<const wchar_t*>(data.data()),
                           dataSize / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.remove_suffix(1);
    layer.settings.push_back({valueName, Utf8(Utf16(text)), 0});
  }
  if (status != ERROR_NO_MORE_ITEMS && status != ERROR_SUCCESS) {
    ::RegCloseKey(key);
    return settings::UnreadableLayer(source, ErrorText(status));
  }
  ::RegCloseKey(key);
  return layer;
}

std::optional<settings::Layer> ReadPolicySettings() {
  const std::string path = "HKLM\\" + Utf8(Utf16(kPolicyKey));
  if (auto layer = ReadRegistryLayer(HKEY_LOCAL_MACHINE, kPolicyKey, KEY_WOW64_64KEY,
                                     {settings::SourceKind::Policy, path}))
    return layer;
  return ReadRegistryLayer(HKEY_LOCAL_MACHINE, kPolicyKey, KEY_WOW64_32KEY,
                           {settings::SourceKind::Policy, path + " (32-bit view)"});
}

settings::Inputs SettingsInputs(std::u16string_view commandLine) {
  settings::Inputs inputs;
  inputs.defaults = settings::BuiltInDefaults();
  inputs.admin = ReadPolicySettings();
  inputs.user =
      ReadRegistryLayer(HKEY_CURRENT_USER, kUserKey, 0,
                        {settings::SourceKind::UserRegistry, "HKCU\\" + Utf8(Utf16(kUserKey))});
  inputs.commandLine = Utf8(commandLine);
  if (const wchar_t* level = ::_wgetenv(L"CORVANE_LOG"); level != nullptr && *level != L'\0')
    inputs.environmentLogLevel = Utf8(Utf16(level));
  return inputs;
}

}  // namespace corvane::win32
