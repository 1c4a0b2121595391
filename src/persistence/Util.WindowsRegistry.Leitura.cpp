// TWindowsRegistryUtil: the Read overloads; each names the key and hands over
// to the reader of its type (Util.WindowsRegistry.cpp).
#include <quenarde/persistence/Util.WindowsRegistry.h>

namespace quenarde {

// Reads follow the same five-overload chain as the writes. This form joins pSubKey and pKeyName
// with JoinKey and re-enters the root form below, the only ReadString that reaches LeString.
std::string TWindowsRegistryUtil::ReadString(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadString(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

std::string TWindowsRegistryUtil::ReadString(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pValueName) const {
  // End of the chain: the root and joined subkey go to LeString. Whatever it returns, including
  // for a missing key or value, is passed back unchanged.
  return LeString(pRootKey, pSubKey, pValueName);
}

// No root given means HKEY_LOCAL_MACHINE, the same default the write overloads use. A value
// written through a rootless Write form is therefore looked up in the same place by the matching
// rootless Read form.
std::string TWindowsRegistryUtil::ReadString(const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadString(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

// With two strings, the first is a key name placed below RamoPadrao(), not a full subkey. For
// example, ReadString("K", "V") looks for V in JoinKey(RamoPadrao(), "K") under
// HKEY_LOCAL_MACHINE.
std::string TWindowsRegistryUtil::ReadString(const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadString(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName);
}

// Reads a value stored directly in RamoPadrao(), not in a key below it.
std::string TWindowsRegistryUtil::ReadString(const std::string& pValueName) const {
  return ReadString(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName);
}

int TWindowsRegistryUtil::ReadInteger(THive pRootKey, const std::string& pSubKey,
                                      const std::string& pKeyName,
                                      const std::string& pValueName) const {
  // Joins subkey and key name, then calls the root form. In every overload shown, reads and writes
  // alike, JoinKey is the one place the two are combined.
  return ReadInteger(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

int TWindowsRegistryUtil::ReadInteger(THive pRootKey, const std::string& pSubKey,
                                      const std::string& pValueName) const {
  // Counterpart of WriteInteger, which stores the int unchanged in an rdInteger value.
  return LeInteger(pRootKey, pSubKey, pValueName);
}

int TWindowsRegistryUtil::ReadInteger(const std::string& pSubKey, const std::string& pKeyName,
                                      const std::string& pValueName) const {
  return ReadInteger(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

int TWindowsRegistryUtil::ReadInteger(const std::string& pKeyName,
                                      const std::string& pValueName) const {
  return ReadInteger(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName);
}

// Reads a value named pValueName directly in RamoPadrao() under HKEY_LOCAL_MACHINE. For a value in
// a key below the branch, use the two-argument form with the key name first.
int TWindowsRegistryUtil::ReadInteger(const std::string& pValueName) const {
  return ReadInteger(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName);
}

bool TWindowsRegistryUtil::ReadBool(THive pRootKey, const std::string& pSubKey,
                                    const std::string& pKeyName,
                                    const std::string& pValueName) const {
  // Same chain again: join, then the root form that calls LeBool.
  return ReadBool(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

bool TWindowsRegistryUtil::ReadBool(THive pRootKey, const std::string& pSubKey,
                                    const std::string& pValueName) const {
  // WriteBool stores true and false as the integers 1 and 0, so what LeBool looks at was written
  // as an integer value.
  return LeBool(pRootKey, pSubKey, pValueName);
}

bool TWindowsRegistryUtil::ReadBool(const std::string& pSubKey, const std::string& pKeyName,
                                    const std::string& pValueName) const {
  return ReadBool(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

bool TWindowsRegistryUtil::ReadBool(const std::string& pKeyName,
                                    const std::string& pValueName) const {
  // As with ReadString, the first of two strings is a key below the default branch, not a subkey
  // path.
  return ReadBool(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName);
}

bool TWindowsRegistryUtil::ReadBool(const std::string& pValueName) const {
  return ReadBool(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName);
}

double TWindowsRegistryUtil::ReadFloat(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pKeyName,
                                       const std::string& pValueName) const {
  return ReadFloat(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

double TWindowsRegistryUtil::ReadFloat(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pValueName) const {
  // Its counterpart WriteFloat stores the double as 8 raw rdBinary bytes in the machine's byte
  // order, not as text.
  return LeFloat(pRootKey, pSubKey, pValueName);
}

double TWindowsRegistryUtil::ReadFloat(const std::string& pSubKey, const std::string& pKeyName,
                                       const std::string& pValueName) const {
  return ReadFloat(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

double TWindowsRegistryUtil::ReadFloat(const std::string& pKeyName,
                                       const std::string& pValueName) const {
  return ReadFloat(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName);
}

double TWindowsRegistryUtil::ReadFloat(const std::string& pValueName) const {
  return ReadFloat(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName);
}

TCurrency TWindowsRegistryUtil::ReadCurrency(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadCurrency(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

TCurrency TWindowsRegistryUtil::ReadCurrency(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pValueName) const {
  // WriteCurrency stores the currency's Raw member as 8 raw bytes, with no conversion to a
  // decimal.
  return LeCurrency(pRootKey, pSubKey, pValueName);
}

TCurrency TWindowsRegistryUtil::ReadCurrency(const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadCurrency(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

TCurrency TWindowsRegistryUtil::ReadCurrency(const std::string& pKeyName,
                                             const std::string& pValueName) const {
  // Two strings mean a key below the default branch, then a value name; the first is not taken as
  // a subkey path.
  return ReadCurrency(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName);
}

TCurrency TWindowsRegistryUtil::ReadCurrency(const std::string& pValueName) const {
  return ReadCurrency(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDateTime(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadDateTime(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDateTime(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pValueName) const {
  // WriteDateTime stores TDateTime::Value as 8 raw bytes.
  return LeDateTime(pRootKey, pSubKey, pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDateTime(const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadDateTime(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDateTime(const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadDateTime(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDateTime(const std::string& pValueName) const {
  return ReadDateTime(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDate(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pKeyName,
                                         const std::string& pValueName) const {
  return ReadDate(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDate(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pValueName) const {
  // On the write side, WriteDate, WriteTime and WriteDateTime all store the same full 8-byte
  // value. Reading a date, unlike that, goes to its own reader, LeDate.
  return LeDate(pRootKey, pSubKey, pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDate(const std::string& pSubKey, const std::string& pKeyName,
                                         const std::string& pValueName) const {
  return ReadDate(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDate(const std::string& pKeyName,
                                         const std::string& pValueName) const {
  return ReadDate(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDate(const std::string& pValueName) const {
  return ReadDate(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadTime(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pKeyName,
                                         const std::string& pValueName) const {
  return ReadTime(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadTime(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pValueName) const {
  // Likewise a time has its own reader, LeTime, though WriteTime stored the whole date-time value.
  return LeTime(pRootKey, pSubKey, pValueName);
}

TDateTime TWindowsRegistryUtil::ReadTime(const std::string& pSubKey, const std::string& pKeyName,
                                         const std::string& pValueName) const {
  return ReadTime(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadTime(const std::string& pKeyName,
                                         const std::string& pValueName) const {
  return ReadTime(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadTime(const std::string& pValueName) const {
  return ReadTime(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName);
}

TBytes TWindowsRegistryUtil::ReadBinaryData(THive pRootKey, const std::string& pSubKey,
                                            const std::string& pKeyName,
                                            const std::string& pValueName) const {
  return ReadBinaryData(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

TBytes TWindowsRegistryUtil::ReadBinaryData(THive pRootKey, const std::string& pSubKey,
                                            const std::string& pValueName) const {
  // WriteBinaryData stores its buffer at any length, so the bytes returned here need not be 8
  // long. The float, currency and date-time writes always store 8.
  return LeBinaryData(pRootKey, pSubKey, pValueName);
}

TBytes TWindowsRegistryUtil::ReadBinaryData(const std::string& pSubKey, const std::string& pKeyName,
                                            const std::string& pValueName) const {
  return ReadBinaryData(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

TBytes TWindowsRegistryUtil::ReadBinaryData(const std::string& pKeyName,
                                            const std::string& pValueName) const {
  return ReadBinaryData(HKEY_LOCAL_MACHINE, JoinKey(RamoPadrao(), pKeyName), pValueName);
}

TBytes TWindowsRegistryUtil::ReadBinaryData(const std::string& pValueName) const {
  // Reads a binary value directly in the default branch; it is the counterpart of the two-argument
  // WriteBinaryData.
  return ReadBinaryData(HKEY_LOCAL_MACHINE, RamoPadrao(), pValueName);
}

}  // namespace quenarde
