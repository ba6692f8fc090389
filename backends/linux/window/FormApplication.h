#pragma once

// What the form library tells about the running application, its resources and its locale,
// plus the question box and the event loop.

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/StartAddress.h"
#include "bridge/SenderOrigin.h"
#include "icons/Icons.h"
#include "platform/Application.h"
#include "window/EventRelay.h"
#include "window/MainWindow.h"

namespace corvane::linuxwin {

class FormApplication final : public platform::Application {
 public:
  // At most this many events per DoEvents: an always-ready source must not hold it forever.
  static constexpr int kMaxEventsPerYield = 10000;

  FormApplication(MainWindow& form, std::u16string commandLine, std::u16string path);

  std::u16string Title() override { return u"Corvane"; }
  platform::VersionNumbers Version() override;
  std::u16string Path() override { return m_path; }
  std::u16string PathSeparator() override { return u"/"; }
  std::u16string CommandLine() override { return m_commandLine; }
  std::u16string ConsoleAddress() override { return m_consoleAddress; }
  std::u16string TrustedOrigins() override { return m_trustedOrigins; }
  // What the desk's settings gave, before the window object is made; the built-in values until
  // then.
  void UseDeskSettings(std::u16string consoleAddress, std::u16string trustedOrigins) {
    m_consoleAddress = std::move(consoleAddress);
    m_trustedOrigins = std::move(trustedOrigins);
  }
  std::intptr_t hInstance() override;
  void DoEvents() override;
  std::vector<platform::Form*> Forms() override;
  std::int32_t MsgBox(std::u16string_view prompt, std::int32_t buttons,
                      std::u16string_view title) override;
  void EndNow() override;

 private:
  MainWindow& m_form;
  std::u16string m_consoleAddress = app::DefaultLoginAddress();
  std::u16string m_trustedOrigins = bridge::BuiltInTrustedOrigins();
  std::u16string m_commandLine;
  std::u16string m_path;
  std::vector<GtkWidget*> m_openDialogs;  // question boxes now running, innermost last
};

class IconResources final : public platform::Resources {
 public:
  IconResources(linuxdesk::Icons& icons, std::uint16_t language)
      : m_icons(icons), m_language(language) {}
  std::uint16_t StringLanguage() override { return m_language; }
  IconPicture LoadResIcon(std::u16string_view name) override { return m_icons.Load(name); }

 private:
  linuxdesk::Icons& m_icons;
  std::uint16_t m_language;
};

class EnvironmentLocale final : public platform::Locale {
 public:
  explicit EnvironmentLocale(char16_t decimalSeparator) : m_decimalSeparator(decimalSeparator) {}
  std::u16string LowerCase(std::u16string_view text) override;
  char16_t DecimalSeparator() override { return m_decimalSeparator; }

 private:
  char16_t m_decimalSeparator;
};

}  // namespace corvane::linuxwin
