#pragma once

#include <string>

namespace quenarde {

// A page of a tabbed container that can be brought to the front.
class TTabPage {
 public:
  virtual ~TTabPage() = default;
  virtual void BringToFront() = 0;
};

// A control that can receive the input focus. Implementations wrap a toolkit
// widget (the Qt adapter lives in app/) or stand in for one in tests. Used on
// the user-interface thread only; callers borrow the object for one call.
class TControl {
 public:
  virtual ~TControl() = default;
  virtual bool Enabled() const = 0;
  // Enabled, visible and able to take the focus now.
  virtual bool CanFocus() const = 0;
  virtual void SetFocus() = 0;
};

// A (masked) edit field. Text() reads as the VCL's masked edit does: the
// literal characters of the mask are kept and empty places read as blanks,
// so an untouched date field reads "  /  /    ".
class TEditControl : public TControl {
 public:
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& pText) = 0;
  virtual void Clear() = 0;
  // The tab page that directly holds the control, or nullptr when its parent
  // is anything else. The page belongs to the control.
  virtual TTabPage* ParentTabPage() = 0;
};

}  // namespace quenarde
