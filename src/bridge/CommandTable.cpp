#include "bridge/CommandTable.h"

#include <array>
#include <cstdint>
#include <limits>

#include "app/Client.h"
#include "base/Failure.h"
#include "base/Types.h"
#include "bridge/Conversions.h"

namespace corvane::bridge {

namespace {

// The page gives the content size in pixels; the window's frame adds this much around it.
constexpr std::int32_t kFrameWidthPixels = 6;
constexpr std::int32_t kFrameHeightPixels = 30;

// (pixels + frame) × 15 in 32-bit arithmetic, failing where either step would overflow.
std::int32_t OuterTwips(std::int32_t pixels, std::int32_t framePixels) {
  const std::int64_t sum = std::int64_t{pixels} + framePixels;
  if (sum > std::numeric_limits<std::int32_t>::max()) throw Failure("overflow");
  const std::int64_t twips = sum * kTwipsPerPixel;
  if (twips > std::numeric_limits<std::int32_t>::max() ||
      twips < std::numeric_limits<std::int32_t>::min())
    throw Failure("overflow");
  return static_cast<std::int32_t>(twips);
}

std::int32_t ArgumentToInt32(Client& client, const CommandFields& fields, std::size_t k) {
  const std::u16string& text = fields.Raw(k);
  return ToInt32(text, client.services().locale.DecimalSeparator());
}

bool ArgumentToBoolean(Client& client, const CommandFields& fields, std::size_t k) {
  const std::u16string& text = fields.Raw(k);
  return ToBoolean(text, client.services().locale.DecimalSeparator());
}

// The window is restored first, so the left and top kept are those of the normal window, and
// it stays restored even when an argument then turns out to be missing or bad.
void ResizeWindow(Client& client, const CommandFields& fields) {
  platform::Form& form = client.controls().form;
  form.SetWindowState(WindowState::Normal);
  const std::int32_t left = form.Left();
  const std::int32_t top = form.Top();
  const std::int32_t height = OuterTwips(ArgumentToInt32(client, fields, 2), kFrameHeightPixels);
  const std::int32_t width = OuterTwips(ArgumentToInt32(client, fields, 1), kFrameWidthPixels);
  form.Move(left, top, width, height);
}

void SetWindowTitle(Client& client, const CommandFields& fields) {
  const std::u16string caption = fields.Decoded(1);
  client.controls().form.SetCaption(caption);
}

void SetTrayTitle(Client& client, const CommandFields& fields) {
  const std::u16string tip = fields.Decoded(1);
  client.F_TraySetTip(tip);
}

void RestoreWindow(Client& client, const CommandFields&) {
  client.controls().form.SetWindowState(WindowState::Normal);
}

void MinimizeWindow(Client& client, const CommandFields&) {
  client.controls().form.SetWindowState(WindowState::Minimized);
}

// The unload handling decides between hiding to the tray and exiting.
void CloseWindow(Client& client, const CommandFields&) {
  client.controls().form.Unload();
}

void ExitByPage(Client& client, const CommandFields&) {
  constexpr std::int32_t kExitRequestedByPage = 2;
  client.F_ExitApp(kExitRequestedByPage);
}

// The flashing timer stops itself once the window is in front, so it is not started when the
// window already is.
void FlashIcon(Client& client, const CommandFields&) {
  const Handle foreground = client.services().desktop.GetForegroundWindow();
  if (foreground == client.controls().form.hWnd()) return;
  client.controls().c_flashTaskBar.SetEnabled(true);
}

void PopWindow(Client& client, const CommandFields&) {
  client.F_PopWindow();
}

void SetIconStyle(Client& client, const CommandFields& fields) {
  client.F_SetIconStyle(fields.Raw(1));
}

void ShowBalloon(Client& client, const CommandFields& fields) {
  const std::u16string title = fields.Decoded(1);
  const std::u16string text = fields.Decoded(2);
  client.F_TrayBalloon(title, text);
}

void StartRemoteControl(Client& client, const CommandFields& fields) {
  client.F_RemoteControl(fields.Raw(1));
}

void SetHotKeys(Client& client, const CommandFields& fields) {
  const std::u16string& snapshotKey = fields.Raw(2);
  const std::u16string& popKey = fields.Raw(1);
  client.F_SetHotKeys(popKey, snapshotKey);
}

void StartCapture(Client& client, const CommandFields& fields) {
  const std::u16string first = fields.Decoded(1);
  const std::u16string second = fields.Decoded(2);
  const std::u16string third = fields.Decoded(3);
  const bool flag = ArgumentToBoolean(client, fields, 5);
  const std::u16string& fourth = fields.Raw(4);
  client.F_StartCapture(first, second, third, fourth, flag);
}

constexpr std::array<CommandEntry, 17> kCommandTable{{
    {u"resize", &ResizeWindow},
    {u"setwndrect", &ResizeWindow},
    {u"setwndtitle", &SetWindowTitle},
    {u"settraytitle", &SetTrayTitle},
    {u"normal", &RestoreWindow},
    {u"min", &MinimizeWindow},
    {u"close", &CloseWindow},
    {u"closewnd", &CloseWindow},
    {u"exit", &ExitByPage},
    {u"quit", &ExitByPage},
    {u"flashicon", &FlashIcon},
    {u"popwnd", &PopWindow},
    {u"seticon", &SetIconStyle},
    {u"balloon", &ShowBalloon},
    {u"telecontrol", &StartRemoteControl},
    {u"hotkey", &SetHotKeys},
    {u"snapshot", &StartCapture},
}};

}  // namespace

std::span<const CommandEntry> CommandTable() {
  return kCommandTable;
}

CommandAction FindCommand(std::u16string_view verb) {
  for (const CommandEntry& entry : kCommandTable)
    if (entry.verb == verb) return entry.action;
  return nullptr;
}

}  // namespace corvane::bridge
