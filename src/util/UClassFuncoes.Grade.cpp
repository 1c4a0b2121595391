// Grades com coluna de marcacao.
#include <quenarde/platform/DataSet.h>
#include <quenarde/platform/Grid.h>
#include <quenarde/platform/Text.h>
#include <quenarde/util/UClassFuncoes.h>

namespace quenarde::UClassFuncoes {

namespace {

// Integer field holding the mark; only the value 1 counts as marked, while null, empty and any
// other value count as unmarked.
constexpr const char* cMarcador = "MARCADOR";

bool Marcado(const TDataSet& pDataSet) {
  const Variant& vValor = pDataSet.FieldValue(cMarcador);
  return !vValor.IsNull() && !vValor.IsEmpty() && vValor.AsInteger() == 1;
}

// Walks from the first record, so cost grows with pRecNo; a number past the end leaves the cursor
// at Eof.
void VaiParaRegistro(TDataSet& pDataSet, int pRecNo) {
  pDataSet.First();
  while (pDataSet.RecNo() < pRecNo && !pDataSet.Eof()) pDataSet.Next();
}

// Leaves the cursor on the first unmarked record or at Eof, so callers must reposition afterwards.
bool TodosMarcados(TDataSet& pDataSet) {
  for (pDataSet.First(); !pDataSet.Eof(); pDataSet.Next()) {
    if (!Marcado(pDataSet)) return false;
  }
  return true;
}

// Screen updates stay suspended for the scope, also when a step raises.
class TSuspendeGrade {
 public:
  explicit TSuspendeGrade(TDBGridControl& pGrade) : vGrade(pGrade) { vGrade.DisableControls(); }
  ~TSuspendeGrade() { vGrade.EnableControls(); }
  TSuspendeGrade(const TSuspendeGrade&) = delete;
  TSuspendeGrade& operator=(const TSuspendeGrade&) = delete;

 private:
  TDBGridControl& vGrade;
};

}  // namespace

// Toggles the current record. Unmarking clears the 'all' box at once. Marking scans every record
// and ticks the box only if none is left unmarked, then returns to the saved row, because the scan
// moved the cursor.
void TFuncoes::DBGridMarcadorGenerico(TDBGridControl& pDBGrid, TCheckBoxControl* pCheckBoxTodos) {
  TDataSet& vDataSet = pDBGrid.DataSet();
  if (!vDataSet.Active() || vDataSet.RecordCount() == 0) return;
  TSuspendeGrade vSuspensa(pDBGrid);
  const int vLinha = vDataSet.RecNo();
  const bool vMarcar = !Marcado(vDataSet);
  vDataSet.SetFieldValue(cMarcador, vMarcar ? 1 : 0);
  if (!vMarcar) {
    if (pCheckBoxTodos) pCheckBoxTodos->SetChecked(false);
    return;
  }
  const bool vTodos = TodosMarcados(vDataSet);
  if (pCheckBoxTodos && vTodos) pCheckBoxTodos->SetChecked(true);
  VaiParaRegistro(vDataSet, vLinha);
}

void TFuncoes::DBGridMarcaTodosGenerico(TDBGridControl& pDBGrid, const TCheckBoxControl& pCheck) {
  TDataSet& vDataSet = pDBGrid.DataSet();
  // The ControlsDisabled test makes this a no-op while the grid is already suspended, as inside a
  // TSuspendeGrade scope.
  if (!vDataSet.Active() || vDataSet.RecordCount() == 0 || pDBGrid.ControlsDisabled()) return;
  TSuspendeGrade vSuspensa(pDBGrid);
  const int vValor = pCheck.Checked() ? 1 : 0;
  for (vDataSet.First(); !vDataSet.Eof(); vDataSet.Next())
    vDataSet.SetFieldValue(cMarcador, vValor);
  vDataSet.First();
}

// A first call on a column sorts ascending by pComplemento + pCampoColuna. Calling again with the
// same column switches to a descending index named after the column plus "_INV" (for example
// "NOME_INV"), created once and then reused; that index ignores pComplemento.
void TFuncoes::ordenaColuna(const std::string& pCampoColuna, TDataSet& pDataSet,
                            const std::string& pComplemento) {
  if (!pDataSet.Active()) return;
  if (pDataSet.IndexFieldNames() != pComplemento + pCampoColuna) {
    pDataSet.SetIndexFieldNames(pComplemento + pCampoColuna);
  } else {
    const std::string vInvertido = UpperCase(pCampoColuna + "_INV");
    if (!pDataSet.HasIndex(vInvertido)) pDataSet.AddIndex(vInvertido, pCampoColuna, true);
    pDataSet.SetIndexName(vInvertido);
  }
  pDataSet.First();
}

}  // namespace quenarde::UClassFuncoes
