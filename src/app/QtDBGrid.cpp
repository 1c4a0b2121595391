/*
 * Mirrors a data set into a Qt table model and makes the data set's cursor follow the view's
 * current row. Mostra rebuilds the model by walking every record, then walks back to the old
 * record number; SegueLinhaDaGrade walks from the first record to the chosen row. vMostrando keeps
 * the selection changes a rebuild causes from moving the cursor.
 */
#include <quenarde/app/QtDBGrid.h>

#include <QItemSelectionModel>

#include <quenarde/platform/DataSet.h>

namespace quenarde {

TQtDBGrid::TQtDBGrid(QTableView* pView, TDataSet& pDataSet) : vView(pView), vDataSet(pDataSet) {
  vView->setModel(&vModelo);
  vView->setSelectionBehavior(QAbstractItemView::SelectRows);
  QObject::connect(
      vView->selectionModel(), &QItemSelectionModel::currentRowChanged, vView,
      [this](const QModelIndex& pAtual, const QModelIndex&) { SegueLinhaDaGrade(pAtual.row()); });
  Mostra();
}

void TQtDBGrid::EnableControls() {
  // Surplus EnableControls calls leave the count at 0 rather than negative; only the call that
  // reaches 0 redraws.
  if (vSuspensoes > 0) --vSuspensoes;
  if (vSuspensoes == 0) Mostra();
}

void TQtDBGrid::Mostra() {
  if (!vView) return;
  vMostrando = true;
  vModelo.clear();
  QStringList vCabecalho;
  for (const TFieldDef& vCampo : vDataSet.FieldDefs()) {
    vCabecalho << QString::fromStdString(vCampo.Name);
  }
  vModelo.setHorizontalHeaderLabels(vCabecalho);
  if (vDataSet.Active()) {
    // RecNo counts from 1: record 3 is model row 2.
    const int vAtual = vDataSet.RecNo();
    for (vDataSet.First(); !vDataSet.Eof(); vDataSet.Next()) {
      QList<QStandardItem*> vLinha;
      for (int i = 0; i < vDataSet.FieldCount(); ++i) {
        const Variant& vValor = vDataSet.FieldValue(i);
        const std::string vTexto = vValor.IsNull() || vValor.IsEmpty() ? "" : vValor.AsString();
        // The model takes ownership of its items.
        vLinha << new QStandardItem(QString::fromStdString(vTexto));
      }
      vModelo.appendRow(vLinha);
    }
    vDataSet.First();
    while (vDataSet.RecNo() < vAtual && !vDataSet.Eof()) vDataSet.Next();
    // A RecNo of 0 selects no row.
    if (vAtual > 0) vView->setCurrentIndex(vModelo.index(vAtual - 1, 0));
  }
  vMostrando = false;
}

void TQtDBGrid::SegueLinhaDaGrade(int pLinha) {
  // View rows count from 0, so row 2 walks until RecNo reaches 3.
  if (vMostrando || ControlsDisabled() || !vDataSet.Active() || pLinha < 0) return;
  vDataSet.First();
  while (vDataSet.RecNo() < pLinha + 1 && !vDataSet.Eof()) vDataSet.Next();
}

}  // namespace quenarde
