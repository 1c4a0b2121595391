#pragma once

#include <QCheckBox>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>

#include <quenarde/platform/Grid.h>

namespace quenarde {

// TCheckBoxControl over a borrowed QCheckBox (unchecked once it is destroyed).
class TQtCheckBox : public TCheckBoxControl {
 public:
  explicit TQtCheckBox(QCheckBox* pCheckBox) : vCheckBox(pCheckBox) {}
  bool Checked() const override { return vCheckBox && vCheckBox->isChecked(); }
  void SetChecked(bool pChecked) override {
    if (vCheckBox) vCheckBox->setChecked(pChecked);
  }

 private:
  QPointer<QCheckBox> vCheckBox;
};

// TDBGridControl over a QTableView fed by a QStandardItemModel that mirrors
// the borrowed data set (one column per field, headed by the field name).
// Selecting a row in the view moves the data set; while enabled, Mostra()
// (called by EnableControls) copies the rows again. The view is borrowed.
class TQtDBGrid : public TDBGridControl {
 public:
  TQtDBGrid(QTableView* pView, TDataSet& pDataSet);

  TDataSet& DataSet() override { return vDataSet; }
  void DisableControls() override { ++vSuspensoes; }
  void EnableControls() override;
  bool ControlsDisabled() const override { return vSuspensoes > 0; }

  // Copies the data set's rows into the view and selects its current row.
  void Mostra();
  QStandardItemModel& Modelo() { return vModelo; }

 private:
  void SegueLinhaDaGrade(int pLinha);

  QPointer<QTableView> vView;
  TDataSet& vDataSet;
  QStandardItemModel vModelo;
  int vSuspensoes = 0;
  bool vMostrando = false;
};

}  // namespace quenarde
