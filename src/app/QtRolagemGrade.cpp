#include "app/QtRolagemGrade.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace quenarde {

bool TQtRolagemGrade::eventFilter(QObject* pObjeto, QEvent* pEvento) {
  if (pEvento->type() != QEvent::Wheel) return QObject::eventFilter(pObjeto, pEvento);
  const int vDelta = static_cast<QWheelEvent*>(pEvento)->angleDelta().y();
  if (vDelta == 0) return QObject::eventFilter(pObjeto, pEvento);
  // The viewport of a view receives the wheel; the keys go to the view.
  QObject* vAlvo = pObjeto;
  if (auto* vArea = qobject_cast<QAbstractScrollArea*>(pObjeto->parent())) {
    if (vArea->viewport() == pObjeto) vAlvo = vArea;
  }
  QKeyEvent vTecla(QEvent::KeyPress, vDelta < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(vAlvo, &vTecla);
  return true;
}

}  // namespace quenarde
