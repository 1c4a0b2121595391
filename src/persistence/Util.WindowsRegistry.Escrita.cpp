// TWindowsRegistryUtil: the Write overloads and the values they store; each
// names the key and hands over to Grava (Util.WindowsRegistry.cpp).
#include <quenarde/persistence/Util.WindowsRegistry.h>

#include <cstring>

namespace quenarde {

namespace {

// Packs an 8-byte value as raw bytes in an rdBinary TRegValue, so double, the currency's Raw and
// the date-time's Value all share one stored form. The string and integer fields stay empty and
// zero.
template <class T>
TRegValue ValorOitoBytes(const std::string& pValueName, T pValor) {
  // The buffer below is sized by sizeof(T), and memcpy copies sizeof(T) bytes. The assert keeps
  // every value built here at exactly 8 bytes, and any type of another size fails to compile.
  static_assert(sizeof(T) == 8);
  // TBytes(sizeof(T)) gives the vector its 8 elements before the copy. memcpy writes through
  // data() and does not grow the vector, so an empty buffer here would be written past its end.
  TRegValue vValor{pValueName, TRegDataType::rdBinary, {}, 0, TBytes(sizeof(T))};
  // Copies the object's in-memory bytes in the machine's own byte order, with no conversion.
  // Reading the value back means reinterpreting the same 8 bytes as the same type.
  std::memcpy(vValor.Bytes.data(), &pValor, sizeof(T));
  return vValor;
}

// Text value: the string goes in the third field, while the integer and bytes stay zero and empty.
// The text is stored as given, including an empty string.
TRegValue ValorString(const std::string& pValueName, const std::string& pValue) {
  return TRegValue{pValueName, TRegDataType::rdString, pValue, 0, {}};
}
// Same layout as ValorString; only the type tag rdExpandString differs. Nothing in the text is
// expanded here.
TRegValue ValorExpandString(const std::string& pValueName, const std::string& pValue) {
  return TRegValue{pValueName, TRegDataType::rdExpandString, pValue, 0, {}};
}
// Integer value in the fourth field; the string and bytes stay empty, and pValue is taken as is
// with no range check.
TRegValue ValorInteger(const std::string& pValueName, int pValue) {
  return TRegValue{pValueName, TRegDataType::rdInteger, {}, pValue, {}};
}
// true is stored as 1 and false as 0 through ValorInteger. A bool in the registry is therefore an
// ordinary integer value, the same as WriteInteger with 1 or 0.
TRegValue ValorBool(const std::string& pValueName, bool pValue) {
  return ValorInteger(pValueName, pValue ? 1 : 0);
}
// A double goes in as its 8 raw bytes with type rdBinary, not as text or an integer. Its value is
// kept bit for bit: 0.1, for example, keeps all its binary digits rather than becoming a rounded
// decimal string.
TRegValue ValorFloat(const std::string& pValueName, double pValue) {
  return ValorOitoBytes(pValueName, pValue);
}
// Stores the Raw member, not a converted number; the static_assert in ValorOitoBytes requires Raw
// to be 8 bytes.
TRegValue ValorCurrency(const std::string& pValueName, TCurrency pValue) {
  return ValorOitoBytes(pValueName, pValue.Raw);
}
// Stores the Value member of TDateTime as 8 raw bytes, the single form that dates and times also
// use.
TRegValue ValorDateTime(const std::string& pValueName, TDateTime pValue) {
  return ValorOitoBytes(pValueName, pValue.Value);
}
// A date is stored as the full date-time value: any time part in pValue is kept, not cut off.
// WriteDate and WriteDateTime therefore write identical bytes for the same value.
TRegValue ValorDate(const std::string& pValueName, TDateTime pValue) {
  return ValorDateTime(pValueName, pValue);
}
// Likewise a time keeps the whole value, date part included. WriteTime, WriteDate and
// WriteDateTime differ only in the overload name.
TRegValue ValorTime(const std::string& pValueName, TDateTime pValue) {
  return ValorDateTime(pValueName, pValue);
}
// Copies the caller's buffer into the value at any length, empty included; only ValorOitoBytes
// fixes a size.
TRegValue ValorBinaryData(const std::string& pValueName, const TBytes& pValue) {
  return TRegValue{pValueName, TRegDataType::rdBinary, {}, 0, pValue};
}

}  // namespace

// Every Write type has five overloads chained the same way. This form joins pSubKey and pKeyName
// with JoinKey and calls the four-argument root form, which is the only one that calls Grava.
void TWindowsRegistryUtil::WriteString(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pKeyName, const std::string& pValueName,
                                       const std::string& pValue) const {
  WriteString(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

// End of the WriteString chain: builds the text value and hands it to Grava with the root and the
// already joined subkey.
void TWindowsRegistryUtil::WriteString(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pValueName,
                                       const std::string& pValue) const {
  Grava(pRootKey, pSubKey, ValorString(pValueName, pValue));
}

// Without a root, the key goes under HKEY_LOCAL_MACHINE, as in every rootless overload in this
// file.
void TWindowsRegistryUtil::WriteString(const std::string& pSubKey, const std::string& pKeyName,
                                       const std::string& pValueName,
                                       const std::string& pValue) const {
  WriteString(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

// pKeyName is placed below RamoPadrao(), the default branch, under HKEY_LOCAL_MACHINE.
void TWindowsRegistryUtil::WriteString(const std::string& pKeyName, const std::string& pValueName,
                                       const std::string& pValue) const {
  WriteString(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName, pValue);
}

// With only a value name, the value lands directly in RamoPadrao() with no key below it. For
// example, WriteString("X", "1") writes X in the default branch itself.
void TWindowsRegistryUtil::WriteString(const std::string& pValueName,
                                       const std::string& pValue) const {
  WriteString(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName, pValue);
}

// Same chain as WriteString; only the value built at the end differs.
void TWindowsRegistryUtil::WriteExpandString(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName,
                                             const std::string& pValue) const {
  WriteExpandString(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteExpandString(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pValueName,
                                             const std::string& pValue) const {
  // The only difference from WriteString: ValorExpandString tags the text rdExpandString.
  Grava(pRootKey, pSubKey, ValorExpandString(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteExpandString(const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName,
                                             const std::string& pValue) const {
  WriteExpandString(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteExpandString(const std::string& pKeyName,
                                             const std::string& pValueName,
                                             const std::string& pValue) const {
  WriteExpandString(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteExpandString(const std::string& pValueName,
                                             const std::string& pValue) const {
  WriteExpandString(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteInteger(THive pRootKey, const std::string& pSubKey,
                                        const std::string& pKeyName, const std::string& pValueName,
                                        int pValue) const {
  WriteInteger(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteInteger(THive pRootKey, const std::string& pSubKey,
                                        const std::string& pValueName, int pValue) const {
  // Hands pValue to Grava unchanged inside an integer value; no range check is made on this path.
  Grava(pRootKey, pSubKey, ValorInteger(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteInteger(const std::string& pSubKey, const std::string& pKeyName,
                                        const std::string& pValueName, int pValue) const {
  WriteInteger(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteInteger(const std::string& pKeyName, const std::string& pValueName,
                                        int pValue) const {
  WriteInteger(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteInteger(const std::string& pValueName, int pValue) const {
  WriteInteger(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteBool(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pKeyName, const std::string& pValueName,
                                     bool pValue) const {
  WriteBool(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteBool(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pValueName, bool pValue) const {
  // Writes 1 or 0 via ValorBool, so the stored value is an integer, not a separate boolean type.
  Grava(pRootKey, pSubKey, ValorBool(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteBool(const std::string& pSubKey, const std::string& pKeyName,
                                     const std::string& pValueName, bool pValue) const {
  WriteBool(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteBool(const std::string& pKeyName, const std::string& pValueName,
                                     bool pValue) const {
  WriteBool(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteBool(const std::string& pValueName, bool pValue) const {
  WriteBool(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteFloat(THive pRootKey, const std::string& pSubKey,
                                      const std::string& pKeyName, const std::string& pValueName,
                                      double pValue) const {
  WriteFloat(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteFloat(THive pRootKey, const std::string& pSubKey,
                                      const std::string& pValueName, double pValue) const {
  // Binary 8-byte form from ValorFloat, not text; a value written here is neither an integer nor a
  // string value in the registry.
  Grava(pRootKey, pSubKey, ValorFloat(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteFloat(const std::string& pSubKey, const std::string& pKeyName,
                                      const std::string& pValueName, double pValue) const {
  WriteFloat(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteFloat(const std::string& pKeyName, const std::string& pValueName,
                                      double pValue) const {
  WriteFloat(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteFloat(const std::string& pValueName, double pValue) const {
  WriteFloat(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteCurrency(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pKeyName, const std::string& pValueName,
                                         TCurrency pValue) const {
  WriteCurrency(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteCurrency(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pValueName, TCurrency pValue) const {
  // Writes the currency's Raw bytes through ValorCurrency, with no conversion to a decimal.
  Grava(pRootKey, pSubKey, ValorCurrency(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteCurrency(const std::string& pSubKey, const std::string& pKeyName,
                                         const std::string& pValueName, TCurrency pValue) const {
  WriteCurrency(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteCurrency(const std::string& pKeyName, const std::string& pValueName,
                                         TCurrency pValue) const {
  WriteCurrency(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteCurrency(const std::string& pValueName, TCurrency pValue) const {
  WriteCurrency(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDateTime(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pKeyName, const std::string& pValueName,
                                         TDateTime pValue) const {
  WriteDateTime(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDateTime(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pValueName, TDateTime pValue) const {
  // Writes TDateTime::Value as 8 raw bytes. WriteDate and WriteTime reach the same bytes through
  // ValorDate and ValorTime.
  Grava(pRootKey, pSubKey, ValorDateTime(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteDateTime(const std::string& pSubKey, const std::string& pKeyName,
                                         const std::string& pValueName, TDateTime pValue) const {
  WriteDateTime(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDateTime(const std::string& pKeyName, const std::string& pValueName,
                                         TDateTime pValue) const {
  WriteDateTime(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDateTime(const std::string& pValueName, TDateTime pValue) const {
  WriteDateTime(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDate(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pKeyName, const std::string& pValueName,
                                     TDateTime pValue) const {
  WriteDate(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDate(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pValueName, TDateTime pValue) const {
  // No truncation: ValorDate forwards to ValorDateTime, so the time part of pValue is written too.
  Grava(pRootKey, pSubKey, ValorDate(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteDate(const std::string& pSubKey, const std::string& pKeyName,
                                     const std::string& pValueName, TDateTime pValue) const {
  WriteDate(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDate(const std::string& pKeyName, const std::string& pValueName,
                                     TDateTime pValue) const {
  WriteDate(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDate(const std::string& pValueName, TDateTime pValue) const {
  WriteDate(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteTime(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pKeyName, const std::string& pValueName,
                                     TDateTime pValue) const {
  WriteTime(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteTime(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pValueName, TDateTime pValue) const {
  // As in WriteDate, the full value is written, date part included.
  Grava(pRootKey, pSubKey, ValorTime(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteTime(const std::string& pSubKey, const std::string& pKeyName,
                                     const std::string& pValueName, TDateTime pValue) const {
  WriteTime(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteTime(const std::string& pKeyName, const std::string& pValueName,
                                     TDateTime pValue) const {
  WriteTime(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteTime(const std::string& pValueName, TDateTime pValue) const {
  WriteTime(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteBinaryData(THive pRootKey, const std::string& pSubKey,
                                           const std::string& pKeyName,
                                           const std::string& pValueName,
                                           const TBytes& pBuffer) const {
  WriteBinaryData(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pBuffer);
}

void TWindowsRegistryUtil::WriteBinaryData(THive pRootKey, const std::string& pSubKey,
                                           const std::string& pValueName,
                                           const TBytes& pBuffer) const {
  // The buffer is copied as is, at any length. The other binary-backed writes (float, currency,
  // date-time) always give 8 bytes.
  Grava(pRootKey, pSubKey, ValorBinaryData(pValueName, pBuffer));
}

void TWindowsRegistryUtil::WriteBinaryData(const std::string& pSubKey, const std::string& pKeyName,
                                           const std::string& pValueName,
                                           const TBytes& pBuffer) const {
  WriteBinaryData(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pBuffer);
}

void TWindowsRegistryUtil::WriteBinaryData(const std::string& pKeyName,
                                           const std::string& pValueName,
                                           const TBytes& pBuffer) const {
  WriteBinaryData(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName, pBuffer);
}

void TWindowsRegistryUtil::WriteBinaryData(const std::string& pValueName,
                                           const TBytes& pBuffer) const {
  // Like the other two-argument forms, this writes straight into the default branch with no key
  // below it.
  WriteBinaryData(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName, pBuffer);
}

}  // namespace quenarde
