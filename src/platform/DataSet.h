#pragma once

#include <string>
#include <vector>

#include <quenarde/platform/Variant.h>

namespace quenarde {

enum class TFieldType {
  ftUnknown,
  ftString,
  ftInteger,
  ftLargeint,
  ftFloat,
  ftDate,
  ftTime,
  ftDateTime,
  ftBoolean,
  ftMemo,
  ftBlob
};

struct TFieldDef {
  std::string Name;
  TFieldType DataType = TFieldType::ftUnknown;
};

// A small in-memory dataset (the client dataset of the old access layer):
// field definitions, rows of values and a current row. Define the fields,
// Open, Append rows; read them by moving the cursor. Field names ignore ASCII
// case. Misuse (no such field, no current row, changing the definitions of
// an open dataset) raises EDatabaseError. Not thread-safe.
class TDataSet {
 public:
  // ---- Definitions (only while closed) ----
  const std::vector<TFieldDef>& FieldDefs() const { return vFieldDefs; }
  void AddFieldDef(const std::string& pName, TFieldType pDataType);
  void ClearFields();  // drops the definitions

  // ---- State ----
  void Open();   // EDatabaseError "Dataset has no fields" without definitions
  void Close();  // drops the rows too
  bool Active() const { return vActive; }
  void EmptyDataSet();  // removes every row, stays open

  // ---- Rows ----
  // Adds a row (one value per field, in definition order; missing values
  // are null) and makes it current.
  void Append(std::vector<Variant> pValues);
  int RecordCount() const { return static_cast<int>(vRows.size()); }
  int RecNo() const { return vCurrent + 1; }  // 1-based; 0 when there is no row
  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof() const { return vEof; }
  bool Bof() const { return vBof; }

  // ---- Values of the current row ----
  int FieldCount() const { return static_cast<int>(vFieldDefs.size()); }
  int FieldIndex(const std::string& pName) const;  // -1 when absent
  const Variant& FieldValue(const std::string& pName) const;
  const Variant& FieldValue(int pIndex) const;
  void SetFieldValue(const std::string& pName, const Variant& pValue);

  // ---- Order (the client dataset's indexes) ----
  // Setting an order sorts the rows now (stable; nulls first, numbers by
  // value, texts ignoring case) and keeps the current record; rows appended
  // later go to the end until an order is set again. Fields are separated by
  // ";". Unknown fields or indexes raise EDatabaseError.
  const std::string& IndexFieldNames() const { return vIndexFieldNames; }
  void SetIndexFieldNames(const std::string& pFields);  // ascending; clears IndexName
  void AddIndex(const std::string& pName, const std::string& pFields, bool pDescending);
  bool HasIndex(const std::string& pName) const;  // name compared ignoring case
  const std::string& IndexName() const { return vIndexName; }
  void SetIndexName(const std::string& pName);  // clears IndexFieldNames

 private:
  struct TIndexDef {
    std::string Name;
    std::string Fields;
    bool Descending = false;
  };
  void SortRows(const std::string& pFields, bool pDescending);
  std::vector<TIndexDef> vIndexes;
  std::string vIndexFieldNames;
  std::string vIndexName;

  void CheckActive() const;
  int CheckedIndex(const std::string& pName) const;
  const std::vector<Variant>& CurrentRow() const;

  std::vector<TFieldDef> vFieldDefs;
  std::vector<std::vector<Variant>> vRows;
  int vCurrent = -1;
  bool vActive = false;
  bool vEof = true;
  bool vBof = true;
};

}  // namespace quenarde
