#include "persistence/Util.WindowsRegistry.h"

#include <cstring>

#include "platform/Exceptions.h"

namespace quenarde {

namespace {

const std::string kRamoPadrao = "SOFTWARE\\QNV Informatica";

std::string Aspas(const std::string& pTexto) { return "\"" + pTexto + "\""; }

[[noreturn]] void TipoInvalido(const std::string& pValueName) {
  throw ERegistryException("Tipo de dado inválido para '" + pValueName + "'");
}

// Reads the value, with the messages of a missing key or value.
TRegValue Le(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) {
  const TRegistryStore vStore(pRootKey);
  if (!vStore.KeyExists(pSubKey)) {
    throw Exception("A chave " + Aspas(pSubKey) + " não pôde ser aberta.");
  }
  std::optional<TRegValue> vValor = vStore.ReadValue(pSubKey, pValueName);
  if (!vValor) {
    throw Exception("O valor " + Aspas(pValueName) + " não existe na chave " + Aspas(pSubKey) +
                    ".");
  }
  return std::move(*vValor);
}

TRegValue LeDoTipo(THive pRootKey, const std::string& pSubKey, const std::string& pValueName,
                   TRegDataType pTipo) {
  TRegValue vValor = Le(pRootKey, pSubKey, pValueName);
  if (vValor.Type != pTipo) TipoInvalido(pValueName);
  return vValor;
}

// Eight bytes of binary data (a double or a Currency), as Windows stores them.
template <class T>
T LeOitoBytes(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) {
  static_assert(sizeof(T) == 8);
  const TRegValue vValor = LeDoTipo(pRootKey, pSubKey, pValueName, TRegDataType::rdBinary);
  if (vValor.Bytes.size() != sizeof(T)) TipoInvalido(pValueName);
  T vResultado;
  std::memcpy(&vResultado, vValor.Bytes.data(), sizeof(T));
  return vResultado;
}

template <class T>
TRegValue ValorOitoBytes(const std::string& pValueName, T pValor) {
  static_assert(sizeof(T) == 8);
  TRegValue vValor{pValueName, TRegDataType::rdBinary, {}, 0, TBytes(sizeof(T))};
  std::memcpy(vValor.Bytes.data(), &pValor, sizeof(T));
  return vValor;
}

TRegValue ValorString(const std::string& pValueName, const std::string& pValue) {
  return TRegValue{pValueName, TRegDataType::rdString, pValue, 0, {}};
}
TRegValue ValorExpandString(const std::string& pValueName, const std::string& pValue) {
  return TRegValue{pValueName, TRegDataType::rdExpandString, pValue, 0, {}};
}
TRegValue ValorInteger(const std::string& pValueName, int pValue) {
  return TRegValue{pValueName, TRegDataType::rdInteger, {}, pValue, {}};
}
TRegValue ValorBool(const std::string& pValueName, bool pValue) {
  return ValorInteger(pValueName, pValue ? 1 : 0);
}
TRegValue ValorFloat(const std::string& pValueName, double pValue) {
  return ValorOitoBytes(pValueName, pValue);
}
TRegValue ValorCurrency(const std::string& pValueName, TCurrency pValue) {
  return ValorOitoBytes(pValueName, pValue.Raw);
}
TRegValue ValorDateTime(const std::string& pValueName, TDateTime pValue) {
  return ValorOitoBytes(pValueName, pValue.Value);
}
TRegValue ValorDate(const std::string& pValueName, TDateTime pValue) {
  return ValorDateTime(pValueName, pValue);
}
TRegValue ValorTime(const std::string& pValueName, TDateTime pValue) {
  return ValorDateTime(pValueName, pValue);
}
TRegValue ValorBinaryData(const std::string& pValueName, const TBytes& pValue) {
  return TRegValue{pValueName, TRegDataType::rdBinary, {}, 0, pValue};
}

}  // namespace

TWindowsRegistryUtil& TWindowsRegistryUtil::get() {
  static TWindowsRegistryUtil vInstancia;
  return vInstancia;
}

const std::string& TWindowsRegistryUtil::RamoPadrao() { return kRamoPadrao; }

std::string TWindowsRegistryUtil::JoinKey(const std::string& pSubKey, const std::string& pKeyName) {
  if (!pSubKey.empty() && pSubKey.back() == '\\') return pSubKey + pKeyName;
  return pSubKey + "\\" + pKeyName;
}

// --- the operations that do the work --------------------------------------

std::string TWindowsRegistryUtil::LeString(THive pRootKey, const std::string& pSubKey,
                                           const std::string& pValueName) const {
  const TRegValue vValor = Le(pRootKey, pSubKey, pValueName);
  if (vValor.Type != TRegDataType::rdString && vValor.Type != TRegDataType::rdExpandString) {
    TipoInvalido(pValueName);
  }
  return vValor.Text;
}

int TWindowsRegistryUtil::LeInteger(THive pRootKey, const std::string& pSubKey,
                                    const std::string& pValueName) const {
  return LeDoTipo(pRootKey, pSubKey, pValueName, TRegDataType::rdInteger).Integer;
}

bool TWindowsRegistryUtil::LeBool(THive pRootKey, const std::string& pSubKey,
                                  const std::string& pValueName) const {
  return LeInteger(pRootKey, pSubKey, pValueName) != 0;
}

double TWindowsRegistryUtil::LeFloat(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pValueName) const {
  return LeOitoBytes<double>(pRootKey, pSubKey, pValueName);
}

TCurrency TWindowsRegistryUtil::LeCurrency(THive pRootKey, const std::string& pSubKey,
                                           const std::string& pValueName) const {
  return TCurrency::FromRaw(LeOitoBytes<std::int64_t>(pRootKey, pSubKey, pValueName));
}

TDateTime TWindowsRegistryUtil::LeDateTime(THive pRootKey, const std::string& pSubKey,
                                           const std::string& pValueName) const {
  return TDateTime(LeOitoBytes<double>(pRootKey, pSubKey, pValueName));
}

TDateTime TWindowsRegistryUtil::LeDate(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pValueName) const {
  return DateOf(LeDateTime(pRootKey, pSubKey, pValueName));
}

TDateTime TWindowsRegistryUtil::LeTime(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pValueName) const {
  return TimeOf(LeDateTime(pRootKey, pSubKey, pValueName));
}

TBytes TWindowsRegistryUtil::LeBinaryData(THive pRootKey, const std::string& pSubKey,
                                          const std::string& pValueName) const {
  return LeDoTipo(pRootKey, pSubKey, pValueName, TRegDataType::rdBinary).Bytes;
}

void TWindowsRegistryUtil::Grava(THive pRootKey, const std::string& pSubKey,
                                 const TRegValue& pValor) const {
  TRegistryStore vStore(pRootKey);
  try {
    vStore.CreateKey(pSubKey);
  } catch (const ERegistryException&) {
    throw Exception("A chave " + Aspas(pSubKey) + " não pôde ser criada/aberta.");
  }
  vStore.WriteValue(pSubKey, pValor);
}

bool TWindowsRegistryUtil::ValueExistsEm(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pValueName) const {
  try {
    const TRegistryStore vStore(pRootKey);
    return vStore.KeyExists(pSubKey) && vStore.ReadValue(pSubKey, pValueName).has_value();
  } catch (const std::exception&) {
    return false;
  }
}

bool TWindowsRegistryUtil::DeleteValueEm(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pValueName) const {
  try {
    TRegistryStore vStore(pRootKey);
    vStore.CreateKey(pSubKey);
    vStore.DeleteValue(pSubKey, pValueName);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TWindowsRegistryUtil::CreateKeyEm(THive pRootKey, const std::string& pSubKey) const {
  try {
    TRegistryStore(pRootKey).CreateKey(pSubKey);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TWindowsRegistryUtil::DeleteKeyEm(THive pRootKey, const std::string& pSubKey) const {
  return TRegistryStore(pRootKey).DeleteKey(pSubKey);
}

// --- KeyExists ----------------------------------------------------------------

bool TWindowsRegistryUtil::KeyExists(THive pRootKey, const std::string& pSubKey) const {
  return TRegistryStore(pRootKey).KeyExists(pSubKey);
}

bool TWindowsRegistryUtil::KeyExists(const std::string& pSubKey,
                                     const std::string& pKeyName) const {
  return KeyExists(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName));
}

bool TWindowsRegistryUtil::KeyExists(const std::string& pKeyName) const {
  return KeyExists(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName));
}

// --- the overloads: each names the key and hands over ----------------------

std::string TWindowsRegistryUtil::ReadString(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadString(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

std::string TWindowsRegistryUtil::ReadString(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pValueName) const {
  return LeString(pRootKey, pSubKey, pValueName);
}

std::string TWindowsRegistryUtil::ReadString(const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadString(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

std::string TWindowsRegistryUtil::ReadString(const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadString(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName);
}

std::string TWindowsRegistryUtil::ReadString(const std::string& pValueName) const {
  return ReadString(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName);
}

int TWindowsRegistryUtil::ReadInteger(THive pRootKey, const std::string& pSubKey,
                                      const std::string& pKeyName,
                                      const std::string& pValueName) const {
  return ReadInteger(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

int TWindowsRegistryUtil::ReadInteger(THive pRootKey, const std::string& pSubKey,
                                      const std::string& pValueName) const {
  return LeInteger(pRootKey, pSubKey, pValueName);
}

int TWindowsRegistryUtil::ReadInteger(const std::string& pSubKey, const std::string& pKeyName,
                                      const std::string& pValueName) const {
  return ReadInteger(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

int TWindowsRegistryUtil::ReadInteger(const std::string& pKeyName,
                                      const std::string& pValueName) const {
  return ReadInteger(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName);
}

int TWindowsRegistryUtil::ReadInteger(const std::string& pValueName) const {
  return ReadInteger(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName);
}

bool TWindowsRegistryUtil::ReadBool(THive pRootKey, const std::string& pSubKey,
                                    const std::string& pKeyName,
                                    const std::string& pValueName) const {
  return ReadBool(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

bool TWindowsRegistryUtil::ReadBool(THive pRootKey, const std::string& pSubKey,
                                    const std::string& pValueName) const {
  return LeBool(pRootKey, pSubKey, pValueName);
}

bool TWindowsRegistryUtil::ReadBool(const std::string& pSubKey, const std::string& pKeyName,
                                    const std::string& pValueName) const {
  return ReadBool(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

bool TWindowsRegistryUtil::ReadBool(const std::string& pKeyName,
                                    const std::string& pValueName) const {
  return ReadBool(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName);
}

bool TWindowsRegistryUtil::ReadBool(const std::string& pValueName) const {
  return ReadBool(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName);
}

double TWindowsRegistryUtil::ReadFloat(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pKeyName,
                                       const std::string& pValueName) const {
  return ReadFloat(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

double TWindowsRegistryUtil::ReadFloat(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pValueName) const {
  return LeFloat(pRootKey, pSubKey, pValueName);
}

double TWindowsRegistryUtil::ReadFloat(const std::string& pSubKey, const std::string& pKeyName,
                                       const std::string& pValueName) const {
  return ReadFloat(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

double TWindowsRegistryUtil::ReadFloat(const std::string& pKeyName,
                                       const std::string& pValueName) const {
  return ReadFloat(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName);
}

double TWindowsRegistryUtil::ReadFloat(const std::string& pValueName) const {
  return ReadFloat(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName);
}

TCurrency TWindowsRegistryUtil::ReadCurrency(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadCurrency(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

TCurrency TWindowsRegistryUtil::ReadCurrency(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pValueName) const {
  return LeCurrency(pRootKey, pSubKey, pValueName);
}

TCurrency TWindowsRegistryUtil::ReadCurrency(const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadCurrency(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

TCurrency TWindowsRegistryUtil::ReadCurrency(const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadCurrency(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName);
}

TCurrency TWindowsRegistryUtil::ReadCurrency(const std::string& pValueName) const {
  return ReadCurrency(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDateTime(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadDateTime(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDateTime(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pValueName) const {
  return LeDateTime(pRootKey, pSubKey, pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDateTime(const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadDateTime(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDateTime(const std::string& pKeyName,
                                             const std::string& pValueName) const {
  return ReadDateTime(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDateTime(const std::string& pValueName) const {
  return ReadDateTime(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDate(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pKeyName,
                                         const std::string& pValueName) const {
  return ReadDate(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDate(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pValueName) const {
  return LeDate(pRootKey, pSubKey, pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDate(const std::string& pSubKey, const std::string& pKeyName,
                                         const std::string& pValueName) const {
  return ReadDate(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDate(const std::string& pKeyName,
                                         const std::string& pValueName) const {
  return ReadDate(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadDate(const std::string& pValueName) const {
  return ReadDate(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName);
}

TDateTime TWindowsRegistryUtil::ReadTime(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pKeyName,
                                         const std::string& pValueName) const {
  return ReadTime(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadTime(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pValueName) const {
  return LeTime(pRootKey, pSubKey, pValueName);
}

TDateTime TWindowsRegistryUtil::ReadTime(const std::string& pSubKey, const std::string& pKeyName,
                                         const std::string& pValueName) const {
  return ReadTime(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadTime(const std::string& pKeyName,
                                         const std::string& pValueName) const {
  return ReadTime(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName);
}

TDateTime TWindowsRegistryUtil::ReadTime(const std::string& pValueName) const {
  return ReadTime(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName);
}

TBytes TWindowsRegistryUtil::ReadBinaryData(THive pRootKey, const std::string& pSubKey,
                                            const std::string& pKeyName,
                                            const std::string& pValueName) const {
  return ReadBinaryData(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

TBytes TWindowsRegistryUtil::ReadBinaryData(THive pRootKey, const std::string& pSubKey,
                                            const std::string& pValueName) const {
  return LeBinaryData(pRootKey, pSubKey, pValueName);
}

TBytes TWindowsRegistryUtil::ReadBinaryData(const std::string& pSubKey, const std::string& pKeyName,
                                            const std::string& pValueName) const {
  return ReadBinaryData(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

TBytes TWindowsRegistryUtil::ReadBinaryData(const std::string& pKeyName,
                                            const std::string& pValueName) const {
  return ReadBinaryData(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName);
}

TBytes TWindowsRegistryUtil::ReadBinaryData(const std::string& pValueName) const {
  return ReadBinaryData(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName);
}

void TWindowsRegistryUtil::WriteString(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pKeyName, const std::string& pValueName,
                                       const std::string& pValue) const {
  WriteString(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteString(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pValueName,
                                       const std::string& pValue) const {
  Grava(pRootKey, pSubKey, ValorString(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteString(const std::string& pSubKey, const std::string& pKeyName,
                                       const std::string& pValueName,
                                       const std::string& pValue) const {
  WriteString(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteString(const std::string& pKeyName, const std::string& pValueName,
                                       const std::string& pValue) const {
  WriteString(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteString(const std::string& pValueName,
                                       const std::string& pValue) const {
  WriteString(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName, pValue);
}

void TWindowsRegistryUtil::WriteExpandString(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pKeyName,
                                             const std::string& pValueName,
                                             const std::string& pValue) const {
  WriteExpandString(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteExpandString(THive pRootKey, const std::string& pSubKey,
                                             const std::string& pValueName,
                                             const std::string& pValue) const {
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
  WriteExpandString(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteExpandString(const std::string& pValueName,
                                             const std::string& pValue) const {
  WriteExpandString(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName, pValue);
}

void TWindowsRegistryUtil::WriteInteger(THive pRootKey, const std::string& pSubKey,
                                        const std::string& pKeyName, const std::string& pValueName,
                                        int pValue) const {
  WriteInteger(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteInteger(THive pRootKey, const std::string& pSubKey,
                                        const std::string& pValueName, int pValue) const {
  Grava(pRootKey, pSubKey, ValorInteger(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteInteger(const std::string& pSubKey, const std::string& pKeyName,
                                        const std::string& pValueName, int pValue) const {
  WriteInteger(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteInteger(const std::string& pKeyName, const std::string& pValueName,
                                        int pValue) const {
  WriteInteger(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteInteger(const std::string& pValueName, int pValue) const {
  WriteInteger(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName, pValue);
}

void TWindowsRegistryUtil::WriteBool(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pKeyName, const std::string& pValueName,
                                     bool pValue) const {
  WriteBool(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteBool(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pValueName, bool pValue) const {
  Grava(pRootKey, pSubKey, ValorBool(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteBool(const std::string& pSubKey, const std::string& pKeyName,
                                     const std::string& pValueName, bool pValue) const {
  WriteBool(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteBool(const std::string& pKeyName, const std::string& pValueName,
                                     bool pValue) const {
  WriteBool(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteBool(const std::string& pValueName, bool pValue) const {
  WriteBool(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName, pValue);
}

void TWindowsRegistryUtil::WriteFloat(THive pRootKey, const std::string& pSubKey,
                                      const std::string& pKeyName, const std::string& pValueName,
                                      double pValue) const {
  WriteFloat(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteFloat(THive pRootKey, const std::string& pSubKey,
                                      const std::string& pValueName, double pValue) const {
  Grava(pRootKey, pSubKey, ValorFloat(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteFloat(const std::string& pSubKey, const std::string& pKeyName,
                                      const std::string& pValueName, double pValue) const {
  WriteFloat(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteFloat(const std::string& pKeyName, const std::string& pValueName,
                                      double pValue) const {
  WriteFloat(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteFloat(const std::string& pValueName, double pValue) const {
  WriteFloat(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName, pValue);
}

void TWindowsRegistryUtil::WriteCurrency(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pKeyName, const std::string& pValueName,
                                         TCurrency pValue) const {
  WriteCurrency(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteCurrency(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pValueName, TCurrency pValue) const {
  Grava(pRootKey, pSubKey, ValorCurrency(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteCurrency(const std::string& pSubKey, const std::string& pKeyName,
                                         const std::string& pValueName, TCurrency pValue) const {
  WriteCurrency(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteCurrency(const std::string& pKeyName, const std::string& pValueName,
                                         TCurrency pValue) const {
  WriteCurrency(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteCurrency(const std::string& pValueName, TCurrency pValue) const {
  WriteCurrency(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDateTime(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pKeyName, const std::string& pValueName,
                                         TDateTime pValue) const {
  WriteDateTime(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDateTime(THive pRootKey, const std::string& pSubKey,
                                         const std::string& pValueName, TDateTime pValue) const {
  Grava(pRootKey, pSubKey, ValorDateTime(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteDateTime(const std::string& pSubKey, const std::string& pKeyName,
                                         const std::string& pValueName, TDateTime pValue) const {
  WriteDateTime(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDateTime(const std::string& pKeyName, const std::string& pValueName,
                                         TDateTime pValue) const {
  WriteDateTime(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDateTime(const std::string& pValueName, TDateTime pValue) const {
  WriteDateTime(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDate(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pKeyName, const std::string& pValueName,
                                     TDateTime pValue) const {
  WriteDate(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDate(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pValueName, TDateTime pValue) const {
  Grava(pRootKey, pSubKey, ValorDate(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteDate(const std::string& pSubKey, const std::string& pKeyName,
                                     const std::string& pValueName, TDateTime pValue) const {
  WriteDate(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDate(const std::string& pKeyName, const std::string& pValueName,
                                     TDateTime pValue) const {
  WriteDate(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteDate(const std::string& pValueName, TDateTime pValue) const {
  WriteDate(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName, pValue);
}

void TWindowsRegistryUtil::WriteTime(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pKeyName, const std::string& pValueName,
                                     TDateTime pValue) const {
  WriteTime(pRootKey, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteTime(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pValueName, TDateTime pValue) const {
  Grava(pRootKey, pSubKey, ValorTime(pValueName, pValue));
}

void TWindowsRegistryUtil::WriteTime(const std::string& pSubKey, const std::string& pKeyName,
                                     const std::string& pValueName, TDateTime pValue) const {
  WriteTime(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteTime(const std::string& pKeyName, const std::string& pValueName,
                                     TDateTime pValue) const {
  WriteTime(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName, pValue);
}

void TWindowsRegistryUtil::WriteTime(const std::string& pValueName, TDateTime pValue) const {
  WriteTime(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName, pValue);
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
  WriteBinaryData(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName, pBuffer);
}

void TWindowsRegistryUtil::WriteBinaryData(const std::string& pValueName,
                                           const TBytes& pBuffer) const {
  WriteBinaryData(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName, pBuffer);
}

bool TWindowsRegistryUtil::ValueExists(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pKeyName,
                                       const std::string& pValueName) const {
  return ValueExists(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

bool TWindowsRegistryUtil::ValueExists(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pValueName) const {
  return ValueExistsEm(pRootKey, pSubKey, pValueName);
}

bool TWindowsRegistryUtil::ValueExists(const std::string& pSubKey, const std::string& pKeyName,
                                       const std::string& pValueName) const {
  return ValueExists(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

bool TWindowsRegistryUtil::ValueExists(const std::string& pKeyName,
                                       const std::string& pValueName) const {
  return ValueExists(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName);
}

bool TWindowsRegistryUtil::ValueExists(const std::string& pValueName) const {
  return ValueExists(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName);
}

bool TWindowsRegistryUtil::DeleteValue(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pKeyName,
                                       const std::string& pValueName) const {
  return DeleteValue(pRootKey, JoinKey(pSubKey, pKeyName), pValueName);
}

bool TWindowsRegistryUtil::DeleteValue(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pValueName) const {
  return DeleteValueEm(pRootKey, pSubKey, pValueName);
}

bool TWindowsRegistryUtil::DeleteValue(const std::string& pSubKey, const std::string& pKeyName,
                                       const std::string& pValueName) const {
  return DeleteValue(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName), pValueName);
}

bool TWindowsRegistryUtil::DeleteValue(const std::string& pKeyName,
                                       const std::string& pValueName) const {
  return DeleteValue(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName), pValueName);
}

bool TWindowsRegistryUtil::DeleteValue(const std::string& pValueName) const {
  return DeleteValue(HKEY_LOCAL_MACHINE, kRamoPadrao, pValueName);
}

bool TWindowsRegistryUtil::CreateKey(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pKeyName) const {
  return CreateKey(pRootKey, JoinKey(pSubKey, pKeyName));
}

bool TWindowsRegistryUtil::CreateKey(THive pRootKey, const std::string& pSubKey) const {
  return CreateKeyEm(pRootKey, pSubKey);
}

bool TWindowsRegistryUtil::CreateKey(const std::string& pSubKey,
                                     const std::string& pKeyName) const {
  return CreateKey(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName));
}

bool TWindowsRegistryUtil::CreateKey(const std::string& pKeyName) const {
  return CreateKey(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName));
}

bool TWindowsRegistryUtil::DeleteKey(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pKeyName) const {
  return DeleteKey(pRootKey, JoinKey(pSubKey, pKeyName));
}

bool TWindowsRegistryUtil::DeleteKey(THive pRootKey, const std::string& pSubKey) const {
  return DeleteKeyEm(pRootKey, pSubKey);
}

bool TWindowsRegistryUtil::DeleteKey(const std::string& pSubKey,
                                     const std::string& pKeyName) const {
  return DeleteKey(HKEY_LOCAL_MACHINE, JoinKey(pSubKey, pKeyName));
}

bool TWindowsRegistryUtil::DeleteKey(const std::string& pKeyName) const {
  return DeleteKey(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName));
}

}  // namespace quenarde
