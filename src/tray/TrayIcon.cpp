// The tray icon procedures of the main window. They have no failure handling of their own: a
// failing platform call ends the procedure and reaches the caller's guard or trap.

#include <optional>

#include "app/Client.h"
#include "base/Failure.h"
#include "platform/Shell.h"
#include "tray/NotifyIconCallForm.h"

namespace corvane {

void Client::SendTrayRecord(std::uint32_t message) {
  const auto form = tray::ToCallForm(m_nid, m_services.codePage);
  m_services.shell.Shell_NotifyIconA(message, form);
}

void Client::F_TrayAdd() {
  platform::Form& form = m_controls.form;
  m_nid.uID = 0;
  m_nid.hWnd = form.hWnd();
  tray::FillTextField(m_nid.szTip, form.Caption());
  m_nid.cbSize = static_cast<std::int32_t>(tray::kNotifyIconDataSize);
  m_nid.hIcon = form.Icon().handle;
  m_nid.uCallbackMessage = tray::WM_TRAY_CALLBACK;
  m_nid.uFlags = tray::NIF_MESSAGE | tray::NIF_ICON | tray::NIF_TIP;
  SendTrayRecord(platform::NIM_ADD);
}

void Client::F_TraySetIcon(std::optional<IconPicture> picture) {
  if (!picture) return;
  m_nid.hIcon = picture->handle;
  m_nid.uFlags = tray::NIF_ICON;
  SendTrayRecord(platform::NIM_MODIFY);
}

void Client::F_TraySetTip(std::u16string_view text) {
  tray::FillTextField(m_nid.szTip, text);
  m_nid.uFlags = tray::NIF_TIP;
  SendTrayRecord(platform::NIM_MODIFY);
}

void Client::F_TrayBalloon(std::u16string_view title, std::u16string_view text) {
  tray::FillTextField(m_nid.szInfoTitle, title);
  tray::FillTextField(m_nid.szInfo, text);
  m_nid.dwInfoFlags = tray::NIIF_INFO;
  m_nid.uFlags = tray::NIF_INFO;
  // 10003, not 10000: the value the shell has always been given.
  m_nid.uTimeout = 10003;
  SendTrayRecord(platform::NIM_MODIFY);
}

void Client::F_SetIconStyle(std::u16string_view style) {
  platform::ImageHolder* holder = nullptr;
  if (style == u"normal") {
    holder = &m_controls.c_normalIcon;
  } else if (style == u"gray") {
    holder = &m_controls.c_grayIcon;
  } else {
    return;
  }
  const std::optional<IconPicture> picture = holder->Picture();
  if (!picture) throw Failure("the image control holds no picture");
  m_controls.form.SetIcon(*picture);
  F_TraySetIcon(m_controls.form.Icon());
}

void Client::RemoveTrayIcon() {
  m_nid.uFlags = 0;
  SendTrayRecord(platform::NIM_DELETE);
}

}  // namespace corvane
