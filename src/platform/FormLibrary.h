#pragma once

// The form and control library: the top-level window `Client` and the controls it hosts.
// Every operation may throw corvane::Failure; the core decides whether that skips one step or
// ends a whole procedure. Geometry is in twips.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Types.h"

namespace corvane::platform {

class Menu;

// The top-level window.
class Form {
 public:
  virtual ~Form() = default;

  virtual Handle hWnd() = 0;

  virtual std::u16string Caption() = 0;
  virtual void SetCaption(std::u16string_view caption) = 0;

  virtual IconPicture Icon() = 0;
  virtual void SetIcon(IconPicture icon) = 0;

  virtual WindowState GetWindowState() = 0;
  // Raises the resize event when the state changes.
  virtual void SetWindowState(WindowState state) = 0;

  // True while the window is shown, minimised included; false once hidden.
  virtual bool Visible() = 0;
  virtual void Show() = 0;  // modeless
  virtual void Hide() = 0;

  // The outer rectangle, in twips.
  virtual std::int32_t Left() = 0;
  virtual std::int32_t Top() = 0;
  virtual std::int32_t Width() = 0;
  virtual std::int32_t Height() = 0;
  // Raises the resize event when the size changes.
  virtual void Move(std::int32_t left, std::int32_t top, std::int32_t width,
                    std::int32_t height) = 0;

  // A request to close the window: raises the unload event, and unless that sets its cancel
  // flag the window goes away, with its timers and controls.
  virtual void Unload() = 0;

  // Opens `menu` as a popup menu at the mouse position. Modal: a chosen item's click event is
  // raised before this returns.
  virtual void PopupMenu(Menu& menu) = 0;
};

class Timer {
 public:
  virtual ~Timer() = default;
  virtual bool Enabled() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual std::int32_t Interval() = 0;
  virtual void SetInterval(std::int32_t milliseconds) = 0;
};

class CommandButton {
 public:
  virtual ~CommandButton() = default;
  // Moves the button's left and top; its size stays.
  virtual void Move(std::int32_t left, std::int32_t top) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // Gives the button the keyboard focus.
  virtual void SetFocus() = 0;
};

// An invisible control that holds one picture.
class ImageHolder {
 public:
  virtual ~ImageHolder() = default;
  virtual std::optional<IconPicture> Picture() = 0;
  virtual void SetPicture(std::optional<IconPicture> picture) = 0;
};

// A menu with an indexed array of items under it; shown only as a popup menu.
class Menu {
 public:
  virtual ~Menu() = default;
  virtual void SetCaption(std::u16string_view caption) = 0;
  virtual void SetItemCaption(std::int16_t index, std::u16string_view caption) = 0;
};

}  // namespace corvane::platform
