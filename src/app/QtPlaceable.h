#pragma once

#include <QPointer>
#include <QWidget>

#include <quenarde/platform/Placeable.h>

namespace quenarde {

// A Qt widget as something CentralizaForm can move. A top-level widget is a
// form, centred over pMainForm's client area; any other widget is a control,
// centred in its parent when the parent is a top-level window. Both widgets
// are borrowed. GUI thread only.
class TQtPlaceable : public TPlaceable {
 public:
  TQtPlaceable(QWidget* pWidget, QWidget* pMainForm);
  TRect Bounds() const override;
  std::optional<TRect> ReferenceArea() const override;
  void MoveTo(int pLeft, int pTop) override;

 private:
  QPointer<QWidget> vWidget;
  QPointer<QWidget> vMainForm;
};

}  // namespace quenarde
