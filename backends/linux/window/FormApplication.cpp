#include "window/FormApplication.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/Failure.h"
#include "resources/Version.h"
#include "session/Utf8.h"
#include "window/LocaleRules.h"

namespace corvane::linuxwin {

FormApplication::FormApplication(MainWindow& form, std::u16string commandLine, std::u16string path)
    : m_form(form), m_commandLine(std::move(commandLine)), m_path(std::move(path)) {
  // A question about a window that has unloaded has no one left to ask for; it is answered
  // Cancel, so the program can end.
  m_form.AddUnloadAction([this] {
    for (GtkWidget* dialog : m_openDialogs)
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  });
}

platform::VersionNumbers FormApplication::Version() {
  // The fourth part of the project version is the form library's revision.
  return {CORVANE_VERSION_MAJOR, CORVANE_VERSION_MINOR, CORVANE_VERSION_TWEAK};
}

std::intptr_t FormApplication::hInstance() {
  // Nothing on this desktop takes a module instance; any non-zero value will do.
  return reinterpret_cast<std::intptr_t>(this);
}

void FormApplication::DoEvents() {
  for (int i = 0; i < kMaxEventsPerYield && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

std::vector<platform::Form*> FormApplication::Forms() {
  if (!m_form.Loaded()) return {};
  return {&m_form};
}

void FormApplication::EndNow() {
  // Without the static destructors: the engine's threads still run, and what must go at exit
  // (the engine's private runtime folder) is registered with at_quick_exit.
  std::fflush(nullptr);
  std::quick_exit(0);
}

std::int32_t FormApplication::MsgBox(std::u16string_view prompt, std::int32_t buttons,
                                     std::u16string_view title) {
  const std::int32_t buttonSet = buttons & 0xF;
  if (buttonSet != 0 && buttonSet != platform::vbOKCancel)
    throw Failure("only OK and OK/Cancel boxes are offered");
  GtkMessageType icon = GTK_MESSAGE_OTHER;
  const char* iconName = nullptr;
  switch (buttons & 0x70) {
    case 16:
      icon = GTK_MESSAGE_ERROR;
      iconName = "dialog-error";
      break;
    case platform::vbQuestion:
      icon = GTK_MESSAGE_QUESTION;
      iconName = "dialog-question";
      break;
    case 48:
      icon = GTK_MESSAGE_WARNING;
      iconName = "dialog-warning";
      break;
    case 64:
      icon = GTK_MESSAGE_INFO;
      iconName = "dialog-information";
      break;
    default:
      break;
  }
  GtkWindow* parent = m_form.Visible() ? m_form.Window() : nullptr;
  GtkWidget* dialog = gtk_message_dialog_new(
      parent, GTK_DIALOG_MODAL, icon,
      buttonSet == platform::vbOKCancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
      linuxdesk::ToUtf8(prompt).c_str());
  const std::u16string caption = title.empty() ? Title() : std::u16string(title);
  gtk_window_set_title(GTK_WINDOW(dialog), linuxdesk::ToUtf8(caption).c_str());
  // GTK 3 message dialogs draw no image for their type unless given one.
  if (iconName != nullptr) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* image = gtk_image_new_from_icon_name(iconName, GTK_ICON_SIZE_DIALOG);
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
    gtk_widget_show(image);
    // Setting an image makes the dialog's type "other"; the type still tells assistive
    // technologies what kind of box this is.
    g_object_set(dialog, "message-type", icon, nullptr);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  // The default button also has the focus, so Return answers with it.
  const bool secondIsDefault = buttonSet == platform::vbOKCancel && (buttons & 0x300) == 0x100;
  const int defaultResponse = secondIsDefault ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_OK;
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), defaultResponse);
  if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), defaultResponse))
    gtk_widget_grab_focus(button);
  g_object_ref(dialog);
  m_openDialogs.push_back(dialog);
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  m_openDialogs.erase(std::find(m_openDialogs.begin(), m_openDialogs.end(), dialog));
  gtk_widget_destroy(dialog);
  g_object_unref(dialog);
  if (response == GTK_RESPONSE_OK) return platform::IDOK;
  return buttonSet == platform::vbOKCancel ? platform::IDCANCEL : platform::IDOK;
}

std::u16string EnvironmentLocale::LowerCase(std::u16string_view text) {
  return LowerCaseText(text);
}

}  // namespace corvane::linuxwin
