/*
 * Keeps a small table in memory: field definitions that can change only while closed, rows stored
 * as Variant vectors, and a cursor index with Eof and Bof flags. The expected order is to define
 * fields, Open, then Append and navigate; reads and writes go through the current row after a
 * case-insensitive field lookup. SortRows reorders the rows under an ascending field list or a
 * stored named index, and moves the cursor index so it stays on the same record.
 */
#include <quenarde/platform/DataSet.h>

#include <algorithm>
#include <numeric>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Text.h>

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
  // Opening an open dataset does nothing and keeps its rows. Reopening after Close starts with no
  // rows.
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
  // Short rows are padded and long ones cut: with three fields, {1} becomes {1,Null,Null} and a
  // fourth value is dropped.
  pValues.resize(vFieldDefs.size(), Variant::Null());
  vRows.push_back(std::move(pValues));
  vCurrent = RecordCount() - 1;
  vEof = vBof = false;
}

void TDataSet::First() {
  CheckActive();
  // Bof is set even when rows exist. Eof is set only when the dataset is empty, in which case the
  // cursor is -1.
  vCurrent = vRows.empty() ? -1 : 0;
  vBof = true;
  vEof = vRows.empty();
}

void TDataSet::Last() {
  CheckActive();
  // Unlike First, Last always sets Eof. On an empty dataset the cursor is -1.
  vCurrent = RecordCount() - 1;
  vEof = true;
  vBof = vRows.empty();
}

void TDataSet::Next() {
  CheckActive();
  vBof = false;
  // At the last row the cursor stays where it is and only Eof is set. So First followed by a loop
  // of "while not Eof, read, Next" reads each of two rows once: row 0, row 1, then Eof.
  if (vCurrent + 1 < RecordCount()) {
    ++vCurrent;
  } else {
    vEof = true;
  }
}

void TDataSet::Prior() {
  CheckActive();
  vEof = false;
  // At the first row, or when there are no rows, the cursor stays and Bof is set.
  if (vCurrent > 0) {
    --vCurrent;
  } else {
    vBof = true;
  }
}

