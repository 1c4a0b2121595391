/*
 * Tests the Qt data grid adapter and its helpers: marking rows of a TDataSet-backed grid while a
 * "mark all" check box is kept in step, mouse-wheel scrolling that moves the current row, and the
 * marker delegate that paints images into cells. The fixture builds a three-row dataset with an
 * integer MARCADOR column and a string NOME column, then wraps a QTableView in TQtDBGrid. Moving
 * the view's current index moves the dataset cursor. The last test calls the same routines through
 * their TFuncoesGrade names.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QWheelEvent>
#include <cstdlib>
#include <memory>

#include <quenarde/app/QtDBGrid.h>
#include <quenarde/app/QtMarcadorDelegate.h>
#include <quenarde/app/QtRolagemGrade.h>
#include <quenarde/app/UClassFuncoesGrade.h>
#include <quenarde/platform/DataSet.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/util/UClassFuncoes.h>

#include "QtOffscreen.h"

namespace quenarde {
namespace {

using CF = UClassFuncoes::TFuncoes;

class QtDBGridTest : public test::QtOffscreenTest {
 protected:
  // Every row is appended with MARCADOR 0, and First leaves the cursor on record 1 before the grid
  // is built over the dataset.
  void SetUp() override {
    vDados.AddFieldDef("MARCADOR", TFieldType::ftInteger);
    vDados.AddFieldDef("NOME", TFieldType::ftString);
    vDados.Open();
    for (const char* vNome : {"ana", "bia", "caio"}) vDados.Append({0, vNome});
    vDados.First();
    vGrade = std::make_unique<TQtDBGrid>(&vView, vDados);
  }

  // Reads the marker column's text from the grid model; a mark shows as the string "1" or "0".
  QString Marca(int pLinha) { return vGrade->Modelo().item(pLinha, 0)->text(); }

  TDataSet vDados;
  QTableView vView;
  QCheckBox vTodos;
  // Declared last, so it is destroyed first, before the view and the dataset that it refers to.
  std::unique_ptr<TQtDBGrid> vGrade;
};

// Marking toggles only the current record and leaves the cursor where it was. The all-marked box
// turns on only once every row is marked. With the box checked, MarcaTodos marks each row and here
// ends on record 1.
TEST_F(QtDBGridTest, MarcaALinhaAtualEMarcaTodosSoQuandoTodasEstaoMarcadas) {
  TQtCheckBox vCheck(&vTodos);
  vView.setCurrentIndex(vGrade->Modelo().index(1, 1));  // the user clicks "bia"
  // View rows are 0-based while RecNo is 1-based, so row 1 is record 2.
  ASSERT_EQ(vDados.RecNo(), 2);

  CF::DBGridMarcadorGenerico(*vGrade, &vCheck);
  EXPECT_EQ(vDados.RecNo(), 2);
  EXPECT_EQ(Marca(1), "1");
  EXPECT_EQ(Marca(0), "0");
  EXPECT_FALSE(vTodos.isChecked());
  // ControlsDisabled is false after the call, so any suspension done while marking has been
  // undone.
  EXPECT_FALSE(vGrade->ControlsDisabled());

  vTodos.setChecked(true);
  CF::DBGridMarcaTodosGenerico(*vGrade, vCheck);
  EXPECT_EQ(vDados.RecNo(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Marca(i), "1") << i;

  vView.setCurrentIndex(vGrade->Modelo().index(2, 0));
  CF::DBGridMarcadorGenerico(*vGrade, &vCheck);  // unmarks "caio"
  EXPECT_EQ(Marca(2), "0");
  EXPECT_FALSE(vTodos.isChecked());
  CF::DBGridMarcadorGenerico(*vGrade, &vCheck);  // marks it again: all marked
  EXPECT_EQ(Marca(2), "1");
  EXPECT_TRUE(vTodos.isChecked());
  // The cursor stays on "caio", record 3, the row that was current when it was marked.
  EXPECT_EQ(vDados.RecNo(), 3);
}

// With controls disabled, MarcaTodos changes nothing. On an empty dataset both routines return
// without error and add no record.
TEST_F(QtDBGridTest, MarcaTodosNaoFazNadaComGradeSuspensaOuVazia) {
  TQtCheckBox vCheck(&vTodos);
  vTodos.setChecked(true);
  vGrade->DisableControls();
  CF::DBGridMarcaTodosGenerico(*vGrade, vCheck);
  vGrade->EnableControls();
  EXPECT_EQ(Marca(0), "0");

  vDados.EmptyDataSet();
  CF::DBGridMarcaTodosGenerico(*vGrade, vCheck);
  CF::DBGridMarcadorGenerico(*vGrade, &vCheck);
  EXPECT_EQ(vDados.RecordCount(), 0);
}

// The wheel moves the current row one row at a time, as the arrow keys do.
TEST_F(QtDBGridTest, RodaDoMouseAndaUmaLinha) {
  TQtRolagemGrade vRolagem;
  vView.viewport()->installEventFilter(&vRolagem);
  vView.setCurrentIndex(vGrade->Modelo().index(0, 0));
  // Sends a vertical wheel event with angleDelta (0, pDelta) straight to the viewport, where the
  // installed filter sees it; 120 is one standard notch.
  const auto Roda = [&](int pDelta) {
    QWheelEvent vRoda(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, pDelta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vView.viewport(), &vRoda);
  };
  Roda(-120);  // towards the user
  EXPECT_EQ(vView.currentIndex().row(), 1);
  EXPECT_EQ(vDados.RecNo(), 2);
  Roda(-120);
  // One more step down reaches row 2, then a positive delta moves back up one row to row 1.
  Roda(120);
  EXPECT_EQ(vView.currentIndex().row(), 1);
}

// A solid 8×8 pixmap, so the colour of a painted pixel tells which image was drawn.
QPixmap Quadrado(const QColor& pCor) {
  QPixmap vPixmap(8, 8);
  vPixmap.fill(pCor);
  return vPixmap;
}

// The marker column shows image 1 for "S" and image 0 otherwise; a selected
// cell is painted sky blue.
TEST_F(QtDBGridTest, PintorDoMarcadorDesenhaAImagemDaMarca) {
  QStandardItemModel vModelo(2, 2);
  vModelo.setItem(0, 0, new QStandardItem("S"));
  vModelo.setItem(1, 0, new QStandardItem("N"));
  vModelo.setItem(0, 1, new QStandardItem("ana"));
  // Image 0 is red and image 1 is green, so a green pixel means an "S" cell was drawn.
  TQtMarcadorDelegate vPintor({Quadrado(Qt::red), Quadrado(Qt::green)});
  // The 40×20 image holds three 20×10 cells: marked at (0,0), unmarked at (0,10), selected at
  // (20,0). The 8 px image is centred horizontally at x = (20−8)/2 = 6, covering columns 6..13,
  // and the rest of the cell is cleared to white.
  QImage vImagem(40, 20, QImage::Format_RGB32);
  vImagem.fill(Qt::black);
  QPainter vPainter(&vImagem);
  QStyleOptionViewItem vOpcao;
  vOpcao.rect = QRect(0, 0, 20, 10);
  vPintor.paint(&vPainter, vOpcao, vModelo.index(0, 0));
  vOpcao.rect = QRect(0, 10, 20, 10);
  vPintor.paint(&vPainter, vOpcao, vModelo.index(1, 0));
  vOpcao.rect = QRect(20, 0, 20, 10);
  vOpcao.state |= QStyle::State_Selected;
  vPintor.paint(&vPainter, vOpcao, vModelo.index(0, 1));
  vPainter.end();
  EXPECT_EQ(vImagem.pixelColor(10, 1), QColor(Qt::green));  // marked, centred, 1 px down
  EXPECT_EQ(vImagem.pixelColor(10, 0), QColor(Qt::white));
  EXPECT_EQ(vImagem.pixelColor(6, 11), QColor(Qt::red));        // unmarked: columns 6..13
  EXPECT_EQ(vImagem.pixelColor(5, 11), QColor(Qt::white));      // outside the image: cleared
  EXPECT_EQ(vImagem.pixelColor(39, 9), QColor(166, 202, 240));  // selected cell

  QImage vOutra(20, 20, QImage::Format_RGB32);
  vOutra.fill(Qt::black);
  QPainter vPainter2(&vOutra);
  const QVector<QPixmap> vImagens{Quadrado(Qt::blue)};
  // Column names compare without case, so "status" matches "STATUS" and draws image 0, while
  // "NOME" does not match and draws nothing.
  TQtMarcadorDelegate::DesenhaNoGrid(vPainter2, QRect(0, 0, 20, 20), "status", vImagens, "STATUS",
                                     0);
  TQtMarcadorDelegate::DesenhaNoGrid(vPainter2, QRect(0, 0, 20, 20), "NOME", vImagens, "STATUS", 0);
  try {
    TQtMarcadorDelegate::DesenhaNoGrid(vPainter2, QRect(0, 0, 20, 20), "STATUS", vImagens, "STATUS",
                                       3);
    ADD_FAILURE();
  } catch (const Exception& e) {
    // rfind with position 0 returning 0 checks that the message starts with this prefix.
    EXPECT_EQ(std::string(e.what()).rfind("Erro ao inserir imagem no grid.\r", 0), 0u);
  }
  vPainter2.end();
  // The matching call cleared the cell to white and drew the 8 px image from (1,1), covering 1..8,
  // so (9,9) is white again.
  EXPECT_EQ(vOutra.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(vOutra.pixelColor(1, 1), QColor(Qt::blue));
  EXPECT_EQ(vOutra.pixelColor(9, 9), QColor(Qt::white));
}

// The routines answer to their own names too, for the chain's developers.
TEST_F(QtDBGridTest, RotinasDaGradePelosSeusNomes) {
  using FG = UClassFuncoes::TFuncoesGrade;
  vView.setCurrentIndex(vGrade->Modelo().index(0, 0));
  QWheelEvent vRoda(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  bool vTratada = false;
  // For a wheel event, PScrollDbGrid sets the handled flag and moves one row. For any other event
  // type, here Enter, it clears the flag.
  FG::PScrollDbGrid(*vView.viewport(), vRoda, vTratada);
  EXPECT_TRUE(vTratada);
  EXPECT_EQ(vView.currentIndex().row(), 1);
  QEvent vOutroEvento(QEvent::Enter);
  FG::PScrollDbGrid(*vView.viewport(), vOutroEvento, vTratada);
  EXPECT_FALSE(vTratada);

  QStandardItemModel vModelo(1, 1);
  vModelo.setItem(0, 0, new QStandardItem("S"));
  QImage vImagem(20, 20, QImage::Format_RGB32);
  vImagem.fill(Qt::black);
  QPainter vPainter(&vImagem);
  QStyleOptionViewItem vOpcao;
  vOpcao.rect = QRect(0, 0, 20, 10);
  // DBGridImgMarcadorGenerico paints as the delegate does. This DesenhaNoGrid takes the column
  // name before the rect and still matches lowercase "marcador" to "MARCADOR".
  FG::DBGridImgMarcadorGenerico(vPainter, vOpcao, vModelo.index(0, 0),
                                {Quadrado(Qt::red), Quadrado(Qt::green)});
  FG::DesenhaNoGrid(vPainter, "marcador", QRect(0, 10, 20, 10), {Quadrado(Qt::blue)}, "MARCADOR",
                    0);
  vPainter.end();
  EXPECT_EQ(vImagem.pixelColor(10, 1), QColor(Qt::green));
  EXPECT_EQ(vImagem.pixelColor(1, 11), QColor(Qt::blue));
}

}  // namespace
}  // namespace quenarde
