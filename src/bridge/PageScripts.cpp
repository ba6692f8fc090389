#include "bridge/PageScripts.h"

#include <string>

#include "app/Client.h"
#include "base/Failure.h"
#include "base/Log.h"

namespace corvane {

namespace bridge {

std::u16string SetIdleTimeScript(std::uint32_t idleMilliseconds) {
  std::u16string number;
  for (const char c : std::to_string(idleMilliseconds)) number += static_cast<char16_t>(c);
  return u"try{setIdleTime(" + number + u");}catch(e){}";
}

std::u16string LogoutScript() {
  return u"try{logout('noConfirm');}catch(e){}";
}

std::u16string GetSnapshotParamScript(std::u16string_view second, std::u16string_view third,
                                      std::u16string_view first) {
  return u"try{getSnapshotParam('" + EscapeForScriptLiteral(second) + u"','" +
         EscapeForScriptLiteral(third) + u"','" + EscapeForScriptLiteral(first) + u"');}catch(e){}";
}

std::u16string InsertSnapshot2Script() {
  // Only scheduled, so the script returns before the page function runs.
  return u"try{setTimeout('insert_snapshot2()',1);}catch(e){}";
}

std::u16string EscapeForScriptLiteral(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    switch (c) {
      case u'\\':
        out += u"\\\\";
        break;
      case u'\'':
        out += u"\\'";
        break;
      case u'\r':
        out += u"\\r";
        break;
      case u'\n':
        out += u"\\n";
        break;
      // Line terminators to the script engine, even inside a string literal.
      case u'\u2028':
        out += u"\\u2028";
        break;
      case u'\u2029':
        out += u"\\u2029";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace bridge

void Client::RunPageScript(std::u16string_view script) {
  // Idle times and screen captures are the console's alone: a page the agent followed a link to
  // gets none of them. Without any document the browser's own call fails as it always did.
  const std::u16string document = m_controls.wb.DocumentURL();
  if (!document.empty() && !FromConsole(document)) {
    log::Debug("script.origin", "a script call was skipped: the page is not the console's");
    throw Failure("the page is not the console's");
  }
  // The browser reads the document and its script object afresh on every call.
  m_controls.wb.ExecScript(script, bridge::kScriptLanguage);
}

}  // namespace corvane