int TDataSet::FieldIndex(const std::string& pName) const {
  for (int i = 0; i < FieldCount(); ++i) {
    // If two fields share a name, ignoring case, the first one found wins.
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
  // A cursor of -1 (no rows, or an emptied dataset) raises instead of indexing.
  if (vCurrent < 0) throw EDatabaseError("Dataset has no current row");
  return vRows[static_cast<size_t>(vCurrent)];
}

const Variant& TDataSet::FieldValue(const std::string& pName) const {
  return CurrentRow()[static_cast<size_t>(CheckedIndex(pName))];
}

const Variant& TDataSet::FieldValue(int pIndex) const {
  // The index is checked against the definitions before the active and current-row checks.
  if (pIndex < 0 || pIndex >= FieldCount()) {
    throw EDatabaseError("Field index out of range (" + std::to_string(pIndex) + ")");
  }
  return CurrentRow()[static_cast<size_t>(pIndex)];
}

void TDataSet::SetFieldValue(const std::string& pName, const Variant& pValue) {
  const int vIndex = CheckedIndex(pName);
  // The call is made only for its checks; it returns a const row, so the write goes through vRows
  // directly. An unknown field raises before a closed dataset does.
  CurrentRow();
  vRows[static_cast<size_t>(vCurrent)][static_cast<size_t>(vIndex)] = pValue;
}

// ---- Order ----

namespace {

int CompareValues(const Variant& a, const Variant& b) {
  const bool vNullA = a.IsNull() || a.IsEmpty();
  const bool vNullB = b.IsNull() || b.IsEmpty();
  // Null and Empty sort equal to each other and before every other value.
  if (vNullA || vNullB) return vNullA == vNullB ? 0 : (vNullA ? -1 : 1);
  if (a.IsNumeric() && b.IsNumeric()) {
    const double x = a.AsDouble();
    const double y = b.AsDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  // When either value is not numeric, both sides are compared as uppercased text.
  return CompareText(AnsiUpperCase(a.AsString()), AnsiUpperCase(b.AsString()));
}

std::vector<std::string> SplitFields(const std::string& pFields) {
  std::vector<std::string> vFields;
  std::size_t vStart = 0;
  // Using "<=" lets the piece after the last ';' be read. Blank pieces are dropped, so "A; ;B;"
  // gives A and B, and "" gives no fields.
  while (vStart <= pFields.size()) {
    std::size_t vEnd = pFields.find(';', vStart);
    if (vEnd == std::string::npos) vEnd = pFields.size();
    const std::string vField = Trim(pFields.substr(vStart, vEnd - vStart));
    if (!vField.empty()) vFields.push_back(vField);
    vStart = vEnd + 1;
  }
  return vFields;
}

}  // namespace

void TDataSet::SortRows(const std::string& pFields, bool pDescending) {
  std::vector<int> vColumns;
  // Every field is resolved before any row moves, so an unknown name leaves the order untouched.
  for (const std::string& vField : SplitFields(pFields)) vColumns.push_back(CheckedIndex(vField));
  std::vector<std::size_t> vOrder(vRows.size());
  std::iota(vOrder.begin(), vOrder.end(), 0);
  // The sort is stable, and descending flips only the comparison result, so ties keep their
  // previous order in both directions. With no fields nothing compares as less, so the rows stay
  // as they are.
  std::stable_sort(vOrder.begin(), vOrder.end(), [&](std::size_t x, std::size_t y) {
    for (int c : vColumns) {
      const int vComparison = CompareValues(vRows[x][c], vRows[y][c]);
      if (vComparison != 0) return pDescending ? vComparison > 0 : vComparison < 0;
    }
    return false;
  });
  std::vector<std::vector<Variant>> vSorted;
  vSorted.reserve(vRows.size());
  int vNewCurrent = -1;
  for (std::size_t i = 0; i < vOrder.size(); ++i) {
    // The cursor follows its row. With rows [b,a,c] and the cursor on b at 0, the order is [1,0,2]
    // and the cursor becomes 1.
    if (static_cast<int>(vOrder[i]) == vCurrent) vNewCurrent = static_cast<int>(i);
    vSorted.push_back(std::move(vRows[vOrder[i]]));
  }
  vRows = std::move(vSorted);
  vCurrent = vNewCurrent;
}

void TDataSet::SetIndexFieldNames(const std::string& pFields) {
  SortRows(pFields, false);
  vIndexFieldNames = pFields;
  vIndexName.clear();
}

void TDataSet::AddIndex(const std::string& pName, const std::string& pFields, bool pDescending) {
  // Fields are checked against the definitions at the moment the index is added, before the
  // duplicate-name check, which ignores case.
  for (const std::string& vField : SplitFields(pFields)) CheckedIndex(vField);
  if (HasIndex(pName)) throw EDatabaseError("Index '" + pName + "' already exists");
  vIndexes.push_back(TIndexDef{pName, pFields, pDescending});
}

bool TDataSet::HasIndex(const std::string& pName) const {
  return std::any_of(vIndexes.begin(), vIndexes.end(),
                     [&](const TIndexDef& i) { return SameText(i.Name, pName); });
}

void TDataSet::SetIndexName(const std::string& pName) {
  const auto vIndex = std::find_if(vIndexes.begin(), vIndexes.end(),
                                   [&](const TIndexDef& i) { return SameText(i.Name, pName); });
  if (vIndex == vIndexes.end()) throw EDatabaseError("Index '" + pName + "' not found");
  SortRows(vIndex->Fields, vIndex->Descending);
  // The stored name takes the spelling the index was defined with, not the spelling passed in.
  vIndexName = vIndex->Name;
  vIndexFieldNames.clear();
}

}  // namespace quenarde
