#include "WindowBackend.h"

#include "app/ClientDesign.h"

namespace corvane::win32 {
namespace {
constexpr UINT_PTR kTimeoutTimerId = 1;
constexpr UINT_PTR kFlashTimerId = 2;
}  // namespace

WindowBackend::WindowBackend(HINSTANCE instance)
    : form(relay, instance, ToPixels(design::kClientWidth), ToPixels(design::kClientHeight)),
      wb(relay, form, design::kBrowserLeft, design::kBrowserTop, design::kBrowserWidth,
         design::kBrowserHeight),
      c_timeout(form, relay, kTimeoutTimerId, &platform::FormEvents::c_timeout_Timer,
                design::kTimeoutInterval, design::kTimeoutEnabled),
      c_flashTaskBar(form, relay, kFlashTimerId, &platform::FormEvents::c_flashTaskBar_Timer,
                     design::kFlashInterval, design::kFlashEnabled),
      c_btnFocus(form, design::kFocusButtonWidth, design::kFocusButtonHeight,
                 design::kFocusButtonEnabled, design::kFocusButtonVisible),
      menuSys(design::kMenuCaption, {std::u16string(design::kMenuItemCaptions[0]),
                                     std::u16string(design::kMenuItemCaptions[1])}),
      m_captureKit(form,
                   [this](const std::u16string& first, const std::u16string& second,
                          const std::u16string& third) {
                     relay.Raise([&](platform::FormEvents& events) {
                       events.m_captureKit_OnCaptured(first, second, third);
                     });
                   }),
      app(form, instance),
      resources(instance) {
  form.AddUnloadAction([this] {
    c_timeout.Dispose();
    c_flashTaskBar.Dispose();
    m_captureKit.Dispose();
    wb.Close();
  });
  // The window's icon at creation is the application icon.
  guarded([&] { form.SetIcon(resources.LoadResIcon(design::kAppIcon)); });
}

platform::Platform WindowBackend::Wiring() {
  return platform::Platform{
      platform::ClientControls{form, wb, c_timeout, c_flashTaskBar, c_btnFocus, c_normalIcon,
                               c_grayIcon, menuSys, m_captureKit},
      platform::Services{app, resources, locale, desktop, inputClock, procedures, keyboardHook,
                         shell, modules, codePage}};
}

void WindowBackend::ShowNormal() {
  if (!form.Loaded() || form.Destroyed()) return;
  guarded([&] { form.Show(); });
}

}  // namespace corvane::win32
