#include "FormApplication.h"

#include <cstdio>

#include "base/Failure.h"
#include "resources/Version.h"

namespace corvane::win32 {

std::u16string ArgumentText(std::wstring_view commandLine) {
  std::size_t i = 0;
  if (!commandLine.empty() && commandLine.front() == L'"') {
    const std::size_t close = commandLine.find(L'"', 1);
    i = close == std::wstring_view::npos ? commandLine.size() : close + 1;
  } else {
    while (i < commandLine.size() && commandLine[i] != L' ' && commandLine[i] != L'\t') ++i;
  }
  while (i < commandLine.size() && (commandLine[i] == L' ' || commandLine[i] == L'\t')) ++i;
  return Utf16(commandLine.substr(i));
}

std::uint16_t StringLanguageOf(LANGID language) {
  if (PRIMARYLANGID(language) != LANG_CHINESE) return language;
  switch (SUBLANGID(language)) {
    case SUBLANG_CHINESE_TRADITIONAL:  // Taiwan
      return 1028;
    case SUBLANG_CHINESE_HONGKONG:
    case SUBLANG_CHINESE_MACAU:
      return 3076;
    case SUBLANG_CHINESE_SIMPLIFIED:
    case SUBLANG_CHINESE_SINGAPORE:
      return 2052;
    default:
      return language;
  }
}

FormApplication::FormApplication(MainWindow& form, HINSTANCE instance)
    : m_form(form), m_instance(instance) {}

platform::VersionNumbers FormApplication::Version() {
  return {CORVANE_VERSION_MAJOR, CORVANE_VERSION_MINOR, CORVANE_VERSION_TWEAK};
}

std::u16string FormApplication::Path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(m_instance, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw Failure("cannot read the executable's path");
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return Utf16(slash == std::wstring::npos ? std::wstring_view(path)
                                           : std::wstring_view(path).substr(0, slash));
}

std::u16string FormApplication::CommandLine() {
  return ArgumentText(::GetCommandLineW());
}

void FormApplication::DoEvents() {
  MSG msg{};
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The main loop must still see it.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

std::vector<platform::Form*> FormApplication::Forms() {
  if (!m_form.Loaded()) return {};
  return {&m_form};
}

void FormApplication::EndNow() {
  // Windows ends the process once the end-session message is answered anyway.
  std::fflush(nullptr);
  ::ExitProcess(0);
}

std::int32_t FormApplication::MsgBox(std::u16string_view prompt, std::int32_t buttons,
                                     std::u16string_view title) {
  const std::wstring text = Wide(prompt);
  const std::wstring caption = Wide(title.empty() ? Title() : std::u16string(title));
  // The box's style values are the form library's own.
  const int answer = ::MessageBoxW(m_form.Window(), text.c_str(), caption.c_str(),
                                   static_cast<UINT>(buttons) | MB_SETFOREGROUND);
  if (answer == 0) throw Failure("cannot show the message box");
  return answer;
}

IconResources::~IconResources() {
  for (auto& [name, icon] : m_icons) ::DestroyIcon(icon);
}

IconPicture IconResources::LoadResIcon(std::u16string_view name) {
  auto it = m_icons.find(name);
  if (it == m_icons.end()) {
    // A name of digits is a resource number, as the resource compiler stores "1".
    std::wstring wide = Wide(name);
    LPCWSTR id = wide.c_str();
    if (!name.empty() && name.find_first_not_of(u"0123456789") == std::u16string_view::npos &&
        name.size() <= 5)
      id = MAKEINTRESOURCEW(std::stoi(wide));
    auto* icon = static_cast<HICON>(::LoadImageW(m_instance, id, IMAGE_ICON, 0, 0, 0));
    if (icon == nullptr) throw Failure("no such icon resource");
    it = m_icons.emplace(std::u16string(name), icon).first;
  }
  return IconPicture{static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(it->second))};
}

std::u16string UserLocale::LowerCase(std::u16string_view text) {
  if (text.empty()) return {};
  std::wstring wide = Wide(text);
  const int size = ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, wide.c_str(),
                                  static_cast<int>(wide.size()), nullptr, 0);
  if (size <= 0) throw Failure("cannot lower-case the text");
  std::wstring lower(static_cast<std::size_t>(size), L'\0');
  ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, wide.c_str(), static_cast<int>(wide.size()),
                 lower.data(), size);
  return Utf16(lower);
}

char16_t UserLocale::DecimalSeparator() {
  wchar_t separator[8] = {};
  if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) < 2) return u'.';
  return static_cast<char16_t>(separator[0]);
}

}  // namespace corvane::win32
