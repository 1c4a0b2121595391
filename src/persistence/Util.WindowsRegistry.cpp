/*
 * Reads, writes and manages registry values by building a key path and handing it to a
 * TRegistryStore bound to one root key. The anonymous-namespace helpers fetch one TRegValue,
 * report a missing key apart from a missing value, check its Type and unpack it into the requested
 * C++ type. The public existence, create and delete overloads only form the path, under the given
 * root, HKEY_LOCAL_MACHINE or kRamoPadrao, and end in the form taking pRootKey and a finished
 * pSubKey. Each call builds its own TRegistryStore, so nothing is carried between calls.
 */
#include <quenarde/persistence/Util.WindowsRegistry.h>

#include <cstring>

#include <quenarde/platform/Exceptions.h>

namespace quenarde {

namespace {

// Default branch for the pKeyName-only and pValueName-only overloads; it has no trailing '\', so
// JoinKey inserts one before a key name.
const std::string kRamoPadrao = "SOFTWARE\\QNV Informatica";

std::string Aspas(const std::string& pTexto) { return "\"" + pTexto + "\""; }

// Single throw point for a wrong data type and for binary data of the wrong byte count;
// [[noreturn]] lets callers go on without a return after it.
[[noreturn]] void TipoInvalido(const std::string& pValueName) {
  throw ERegistryException("Tipo de dado inválido para '" + pValueName + "'");
}

// Reads the value, with the messages of a missing key or value.
TRegValue Le(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) {
  // The key is checked on its own first so that a missing key gets the 'não pôde ser aberta'
  // message instead of the missing-value one.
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

// Requires an exact Type match and converts nothing: a value stored as rdString holding "5" still
// throws when read as rdInteger.
TRegValue LeDoTipo(THive pRootKey, const std::string& pSubKey, const std::string& pValueName,
                   TRegDataType pTipo) {
  TRegValue vValor = Le(pRootKey, pSubKey, pValueName);
  if (vValor.Type != pTipo) TipoInvalido(pValueName);
  return vValor;
}

// Eight bytes of binary data (a double or a Currency), as Windows stores them.
template <class T>
T LeOitoBytes(THive pRootKey, const std::string& pSubKey, const std::string& pValueName) {
  // Only eight-byte types may be unpacked here; the callers use double and std::int64_t.
  static_assert(sizeof(T) == 8);
  const TRegValue vValor = LeDoTipo(pRootKey, pSubKey, pValueName, TRegDataType::rdBinary);
  // The stored size must be exactly eight: a four-byte or nine-byte binary value raises the same
  // invalid-type error as a wrong data type.
  if (vValor.Bytes.size() != sizeof(T)) TipoInvalido(pValueName);
  T vResultado;
  // memcpy fills an aligned T without pointer casts, taking the bytes in host order: on a
  // little-endian machine 00 00 00 00 00 00 F0 3F reads as the double 1.0.
  std::memcpy(&vResultado, vValor.Bytes.data(), sizeof(T));
  return vResultado;
}

}  // namespace

// Function-local static: built on the first call, once even when threads race, and the same object
// is returned on every later call.
TWindowsRegistryUtil& TWindowsRegistryUtil::get() {
  static TWindowsRegistryUtil vInstancia;
  return vInstancia;
}

const std::string& TWindowsRegistryUtil::RamoPadrao() { return kRamoPadrao; }

// Adds a separator only when pSubKey does not already end in one: ("A", "B") and ("A\", "B") both
// give A\B, an empty pSubKey gives \B, and a leading '\' on pKeyName is kept as it is.
std::string TWindowsRegistryUtil::JoinKey(const std::string& pSubKey, const std::string& pKeyName) {
  if (!pSubKey.empty() && pSubKey.back() == '\\') return pSubKey + pKeyName;
  return pSubKey + "\\" + pKeyName;
}

// --- the operations that do the work --------------------------------------

std::string TWindowsRegistryUtil::LeString(THive pRootKey, const std::string& pSubKey,
                                           const std::string& pValueName) const {
  // Accepts both plain and expandable strings and returns Text as the store gave it, with no
  // expansion done here.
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
  // Any non-zero stored integer is true, so 1, 2 and -1 all read as true; a missing value throws
  // instead of giving false.
  return LeInteger(pRootKey, pSubKey, pValueName) != 0;
}

double TWindowsRegistryUtil::LeFloat(THive pRootKey, const std::string& pSubKey,
                                     const std::string& pValueName) const {
  return LeOitoBytes<double>(pRootKey, pSubKey, pValueName);
}

TCurrency TWindowsRegistryUtil::LeCurrency(THive pRootKey, const std::string& pSubKey,
                                           const std::string& pValueName) const {
  // The eight bytes become a std::int64_t passed to TCurrency::FromRaw unchanged, so the stored
  // form is the currency's raw integer, not a double.
  return TCurrency::FromRaw(LeOitoBytes<std::int64_t>(pRootKey, pSubKey, pValueName));
}

TDateTime TWindowsRegistryUtil::LeDateTime(THive pRootKey, const std::string& pSubKey,
                                           const std::string& pValueName) const {
  return TDateTime(LeOitoBytes<double>(pRootKey, pSubKey, pValueName));
}

TDateTime TWindowsRegistryUtil::LeDate(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pValueName) const {
  // Reads the full stored date-time and applies DateOf to it, so the stored bytes need not hold a
  // pure date.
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

// The key is created before writing so that a write to a new path succeeds in one call; only
// ERegistryException from CreateKey becomes the 'criada/aberta' Exception, and anything WriteValue
// throws reaches the caller unchanged.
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
  // The store is built inside the try, so a failure on the root also yields false; ReadValue runs
  // only when the key exists, and any std::exception counts as absence.
  try {
    const TRegistryStore vStore(pRootKey);
    return vStore.KeyExists(pSubKey) && vStore.ReadValue(pSubKey, pValueName).has_value();
  } catch (const std::exception&) {
    return false;
  }
}

// CreateKey runs before DeleteValue, so deleting from a missing key leaves that key created and
// empty; true means neither call threw.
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

// The temporary store lives only for this statement; true means CreateKey did not throw.
bool TWindowsRegistryUtil::CreateKeyEm(THive pRootKey, const std::string& pSubKey) const {
  try {
    TRegistryStore(pRootKey).CreateKey(pSubKey);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Passes the store's own DeleteKey result straight through; unlike the other Em workers there is
// no try block around it.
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
  // Checks HKEY_LOCAL_MACHINE\SOFTWARE\QNV Informatica\<pKeyName>; for example "Cfg" checks the
  // Cfg key below the default branch.
  return KeyExists(HKEY_LOCAL_MACHINE, JoinKey(kRamoPadrao, pKeyName));
}

bool TWindowsRegistryUtil::ValueExists(THive pRootKey, const std::string& pSubKey,
                                       const std::string& pKeyName,
                                       const std::string& pValueName) const {
  // Joins first, then goes through the three-argument root form, so every ValueExists ends in
  // ValueExistsEm.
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
  // Each DeleteValue overload only forms the path and ends in DeleteValueEm through the
  // three-argument root form.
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
