#pragma once

// The events that the form library, its controls and the capture control raise on the main
// window. The backend calls them on the user-interface thread.

#include <cstdint>
#include <string>

namespace corvane::platform {

class FormEvents {
 public:
  virtual ~FormEvents() = default;
  // Once, before the window is first shown.
  virtual void Form_Load() = 0;
  // After every change of the window's size or state, also when it is first shown.
  virtual void Form_Resize() = 0;
  // Any request to close the window. Setting `cancel` keeps it loaded.
  virtual void Form_Unload(bool& cancel) = 0;
  // Once, when the window object is released after it was unloaded.
  virtual void Form_Terminate() = 0;
  virtual void c_timeout_Timer() = 0;
  virtual void c_flashTaskBar_Timer() = 0;
  virtual void subMenuSys_Click(std::int16_t index) = 0;
  // Before every navigation of the page and of its frames. Setting `cancel` stops it.
  virtual void wb_BeforeNavigate2(const std::u16string& url, bool& cancel) = 0;
  virtual void m_captureKit_OnCaptured(const std::u16string& first, const std::u16string& second,
                                       const std::u16string& third) = 0;
};

}  // namespace corvane::platform
