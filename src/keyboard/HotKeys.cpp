// The two hot-key letters of the main window and the actions they name.

#include <cstdint>
#include <optional>
#include <string>

#include "app/Client.h"
#include "base/Guard.h"
#include "bridge/PageScripts.h"
#include "keyboard/KeyBoardHookModule.h"

namespace corvane {

void Client::F_SetHotKeys(std::u16string_view popKey, std::u16string_view snapshotKey) {
  m_popHotKey = popKey;
  m_snapshotHotKey = snapshotKey;
  guarded([] { keyboard::TellHotKeys(); });
}

namespace keyboard {

std::optional<std::int16_t> LetterCode(platform::CodePage& codePage, std::u16string_view letter) {
  if (letter.empty()) return std::nullopt;
  // The first character is a surrogate pair when the letter starts outside the BMP.
  std::size_t length = 1;
  if (letter.size() > 1 && letter[0] >= 0xD800 && letter[0] <= 0xDBFF && letter[1] >= 0xDC00 &&
      letter[1] <= 0xDFFF)
    length = 2;
  const std::string bytes = codePage.WideToAnsi(letter.substr(0, length));
  if (bytes.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() > 1 && codePage.IsDBCSLeadByte(lead)) {
    const auto trail = static_cast<unsigned char>(bytes[1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((lead << 8) | trail));
  }
  return static_cast<std::int16_t>(lead);
}

namespace {

// A letter that cannot be converted names no key, like an empty one.
bool Names(std::u16string_view letter, std::int16_t keyCode) {
  platform::CodePage& codePage = *State().codePage;
  std::optional<std::int16_t> code;
  guarded([&] { code = LetterCode(codePage, letter); });
  return code && *code == keyCode;
}

}  // namespace

void TellHotKeys() {
  KeyBoardHookState& s = State();
  if (s.api == nullptr || s.client == nullptr || s.codePage == nullptr) return;
  const auto code = [&](std::u16string_view letter) {
    std::optional<std::int16_t> c;
    guarded([&] { c = LetterCode(*s.codePage, letter); });
    return c.value_or(0);
  };
  s.api->HotKeysChanged(code(s.client->m_popHotKey), code(s.client->m_snapshotHotKey));
}

void FireHotKey(std::int16_t keyCode) {
  if (State().client == nullptr) return;
  Client& client = *State().client;
  // The capture letter is read only when the pop-up letter does not match, so equal letters
  // pop the window only. The letters are read afresh: the page may have changed them.
  if (Names(client.m_popHotKey, keyCode)) {
    guarded([&] { client.F_PopWindow(); });
  } else if (Names(client.m_snapshotHotKey, keyCode)) {
    // No page loaded or a refused script: the key press just does nothing.
    guarded([&] { client.RunPageScript(bridge::InsertSnapshot2Script()); });
  }
}

}  // namespace keyboard
}  // namespace corvane
