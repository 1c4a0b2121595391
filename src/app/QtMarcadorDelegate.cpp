/*
 * Paints selection-grid cells. Every cell first gets a sky-blue or white background. Columns other
 * than 0 then draw their text through the base delegate. Column 0 draws a stored pixmap chosen by
 * its "S"/"N" value. DesenhaNoGrid is a separate static helper that draws a chosen image into a
 * cell of one named column.
 */
#include <quenarde/app/QtMarcadorDelegate.h>

#include <QPainter>

#include <quenarde/platform/Exceptions.h>

namespace quenarde {

namespace {

// The sky blue of the old grids (clSkyBlue).
const QColor cAzulCeu(166, 202, 240);

}  // namespace

void TQtMarcadorDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& pOpcao,
                                const QModelIndex& pIndice) const {
  const bool vSelecionada = pOpcao.state.testFlag(QStyle::State_Selected);
  // A selection only shows as sky blue while the model has at least one row.
  const QColor vFundo = vSelecionada && pIndice.model()->rowCount() > 0 ? cAzulCeu : Qt::white;
  pPainter->fillRect(pOpcao.rect, vFundo);
  if (pIndice.column() != 0) {
    QStyleOptionViewItem vOpcao(pOpcao);
    vOpcao.state &= ~QStyle::State_Selected;  // the colours above are the grid's own
    vOpcao.palette.setColor(QPalette::Text, Qt::black);
    QStyledItemDelegate::paint(pPainter, vOpcao, pIndice);
    return;
  }
  // Any value but exactly "S", including "s" or empty, picks image 0.
  const int vImagem = pIndice.data().toString() == "S" ? 1 : 0;
  if (vImagem >= vImagens.size()) return;
  const QPixmap& vPixmap = vImagens[vImagem];
  // The pixmap is centred horizontally: a cell 20 wide with a 16-wide pixmap gives x = left + 2.
  const int x = pOpcao.rect.left() + (pOpcao.rect.width() - vPixmap.width()) / 2;
  pPainter->drawPixmap(x, pOpcao.rect.top() + 1, vPixmap);
}

void TQtMarcadorDelegate::DesenhaNoGrid(QPainter& pPainter, const QRect& pRect,
                                        const QString& pCampo, const QVector<QPixmap>& pImagens,
                                        const QString& pColunaNome, int pImagem) {
  if (pCampo.compare(pColunaNome, Qt::CaseInsensitive) != 0) return;
  // A cell of another column returned untouched above; only a bad index for the named column
  // throws.
  if (pImagem < 0 || pImagem >= pImagens.size()) {
    throw Exception("Erro ao inserir imagem no grid.\rImagem " + std::to_string(pImagem) +
                    " não existe na lista.");
  }
  pPainter.fillRect(pRect, Qt::white);
  pPainter.drawPixmap(pRect.left() + 1, pRect.top() + 1, pImagens[pImagem]);
}

}  // namespace quenarde
