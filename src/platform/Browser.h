#pragma once

// The embedded web browser control `wb`. Operations may throw corvane::Failure.

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::platform {

class Browser {
 public:
  virtual ~Browser() = default;

  // Starts loading `url`. The control raises its before-navigate event for it first.
  virtual void Navigate2(const std::u16string& url) = 0;

  // Reads Document, then its script object, then runs execScript(code, language) there; returns
  // when the script has run. Fails when there is no document or the engine refuses the text.
  virtual void ExecScript(std::u16string_view code, std::u16string_view language) = 0;

  // The longest a script call waits for the page from now on, in milliseconds. A control whose
  // script calls always run to their end before returning may ignore it.
  virtual void SetScriptTimeout(std::int32_t milliseconds) = 0;

  // The address of the page now shown.
  virtual std::u16string LocationURL() = 0;

  // While the before-navigate event runs: the address or origin of the document that started
  // that navigation, as the engine tells it; empty when it cannot tell (a redirect, no referrer).
  virtual std::u16string NavigationSender() = 0;

  // The address of the document the main frame shows now (not one still loading); empty when
  // there is none.
  virtual std::u16string DocumentURL() = 0;

  // The control's size in twips.
  virtual float Width() = 0;
  virtual float Height() = 0;
  virtual void Move(std::int32_t left, std::int32_t top, std::int32_t width,
                    std::int32_t height) = 0;
};

}  // namespace corvane::platform
