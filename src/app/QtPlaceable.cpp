/*
 * Adapts a borrowed QWidget to TPlaceable. Bounds gives its rectangle, ReferenceArea the rectangle
 * to centre it in, and MoveTo sets its position. Once the widget is gone, bounds are empty and
 * there is no reference.
 */
#include <quenarde/app/QtPlaceable.h>

namespace quenarde {

namespace {

TRect ToRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

TQtPlaceable::TQtPlaceable(QWidget* pWidget, QWidget* pMainForm)
    : vWidget(pWidget), vMainForm(pMainForm) {}

TRect TQtPlaceable::Bounds() const {
  if (!vWidget) return {};
  // A form's position counts its frame, as the VCL's Left/Top do.
  return ToRect(vWidget->isWindow() ? vWidget->frameGeometry() : vWidget->geometry());
}

std::optional<TRect> TQtPlaceable::ReferenceArea() const {
  if (!vWidget) return std::nullopt;
  if (vWidget->isWindow()) {
    if (!vMainForm || vMainForm == vWidget) return std::nullopt;
    return ToRect(vMainForm->geometry());  // client area, on screen
  }
  const QWidget* vOwner = vWidget->parentWidget();
  // rect() starts at 0,0 in the parent's own coordinates, the same frame that move() uses for a
  // child.
  if (vOwner == nullptr || !vOwner->isWindow()) return std::nullopt;
  return ToRect(vOwner->rect());
}

void TQtPlaceable::MoveTo(int pLeft, int pTop) {
  if (vWidget) vWidget->move(pLeft, pTop);
}

}  // namespace quenarde
