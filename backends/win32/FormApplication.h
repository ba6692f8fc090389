#pragma once

// What the form library offers about the running application, its resources and the locale's
// rules, on the Windows calls.

#include <map>
#include <string>

#include "MainWindow.h"
#include "Win32.h"
#include "app/StartAddress.h"
#include "bridge/SenderOrigin.h"

namespace corvane::win32 {

// The text after the program's own name and the blanks that follow it, as Windows keeps the
// command line (the name quoted or not).
std::u16string ArgumentText(std::wstring_view commandLine);

// The string table's language for a user interface language id: the four of the table, with
// the Chinese variants they stand for; any other id as it is.
std::uint16_t StringLanguageOf(LANGID language);

class FormApplication final : public platform::Application {
 public:
  FormApplication(MainWindow& form, HINSTANCE instance);

  std::u16string Title() override { return u"Corvane"; }
  platform::VersionNumbers Version() override;
  std::u16string Path() override;
  std::u16string PathSeparator() override { return u"\\"; }
  std::u16string CommandLine() override;
  std::u16string ConsoleAddress() override { return m_consoleAddress; }
  std::u16string TrustedOrigins() override { return m_trustedOrigins; }
  // What the desk's settings gave, before the window object is made; the built-in values until
  // then.
  void UseDeskSettings(std::u16string consoleAddress, std::u16string trustedOrigins) {
    m_consoleAddress = std::move(consoleAddress);
    m_trustedOrigins = std::move(trustedOrigins);
  }
  std::intptr_t hInstance() override { return reinterpret_cast<std::intptr_t>(m_instance); }
  void DoEvents() override;
  std::vector<platform::Form*> Forms() override;
  std::int32_t MsgBox(std::u16string_view prompt, std::int32_t buttons,
                      std::u16string_view title) override;
  void EndNow() override;

 private:
  MainWindow& m_form;
  std::u16string m_consoleAddress = app::DefaultLoginAddress();
  std::u16string m_trustedOrigins = bridge::BuiltInTrustedOrigins();
  HINSTANCE m_instance;
};

class IconResources final : public platform::Resources {
 public:
  explicit IconResources(HINSTANCE instance) : m_instance(instance) {}
  ~IconResources() override;
  IconResources(const IconResources&) = delete;
  IconResources& operator=(const IconResources&) = delete;

  std::uint16_t StringLanguage() override { return StringLanguageOf(::GetUserDefaultUILanguage()); }
  // Each icon is loaded once, at its own size, and lives as long as the resources.
  IconPicture LoadResIcon(std::u16string_view name) override;

 private:
  HINSTANCE m_instance;
  std::map<std::u16string, HICON, std::less<>> m_icons;
};

class UserLocale final : public platform::Locale {
 public:
  std::u16string LowerCase(std::u16string_view text) override;
  char16_t DecimalSeparator() override;
};

}  // namespace corvane::win32
