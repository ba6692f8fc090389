#include "browser/BrowserRules.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <array>
#include <string>

namespace corvane::linuxwin {
namespace {

constexpr std::array<double, 13> kZoomSteps = {0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                               1.25, 1.5,  1.75, 2.0, 2.5, 3.0};

}  // namespace

AfterCrash DecideAfterCrash(const std::vector<SteadyTime>& earlier, SteadyTime now) {
  const auto recent = std::count_if(earlier.begin(), earlier.end(), [&](SteadyTime t) {
    return t <= now && now - t < std::chrono::minutes(1);
  });
  return recent < kReloadsPerMinute ? AfterCrash::Reload : AfterCrash::GiveUp;
}

std::chrono::seconds RetryDelay(int attempt) {
  constexpr int kLongest = 60;
  int seconds = 2;
  for (int i = 1; i < attempt && seconds < kLongest; ++i) seconds *= 2;
  return std::chrono::seconds(std::min(seconds, kLongest));
}

bool EngineOpensScheme(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(address.substr(0, colon));
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // The engine's own: the network's, local files, inline data and its internal pages.
  constexpr std::array<std::string_view, 7> kOpened = {"http",  "https", "file",    "data",
                                                       "about", "blob",  "resource"};
  return std::find(kOpened.begin(), kOpened.end(), scheme) != kOpened.end();
}

bool EngineReplacedWithBlank(std::string_view requested, std::string_view committed) {
  return committed == "about:blank" && !requested.empty() && !requested.starts_with("about:");
}

KeyAction KeyActionOf(KeyPress key) {
  if (key.alt) return KeyAction::None;
  if (key.keyval == GDK_KEY_F5 && !key.control) return KeyAction::Reload;
  if (!key.control) return KeyAction::None;
  switch (key.keyval) {
    case GDK_KEY_r:
    case GDK_KEY_R:
      return key.shift ? KeyAction::ReloadBypassingCache : KeyAction::Reload;
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      return KeyAction::ZoomIn;
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
    case GDK_KEY_KP_Subtract:
      return KeyAction::ZoomOut;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      return key.shift ? KeyAction::None : KeyAction::ZoomReset;
    default:
      return KeyAction::None;
  }
}

bool PressesShellPageButton(KeyPress key) {
  if (key.control || key.alt) return false;
  return key.keyval == GDK_KEY_Return || key.keyval == GDK_KEY_KP_Enter ||
         key.keyval == GDK_KEY_ISO_Enter;
}

double ZoomAfter(KeyAction action, double current) {
  switch (action) {
    case KeyAction::ZoomIn:
      for (double step : kZoomSteps)
        if (step > current + 1e-6) return step;
      return kZoomSteps.back();
    case KeyAction::ZoomOut:
      for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step)
        if (*step < current - 1e-6) return *step;
      return kZoomSteps.front();
    case KeyAction::ZoomReset:
      return 1.0;
    default:
      return current;
  }
}

}  // namespace corvane::linuxwin
