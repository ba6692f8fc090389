#include "app/Client.h"
#include "app/StartAddress.h"
#include "base/Guard.h"
#include "base/Log.h"
#include "bridge/CommandAddress.h"
#include "bridge/CommandFields.h"
#include "bridge/CommandTable.h"
#include "bridge/Conversions.h"
#include "bridge/SenderOrigin.h"

namespace corvane {

// The handler only ever sets Cancel: a navigation it does not stop goes ahead as the browser
// proposed. Every "[CMD]" address stays cancelled whatever the command then does, and a failing
// command ends silently; the page gets no answer either way.
void Client::wb_BeforeNavigate2(const std::u16string& url, bool& cancel) {
  trapped([&] {
    if (bridge::IsLocalDrivePath(url)) cancel = true;
    if (!bridge::CommandText(url)) return;
    cancel = true;
    std::u16string sender;
    guarded([&] { sender = m_controls.wb.NavigationSender(); });
    const auto allowed =
        bridge::AllowedOrigins(m_url, app::DefaultLoginAddress(), m_trustedOrigins);
    switch (bridge::JudgeCommand(sender, url, allowed)) {
      case bridge::CommandVerdict::ForeignSender:
        return RefusedOrigin(sender, "from");
      case bridge::CommandVerdict::ForeignAddress:
        return RefusedOrigin(url, "to");
      case bridge::CommandVerdict::Carried:
        break;
    }
    RunCommand(url);
  });
}

bool Client::FromConsole(std::u16string_view address) const {
  return bridge::IsAllowedSender(
      address, bridge::AllowedOrigins(m_url, app::DefaultLoginAddress(), m_trustedOrigins));
}

void Client::RefusedOrigin(std::u16string_view address, std::string_view what) {
  // Once per origin, for a bounded number of origins: a hostile page may send thousands from
  // as many host names as it likes. The origin is no secret; the command (an access code, a
  // balloon's text) may be, so it is not written.
  constexpr std::size_t kOriginsNamed = 32;
  const std::u16string origin = bridge::OriginOf(address).value_or(u"unknown");
  const std::string text(origin.begin(), origin.end());  // an origin is ASCII
  const std::u16string key = std::u16string(what.begin(), what.end()) + u" " + origin;
  if (m_refusedOrigins.count(key) != 0) return;
  if (m_refusedOrigins.size() >= kOriginsNamed) {
    log::Warning("command.origins",
                 "commands from or to further origins that are not the console were ignored");
    return;
  }
  m_refusedOrigins.insert(key);
  const std::string kind = what == "from" ? "sender" : "address";
  log::Warning("command." + kind + "." + text,
               what == "from" ? "a command from " + text + ", which is not the console, was ignored"
                              : "a command naming an address on " + text +
                                    ", which is not the console, was ignored");
}

void Client::RunCommand(const std::u16string& url) {
  const auto commandText = bridge::CommandText(url);
  if (!commandText) return;
  // An empty command text has no field 0, so reading the verb fails.
  const bridge::CommandFields fields(bridge::Split(*commandText, u","));
  const std::u16string verb = m_services.locale.LowerCase(fields.Raw(0));
  if (const bridge::CommandAction action = bridge::FindCommand(verb)) action(*this, fields);
}

}  // namespace corvane
