#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>
#include <QVector>

namespace quenarde {

// Painter of selection grids: a selected cell is sky blue, any other white,
// text black; the first column (the MARCADOR field, "S" or "N") shows image 1
// of the list when marked and image 0 otherwise, centred horizontally one
// pixel from the top. UI thread only.
class TQtMarcadorDelegate : public QStyledItemDelegate {
 public:
  TQtMarcadorDelegate(QVector<QPixmap> pImagens, QObject* pPai = nullptr)
      : QStyledItemDelegate(pPai), vImagens(std::move(pImagens)) {}

  void paint(QPainter* pPainter, const QStyleOptionViewItem& pOpcao,
             const QModelIndex& pIndice) const override;

  // Clears the cell and draws pImagens[pImagem] one pixel in from its left
  // and top when pCampo equals pColunaNome (ASCII case ignored). Exception
  // "Erro ao inserir imagem no grid.\r" + cause when the image is missing.
  static void DesenhaNoGrid(QPainter& pPainter, const QRect& pRect, const QString& pCampo,
                            const QVector<QPixmap>& pImagens, const QString& pColunaNome,
                            int pImagem);

 private:
  QVector<QPixmap> vImagens;
};

}  // namespace quenarde
