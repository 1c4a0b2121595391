#include "platform/DataSet.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace quenarde {

void TDataSet::AddFieldDef(const std::string& pName, TFieldType pDataType) {
  if (vActive) throw EDatabaseError("Cannot change the fields of an open dataset");
  vFieldDefs.push_back(TFieldDef{pName, pDataType});
}

void TDataSet::ClearFields() {
  if (vActive) throw EDatabaseError("Cannot change the fields of an open dataset");
  vFieldDefs.clear();
}

void TDataSet::Open() {
  if (vActive) return;
  if (vFieldDefs.empty()) throw EDatabaseError("Dataset has no fields");
  vActive = true;
  vRows.clear();
  vCurrent = -1;
  vEof = vBof = true;
}

void TDataSet::Close() {
  vActive = false;
  vRows.clear();
  vCurrent = -1;
  vEof = vBof = true;
}

void TDataSet::EmptyDataSet() {
  CheckActive();
  vRows.clear();
  vCurrent = -1;
  vEof = vBof = true;
}

void TDataSet::Append(std::vector<Variant> pValues) {
  CheckActive();
  pValues.resize(vFieldDefs.size(), Variant::Null());
  vRows.push_back(std::move(pValues));
  vCurrent = RecordCount() - 1;
  vEof = vBof = false;
}

void TDataSet::First() {
  CheckActive();
  vCurrent = vRows.empty() ? -1 : 0;
  vBof = true;
  vEof = vRows.empty();
}

void TDataSet::Last() {
  CheckActive();
  vCurrent = RecordCount() - 1;
  vEof = true;
  vBof = vRows.empty();
}

void TDataSet::Next() {
  CheckActive();
  vBof = false;
  if (vCurrent + 1 < RecordCount()) {
    ++vCurrent;
  } else {
    vEof = true;
  }
}

void TDataSet::Prior() {
  CheckActive();
  vEof = false;
  if (vCurrent > 0) {
    --vCurrent;
  } else {
    vBof = true;
  }
}

int TDataSet::FieldIndex(const std::string& pName) const {
  for (int i = 0; i < FieldCount(); ++i) {
    if (SameText(vFieldDefs[static_cast<size_t>(i)].Name, pName)) return i;
  }
  return -1;
}

int TDataSet::CheckedIndex(const std::string& pName) const {
  const int vIndex = FieldIndex(pName);
  if (vIndex < 0) throw EDatabaseError("Field '" + pName + "' not found");
  return vIndex;
}

void TDataSet::CheckActive() const {
  if (!vActive) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

const std::vector<Variant>& TDataSet::CurrentRow() const {
  CheckActive();
  if (vCurrent < 0) throw EDatabaseError("Dataset has no current row");
  return vRows[static_cast<size_t>(vCurrent)];
}

const Variant& TDataSet::FieldValue(const std::string& pName) const {
  return CurrentRow()[static_cast<size_t>(CheckedIndex(pName))];
}

const Variant& TDataSet::FieldValue(int pIndex) const {
  if (pIndex < 0 || pIndex >= FieldCount()) {
    throw EDatabaseError("Field index out of range (" + std::to_string(pIndex) + ")");
  }
  return CurrentRow()[static_cast<size_t>(pIndex)];
}

void TDataSet::SetFieldValue(const std::string& pName, const Variant& pValue) {
  const int vIndex = CheckedIndex(pName);
  CurrentRow();
  vRows[static_cast<size_t>(vCurrent)][static_cast<size_t>(vIndex)] = pValue;
}

}  // namespace quenarde
