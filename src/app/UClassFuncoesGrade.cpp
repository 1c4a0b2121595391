/*
 * Forwards grid painting to TQtMarcadorDelegate and turns mouse-wheel events into arrow-key
 * presses, so a wheel turn moves a grid like the keyboard does.
 */
#include <quenarde/app/UClassFuncoesGrade.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <quenarde/app/QtMarcadorDelegate.h>

namespace quenarde::UClassFuncoes {

void TFuncoesGrade::DBGridImgMarcadorGenerico(QPainter& Sender, const QStyleOptionViewItem& Rect,
                                              const QModelIndex& Column,
                                              const QVector<QPixmap>& ImageListMarcadores) {
  // A temporary delegate over the image list paints this one cell and is gone after the call.
  TQtMarcadorDelegate(ImageListMarcadores).paint(&Sender, Rect, Column);
}

void TFuncoesGrade::DesenhaNoGrid(QPainter& Sender, const QString& pColuna, const QRect& pRect,
                                  const QVector<QPixmap>& pImagemList, const QString& pColunaNome,
                                  int pImagem) {
  TQtMarcadorDelegate::DesenhaNoGrid(Sender, pRect, pColuna, pImagemList, pColunaNome, pImagem);
}

void TFuncoesGrade::PScrollDbGrid(QObject& pAlvo, QEvent& Msg, bool& Handled) {
  Handled = false;
  if (Msg.type() != QEvent::Wheel) return;
  // Only the vertical delta counts, so a purely horizontal scroll stays unhandled.
  const int vDelta = static_cast<QWheelEvent&>(Msg).angleDelta().y();
  if (vDelta == 0) return;
  // The viewport of a view receives the wheel; the keys go to the view.
  QObject* vAlvo = &pAlvo;
  if (auto* vArea = qobject_cast<QAbstractScrollArea*>(pAlvo.parent())) {
    if (vArea->viewport() == &pAlvo) vAlvo = vArea;
  }
  // One key press per wheel event whatever the delta's size: for example y = -120 (towards the
  // user) gives Key_Down, +120 gives Key_Up.
  QKeyEvent vTecla(QEvent::KeyPress, vDelta < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(vAlvo, &vTecla);
  Handled = true;
}

}  // namespace quenarde::UClassFuncoes
