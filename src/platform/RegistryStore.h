#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <quenarde/platform/Exceptions.h>

namespace quenarde {

// A registry of our own standing in for the Windows one: same hierarchy of
// keys, same value names, same data types.
//
// Layout: each hive is a folder; a key is a folder below it, named as created
// (letter case kept); the values of a key live in the file "valores.reg" of
// its folder, one per line, in UTF-8:
//
//   ; comment
//   "Nome" = texto:"valor com \"aspas\", \\ e \n"
//   "Caminho" = texto-expansivel:"%HOME%/dados"
//   "Porta" = numero:3050
//   "Dados" = binario:01 A0 FF
//
// Names and text escape '"', '\' and control characters (\r \n \t \xHH).
// Key and value names match ignoring letter case (ASCII and accented
// letters). Key paths use '\' between names; empty names (a leading, trailing
// or doubled '\') are skipped, so "" is the hive itself. A name that could
// leave the hive ("." , "..", one holding '/' or NUL) or the values file's own
// name is refused with ERegistryException.
//
// Modes, given at creation (a umask can only narrow them): in the machine hive
// key folders 0750 and values files 0640 (readable by the group of the hive
// folder, the service's group, which setgid hands down); in the user hive
// 0700 and 0600. The hive folder and its missing parents get the same folder
// mode. A values file may hold a password: it is never readable by others.
//
// Writes (values and their deletion) read, change and replace the values file
// atomically (temporary file, fsync, rename, fsync of the folder) while
// holding an exclusive advisory lock (flock) on the key's folder, so writers
// in several processes never lose one another's values and a crash leaves the
// old or the new file. Readers take no lock. Nothing is cached: every call
// goes to the disk. Thread-safe.

enum class THive { LocalMachine, CurrentUser };

// The handles callers name roots by.
inline constexpr THive HKEY_LOCAL_MACHINE = THive::LocalMachine;
inline constexpr THive HKEY_CURRENT_USER = THive::CurrentUser;

enum class TRegDataType { rdString, rdExpandString, rdInteger, rdBinary };

// The type's name in the values file and for the operator: "texto", "texto-expansivel",
// "numero", "binario".
const char* RegDataTypeName(TRegDataType pTipo);

struct TRegValue {
  std::string Name;
  TRegDataType Type = TRegDataType::rdString;
  std::string Text;                 // rdString, rdExpandString (UTF-8)
  std::int32_t Integer = 0;         // rdInteger
  std::vector<std::uint8_t> Bytes;  // rdBinary
};

QUENARDE_EXCEPTION(ERegistryException, Exception);

class TRegistryStore {
 public:
  explicit TRegistryStore(THive pHive);

  // The hive's folder: QUENARDE_REGISTRO_MAQUINA (default
  // /var/lib/quenarde/registro) or QUENARDE_REGISTRO_USUARIO (default
  // $XDG_CONFIG_HOME/quenarde/registro, XDG_CONFIG_HOME defaulting to
  // ~/.config), read at each call.
  static std::string HiveFolder(THive pHive);
  // "HKEY_LOCAL_MACHINE" / "HKEY_CURRENT_USER".
  static const char* HiveName(THive pHive);

  THive Hive() const { return vHive; }

  // False also for a refused path.
  bool KeyExists(const std::string& pKey) const;
  // Creates the key and its missing parents (the hive folder too).
  // ERegistryException when the path is refused or a folder cannot be made.
  void CreateKey(const std::string& pKey);
  // Deletes the key with everything below it. False when it does not exist,
  // cannot be removed, or is the hive itself.
  bool DeleteKey(const std::string& pKey);

  // nullopt when the key holds no such value. ERegistryException when the key
  // does not exist or its values file cannot be read or parsed.
  std::optional<TRegValue> ReadValue(const std::string& pKey, const std::string& pName) const;
  // Creates or replaces the value (keeping the name's first spelling).
  // ERegistryException when the key does not exist or the file cannot be written.
  void WriteValue(const std::string& pKey, const TRegValue& pValue);
  // True when the value existed and was removed. Raises as WriteValue.
  bool DeleteValue(const std::string& pKey, const std::string& pName);

  // The key's values in file order and its sub-keys sorted ignoring case.
  // ERegistryException when the key does not exist.
  std::vector<TRegValue> Values(const std::string& pKey) const;
  std::vector<std::string> SubKeys(const std::string& pKey) const;

  // Text form of the values file, and back (ERegistryException on a malformed
  // line, naming its number).
  static std::string FormatValues(const std::vector<TRegValue>& pValues);
  static std::vector<TRegValue> ParseValues(const std::string& pText);

 private:
  // Folder of an existing key, or nullopt.
  std::optional<std::string> FindKey(const std::string& pKey) const;
  std::string RequireKey(const std::string& pKey) const;

  THive vHive;
};

}  // namespace quenarde
