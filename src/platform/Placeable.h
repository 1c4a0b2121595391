#pragma once

#include <optional>

namespace quenarde {

struct TRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// A form or control that can be centred over what owns it. A form's
// reference is the main form's client area on screen; a control's is the
// client area of the form that owns it, in that form's client coordinates.
// Implementations wrap a toolkit widget (the Qt adapter lives in app/) or
// stand in for one in tests. User-interface thread only.
class TPlaceable {
 public:
  virtual ~TPlaceable() = default;
  // Outer rectangle, in the coordinates of ReferenceArea.
  virtual TRect Bounds() const = 0;
  // nullopt when there is nothing to centre over (no main form, the main
  // form itself, or a control whose owner is not a form).
  virtual std::optional<TRect> ReferenceArea() const = 0;
  virtual void MoveTo(int pLeft, int pTop) = 0;
};

}  // namespace quenarde
