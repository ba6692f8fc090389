#pragma once

// The main window's design: the controls the form library creates for `Client` and their
// properties at creation. Geometry in twips.

#include <cstdint>
#include <string_view>

namespace corvane::design {

inline constexpr std::int32_t kClientWidth = 4545;  // client area, 303 x 202 pixels
inline constexpr std::int32_t kClientHeight = 3030;

inline constexpr std::int32_t kBrowserLeft = 0, kBrowserTop = 0;
inline constexpr std::int32_t kBrowserWidth = 4095, kBrowserHeight = 3015;

inline constexpr std::int32_t kTimeoutInterval = 2000;  // c_timeout, enabled at creation
inline constexpr bool kTimeoutEnabled = true;
inline constexpr std::int32_t kFlashInterval = 600;  // c_flashTaskBar, disabled at creation
inline constexpr bool kFlashEnabled = false;

inline constexpr std::int32_t kFocusButtonWidth = 615, kFocusButtonHeight = 375;
inline constexpr bool kFocusButtonEnabled = false, kFocusButtonVisible = false;

inline constexpr std::int32_t kCaptureWidth = 135, kCaptureHeight = 135;  // invisible

inline constexpr std::u16string_view kMenuCaption = u"System";
inline constexpr std::u16string_view kMenuItemCaptions[] = {u"View", u"Exit"};

// The icon resources; "1" is the application icon and the window's icon at creation.
inline constexpr std::u16string_view kAppIcon = u"1";
inline constexpr std::u16string_view kGrayIcon = u"ICO_GRAY";
inline constexpr std::u16string_view kBlankIcon = u"ICO_TRANSPARENT";

}  // namespace corvane::design
