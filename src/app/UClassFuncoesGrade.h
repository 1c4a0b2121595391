#pragma once

#include <QModelIndex>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStyleOptionViewItem>
#include <QVector>

class QEvent;
class QObject;
class QPainter;

namespace quenarde::UClassFuncoes {

// The grid routines of UClassFuncoes that paint or filter events. They need
// the toolkit, which only the app layer may include, so they live here
// beside TFuncoes (util/UClassFuncoes.h) under their own names; the grid
// classes TQtMarcadorDelegate and TQtRolagemGrade are built on them. UI
// thread only.
class TFuncoesGrade {
 public:
  // Cell painter of selection grids: a selected cell of a non-empty grid is
  // sky blue, any other white, text black; in the first column (the
  // MARCADOR field) image 1 of ImageListMarcadores when it is "S", image 0
  // otherwise, centred horizontally one pixel from the top.
  static void DBGridImgMarcadorGenerico(QPainter& Sender, const QStyleOptionViewItem& Rect,
                                        const QModelIndex& Column,
                                        const QVector<QPixmap>& ImageListMarcadores);

  // Clears the cell and draws pImagemList[pImagem] one pixel in from its
  // left and top when pColuna (the column's field name) equals pColunaNome,
  // ASCII case ignored. Exception "Erro ao inserir imagem no grid.\r" +
  // cause when the image is missing.
  static void DesenhaNoGrid(QPainter& Sender, const QString& pColuna, const QRect& pRect,
                            const QVector<QPixmap>& pImagemList, const QString& pColunaNome,
                            int pImagem);

  // Message filter: a mouse-wheel turn on pAlvo (a grid or its viewport)
  // becomes a Down-arrow key press on the grid (towards the user) or an
  // Up-arrow press (away); Handled is then true. Other messages: false.
  static void PScrollDbGrid(QObject& pAlvo, QEvent& Msg, bool& Handled);
};

}  // namespace quenarde::UClassFuncoes
