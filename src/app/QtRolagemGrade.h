#pragma once

#include <QObject>

namespace quenarde {

// Event filter that makes grids scroll row by row: a mouse-wheel turn
// towards the user becomes a Down-arrow key press on the watched widget, a
// turn away an Up-arrow press. Install it on a grid's viewport or on the
// grid itself. UI thread only.
class TQtRolagemGrade : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* pObjeto, QEvent* pEvento) override;
};

}  // namespace quenarde
