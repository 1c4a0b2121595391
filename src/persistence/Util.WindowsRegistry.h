/*
 * Declares a stateless registry helper reached through get(): public overload families that differ
 * only in how the key path is formed, and private workers that take a finished root and path. For
 * existence, create and delete, the overloads with a pKeyName join it with JoinKey and end in the
 * form taking pRootKey and a finished pSubKey, which calls the matching Em worker or the store.
 * The private Le members read one value and check its type, and Grava writes one TRegValue after
 * creating its key.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <quenarde/platform/Currency.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/RegistryStore.h>

namespace quenarde {

using TBytes = std::vector<std::uint8_t>;

// The application's access to the registry (the store of
// platform/RegistryStore.h). Each call opens the key, does one thing and lets
// it go; nothing is cached.
//
// Every value family has five overloads naming the key:
//   1 (pRootKey, pSubKey, pKeyName)  pSubKey joined with pKeyName under pRootKey
//   2 (pRootKey, pSubKey)            pSubKey under pRootKey
//   3 (pSubKey, pKeyName)            joined, under HKEY_LOCAL_MACHINE
//   4 (pKeyName)                     "SOFTWARE\QNV Informatica" joined with pKeyName
//   5 ()                             "SOFTWARE\QNV Informatica"
// Joining puts exactly one '\' between the two parts.
//
// Reads raise Exception "A chave \"<key>\" não pôde ser aberta." for a missing
// key and "O valor \"<name>\" não existe na chave \"<key>\"." for a missing
// value; a value of another data type raises ERegistryException. Writes
// create missing keys (and parents) and raise "A chave \"<key>\" não pôde ser
// criada/aberta." when that fails. KeyExists, ValueExists, CreateKey,
// DeleteKey and DeleteValue answer by their result and never raise.
//
// Storage: strings as string values (ReadString also reads expandable ones,
// unexpanded), Integer and Bool as 32-bit numbers (any non-zero is true),
// Float, Currency, DateTime, Date and Time as 8 bytes of binary data
// (little-endian double; Currency its 64-bit integer), binary data as given.
// ReadDate returns the whole days, ReadTime the fraction. Thread-safe.
class TWindowsRegistryUtil {
 public:
  // Returns the same instance on every call; the class has no data members, so sharing it carries
  // no per-caller state and every method can be const.
  static TWindowsRegistryUtil& get();

  // "SOFTWARE\QNV Informatica".
  static const std::string& RamoPadrao();
  // pSubKey, one '\' (unless it already ends in one) and pKeyName.
  static std::string JoinKey(const std::string& pSubKey, const std::string& pKeyName);

  // KeyExists
  bool KeyExists(THive pRootKey, const std::string& pSubKey) const;
  // Only three KeyExists forms exist: with two strings the key is pSubKey joined with pKeyName
  // under HKEY_LOCAL_MACHINE, and no shortcut checks the default branch by itself.
  bool KeyExists(const std::string& pSubKey, const std::string& pKeyName) const;
  // A single string is a key name below SOFTWARE\QNV Informatica, not a full path: "Cfg" checks
  // the Cfg key inside the default branch.
  bool KeyExists(const std::string& pKeyName) const;

  // String
  std::string ReadString(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                         const std::string& pValueName) const;
  // Three-argument reads are told apart by the first argument: a THive picks this root-key form
  // with pValueName third, while a std::string picks the HKEY_LOCAL_MACHINE form that joins
  // pSubKey and pKeyName.
  std::string ReadString(THive pRootKey, const std::string& pSubKey,
                         const std::string& pValueName) const;
  std::string ReadString(const std::string& pSubKey, const std::string& pKeyName,
                         const std::string& pValueName) const;
  // With two strings the first is a key name under the default branch; with one string it is the
  // value name in the default branch itself.
  std::string ReadString(const std::string& pKeyName, const std::string& pValueName) const;
  std::string ReadString(const std::string& pValueName) const;
  // Integer
  int ReadInteger(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                  const std::string& pValueName) const;
  // The same first-argument rule picks between this root-key form and the joined
  // HKEY_LOCAL_MACHINE form below.
  int ReadInteger(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) const;
  int ReadInteger(const std::string& pSubKey, const std::string& pKeyName,
                  const std::string& pValueName) const;
  int ReadInteger(const std::string& pKeyName, const std::string& pValueName) const;
  int ReadInteger(const std::string& pValueName) const;
  // Bool
  bool ReadBool(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                const std::string& pValueName) const;
  bool ReadBool(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) const;
  bool ReadBool(const std::string& pSubKey, const std::string& pKeyName,
                const std::string& pValueName) const;
  bool ReadBool(const std::string& pKeyName, const std::string& pValueName) const;
  bool ReadBool(const std::string& pValueName) const;
  // Float
  double ReadFloat(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                   const std::string& pValueName) const;
  double ReadFloat(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) const;
  double ReadFloat(const std::string& pSubKey, const std::string& pKeyName,
                   const std::string& pValueName) const;
  double ReadFloat(const std::string& pKeyName, const std::string& pValueName) const;
  double ReadFloat(const std::string& pValueName) const;
  // Currency
  TCurrency ReadCurrency(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                         const std::string& pValueName) const;
  TCurrency ReadCurrency(THive pRootKey, const std::string& pSubKey,
                         const std::string& pValueName) const;
  TCurrency ReadCurrency(const std::string& pSubKey, const std::string& pKeyName,
                         const std::string& pValueName) const;
  TCurrency ReadCurrency(const std::string& pKeyName, const std::string& pValueName) const;
  TCurrency ReadCurrency(const std::string& pValueName) const;
  // DateTime
  TDateTime ReadDateTime(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                         const std::string& pValueName) const;
  TDateTime ReadDateTime(THive pRootKey, const std::string& pSubKey,
                         const std::string& pValueName) const;
  TDateTime ReadDateTime(const std::string& pSubKey, const std::string& pKeyName,
                         const std::string& pValueName) const;
  TDateTime ReadDateTime(const std::string& pKeyName, const std::string& pValueName) const;
  TDateTime ReadDateTime(const std::string& pValueName) const;
  // Date
  TDateTime ReadDate(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                     const std::string& pValueName) const;
  TDateTime ReadDate(THive pRootKey, const std::string& pSubKey,
                     const std::string& pValueName) const;
  TDateTime ReadDate(const std::string& pSubKey, const std::string& pKeyName,
                     const std::string& pValueName) const;
  TDateTime ReadDate(const std::string& pKeyName, const std::string& pValueName) const;
  TDateTime ReadDate(const std::string& pValueName) const;
  // Time
  TDateTime ReadTime(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                     const std::string& pValueName) const;
  TDateTime ReadTime(THive pRootKey, const std::string& pSubKey,
                     const std::string& pValueName) const;
  TDateTime ReadTime(const std::string& pSubKey, const std::string& pKeyName,
                     const std::string& pValueName) const;
  TDateTime ReadTime(const std::string& pKeyName, const std::string& pValueName) const;
  TDateTime ReadTime(const std::string& pValueName) const;
  // BinaryData
  TBytes ReadBinaryData(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                        const std::string& pValueName) const;
  TBytes ReadBinaryData(THive pRootKey, const std::string& pSubKey,
                        const std::string& pValueName) const;
  TBytes ReadBinaryData(const std::string& pSubKey, const std::string& pKeyName,
                        const std::string& pValueName) const;
  TBytes ReadBinaryData(const std::string& pKeyName, const std::string& pValueName) const;
  TBytes ReadBinaryData(const std::string& pValueName) const;
  // String
  void WriteString(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                   const std::string& pValueName, const std::string& pValue) const;
  // As with reads, a THive first argument picks the root-key form, here with four arguments ending
  // in pValue.
  void WriteString(THive pRootKey, const std::string& pSubKey, const std::string& pValueName,
                   const std::string& pValue) const;
  void WriteString(const std::string& pSubKey, const std::string& pKeyName,
                   const std::string& pValueName, const std::string& pValue) const;
  // Three strings here mean (pKeyName, pValueName, pValue), while three strings in ReadString mean
  // (pSubKey, pKeyName, pValueName); the extra pValue shifts every role by one.
  void WriteString(const std::string& pKeyName, const std::string& pValueName,
                   const std::string& pValue) const;
  // Two strings mean (pValueName, pValue) in the default branch itself, not a key name and value
  // name as in ReadString.
  void WriteString(const std::string& pValueName, const std::string& pValue) const;
  // ExpandString
  void WriteExpandString(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                         const std::string& pValueName, const std::string& pValue) const;
  void WriteExpandString(THive pRootKey, const std::string& pSubKey, const std::string& pValueName,
                         const std::string& pValue) const;
  void WriteExpandString(const std::string& pSubKey, const std::string& pKeyName,
                         const std::string& pValueName, const std::string& pValue) const;
  void WriteExpandString(const std::string& pKeyName, const std::string& pValueName,
                         const std::string& pValue) const;
  // Same parameter shapes as WriteString, so the same argument-count rules apply.
  void WriteExpandString(const std::string& pValueName, const std::string& pValue) const;
  // Integer
  void WriteInteger(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                    const std::string& pValueName, int pValue) const;
  void WriteInteger(THive pRootKey, const std::string& pSubKey, const std::string& pValueName,
                    int pValue) const;
  void WriteInteger(const std::string& pSubKey, const std::string& pKeyName,
                    const std::string& pValueName, int pValue) const;
  void WriteInteger(const std::string& pKeyName, const std::string& pValueName, int pValue) const;
  // pValue is an int, so a string literal passed by mistake fails to compile rather than
  // converting.
  void WriteInteger(const std::string& pValueName, int pValue) const;
  // Bool
  void WriteBool(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                 const std::string& pValueName, bool pValue) const;
  void WriteBool(THive pRootKey, const std::string& pSubKey, const std::string& pValueName,
                 bool pValue) const;
  void WriteBool(const std::string& pSubKey, const std::string& pKeyName,
                 const std::string& pValueName, bool pValue) const;
  void WriteBool(const std::string& pKeyName, const std::string& pValueName, bool pValue) const;
  // A string literal passed as pValue converts to true through the standard pointer-to-bool
  // conversion and still picks this overload, so pass a real bool.
  void WriteBool(const std::string& pValueName, bool pValue) const;
  // Float
  void WriteFloat(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                  const std::string& pValueName, double pValue) const;
  void WriteFloat(THive pRootKey, const std::string& pSubKey, const std::string& pValueName,
                  double pValue) const;
  void WriteFloat(const std::string& pSubKey, const std::string& pKeyName,
                  const std::string& pValueName, double pValue) const;
  void WriteFloat(const std::string& pKeyName, const std::string& pValueName, double pValue) const;
  // An int argument converts to double here, so WriteFloat("v", 3) passes 3.0.
  void WriteFloat(const std::string& pValueName, double pValue) const;
  // Currency
  void WriteCurrency(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                     const std::string& pValueName, TCurrency pValue) const;
  void WriteCurrency(THive pRootKey, const std::string& pSubKey, const std::string& pValueName,
                     TCurrency pValue) const;
  void WriteCurrency(const std::string& pSubKey, const std::string& pKeyName,
                     const std::string& pValueName, TCurrency pValue) const;
  void WriteCurrency(const std::string& pKeyName, const std::string& pValueName,
                     TCurrency pValue) const;
  // TCurrency, TDateTime and the other small value types are taken by value, while strings and
  // TBytes are taken by const reference.
  void WriteCurrency(const std::string& pValueName, TCurrency pValue) const;
  // DateTime
  void WriteDateTime(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                     const std::string& pValueName, TDateTime pValue) const;
  void WriteDateTime(THive pRootKey, const std::string& pSubKey, const std::string& pValueName,
                     TDateTime pValue) const;
  void WriteDateTime(const std::string& pSubKey, const std::string& pKeyName,
                     const std::string& pValueName, TDateTime pValue) const;
  void WriteDateTime(const std::string& pKeyName, const std::string& pValueName,
                     TDateTime pValue) const;
  void WriteDateTime(const std::string& pValueName, TDateTime pValue) const;
  // Date
  void WriteDate(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                 const std::string& pValueName, TDateTime pValue) const;
  void WriteDate(THive pRootKey, const std::string& pSubKey, const std::string& pValueName,
                 TDateTime pValue) const;
  void WriteDate(const std::string& pSubKey, const std::string& pKeyName,
                 const std::string& pValueName, TDateTime pValue) const;
  void WriteDate(const std::string& pKeyName, const std::string& pValueName,
                 TDateTime pValue) const;
  // WriteDate and WriteTime take a full TDateTime like WriteDateTime; the private LeDate and
  // LeTime read a full date-time back and apply DateOf or TimeOf.
  void WriteDate(const std::string& pValueName, TDateTime pValue) const;
  // Time
  void WriteTime(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                 const std::string& pValueName, TDateTime pValue) const;
  void WriteTime(THive pRootKey, const std::string& pSubKey, const std::string& pValueName,
                 TDateTime pValue) const;
  void WriteTime(const std::string& pSubKey, const std::string& pKeyName,
                 const std::string& pValueName, TDateTime pValue) const;
  void WriteTime(const std::string& pKeyName, const std::string& pValueName,
                 TDateTime pValue) const;
  void WriteTime(const std::string& pValueName, TDateTime pValue) const;
  // BinaryData
  void WriteBinaryData(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                       const std::string& pValueName, const TBytes& pBuffer) const;
  void WriteBinaryData(THive pRootKey, const std::string& pSubKey, const std::string& pValueName,
                       const TBytes& pBuffer) const;
  void WriteBinaryData(const std::string& pSubKey, const std::string& pKeyName,
                       const std::string& pValueName, const TBytes& pBuffer) const;
  void WriteBinaryData(const std::string& pKeyName, const std::string& pValueName,
                       const TBytes& pBuffer) const;
  void WriteBinaryData(const std::string& pValueName, const TBytes& pBuffer) const;
  // ValueExists
  bool ValueExists(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                   const std::string& pValueName) const;
  // Ends in ValueExistsEm, which catches every std::exception and answers false, so an unreadable
  // key and a missing value look the same.
  bool ValueExists(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) const;
  bool ValueExists(const std::string& pSubKey, const std::string& pKeyName,
                   const std::string& pValueName) const;
  bool ValueExists(const std::string& pKeyName, const std::string& pValueName) const;
  // Looks in the default branch itself, with no key name joined.
  bool ValueExists(const std::string& pValueName) const;
  // DeleteValue
  bool DeleteValue(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName,
                   const std::string& pValueName) const;
  // Ends in DeleteValueEm, which creates a missing key before deleting and returns false only when
  // a std::exception was thrown.
  bool DeleteValue(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) const;
  bool DeleteValue(const std::string& pSubKey, const std::string& pKeyName,
                   const std::string& pValueName) const;
  bool DeleteValue(const std::string& pKeyName, const std::string& pValueName) const;
  bool DeleteValue(const std::string& pValueName) const;
  // CreateKey
  bool CreateKey(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName) const;
  // Ends in CreateKeyEm: true unless creating threw a std::exception.
  bool CreateKey(THive pRootKey, const std::string& pSubKey) const;
  bool CreateKey(const std::string& pSubKey, const std::string& pKeyName) const;
  // Key operations have no zero-argument form, so these shortcuts can't create or delete the
  // default branch itself; a single string is joined as a key name under it.
  bool CreateKey(const std::string& pKeyName) const;
  // DeleteKey
  bool DeleteKey(THive pRootKey, const std::string& pSubKey, const std::string& pKeyName) const;
  bool DeleteKey(THive pRootKey, const std::string& pSubKey) const;
  bool DeleteKey(const std::string& pSubKey, const std::string& pKeyName) const;
  bool DeleteKey(const std::string& pKeyName) const;

 private:
  // Accepts rdString or rdExpandString and returns the text with no expansion of its own; any
  // other type raises ERegistryException.
  std::string LeString(THive pRootKey, const std::string& pSubKey,
                       const std::string& pValueName) const;
  // Accepts only rdInteger and returns its Integer field; a string value holding digits is not
  // converted.
  int LeInteger(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) const;
  // Built on LeInteger, so it raises the same errors; zero is the only false value.
  bool LeBool(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) const;
  // Requires rdBinary of exactly eight bytes, copied as a double in host byte order; any other
  // size raises ERegistryException.
  double LeFloat(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) const;
  // Same eight-byte check, but the bytes become a std::int64_t handed to TCurrency::FromRaw
  // unchanged.
  TCurrency LeCurrency(THive pRootKey, const std::string& pSubKey,
                       const std::string& pValueName) const;
  // Reads the eight bytes as a double like LeFloat and wraps it in TDateTime.
  TDateTime LeDateTime(THive pRootKey, const std::string& pSubKey,
                       const std::string& pValueName) const;
  // Both go through LeDateTime, so they share its eight-byte check and its error messages.
  TDateTime LeDate(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) const;
  TDateTime LeTime(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) const;
  // Any rdBinary value is returned whole, whatever its length, including zero bytes.
  TBytes LeBinaryData(THive pRootKey, const std::string& pSubKey,
                      const std::string& pValueName) const;
  // Creates pSubKey under pRootKey first, then writes pValor there; only a create failure is
  // turned into the 'criada/aberta' Exception.
  void Grava(THive pRootKey, const std::string& pSubKey, const TRegValue& pValor) const;
  // Builds its store inside a try, checks the key before the value, and answers false on any
  // std::exception.
  bool ValueExistsEm(THive pRootKey, const std::string& pSubKey,
                     const std::string& pValueName) const;
  // Creates the key before deleting the value, so a call on a missing key leaves an empty key
  // behind.
  bool DeleteValueEm(THive pRootKey, const std::string& pSubKey,
                     const std::string& pValueName) const;
  // Returns false instead of throwing when the store raises a std::exception.
  bool CreateKeyEm(THive pRootKey, const std::string& pSubKey) const;
  // The only worker with no try block: the store's DeleteKey result is returned as it is.
  bool DeleteKeyEm(THive pRootKey, const std::string& pSubKey) const;
};

}  // namespace quenarde
