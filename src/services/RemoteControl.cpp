// Starts the remote-assistance program beside the executable with the page's access code.

#include <string>
#include <string_view>

#include "app/Client.h"
#include "base/Log.h"

namespace corvane {

namespace {

constexpr std::u16string_view kProgram = u"rcviewer.exe";
constexpr std::u16string_view kParameterPrefix = u"accesscode=";

template <typename Char>
bool ShapesCommandLine(std::basic_string_view<Char> text) {
  for (Char c : text) {
    if (c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n') || c == Char('"'))
      return true;
  }
  return false;
}

}  // namespace

void Client::F_RemoteControl(std::u16string_view accessCode) {
  // A blank or a quote would split the code into several arguments or end the parameter.
  if (ShapesCommandLine(accessCode)) {
    log::Warning("remote-assistance",
                 "an access code holding a blank or a quote was refused; the program was not "
                 "started");
    return;
  }
  platform::CodePage& codePage = m_services.codePage;
  // The code page's best-fit mapping can turn harmless-looking characters (a full-width quote,
  // say) into one of those, so the text actually handed over is checked as well.
  const std::string parameters =
      codePage.WideToAnsi(std::u16string(kParameterPrefix) + std::u16string(accessCode));
  if (ShapesCommandLine(std::string_view(parameters))) {
    log::Warning("remote-assistance",
                 "an access code that the code page turns into a blank or a quote was refused; "
                 "the program was not started");
    return;
  }

  std::u16string path = m_services.app.Path();
  const std::u16string separator = m_services.app.PathSeparator();
  if (!path.ends_with(separator)) path += separator;  // an install at a drive's root
  path += kProgram;
  const Handle owner = m_controls.form.hWnd();
  m_services.shell.ShellExecuteA(owner, "open", codePage.WideToAnsi(path), parameters, "",
                                 platform::SW_SHOW);
}

}  // namespace corvane
