#include "app/Client.h"
#include "base/Guard.h"
#include "bridge/CommandAddress.h"
#include "bridge/CommandFields.h"
#include "bridge/CommandTable.h"
#include "bridge/Conversions.h"

namespace corvane {

// The handler only ever sets Cancel: a navigation it does not stop goes ahead as the browser
// proposed. Every "[CMD]" address stays cancelled whatever the command then does, and a failing
// command ends silently; the page gets no answer either way.
void Client::wb_BeforeNavigate2(const std::u16string& url, bool& cancel) {
  trapped([&] {
    if (bridge::IsLocalDrivePath(url)) cancel = true;
    if (!bridge::CommandText(url)) return;
    cancel = true;
    RunCommand(url);
  });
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
