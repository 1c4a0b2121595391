// registro: reads, writes, deletes and lists keys of the program's registry.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/persistence/Util.WindowsRegistry.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/RegistryStore.h>
#include <quenarde/platform/Text.h>

namespace quenarde::admin {

namespace {

// Caminho is relative to Raiz.
struct TChave {
  THive Raiz = HKEY_LOCAL_MACHINE;
  std::string Caminho;
};

// "HKEY_CURRENT_USER\X" (or HKCU, HKEY_LOCAL_MACHINE, HKLM) names a hive;
// anything else is below the default branch of the local machine.
TChave LeChave(const std::string& pTexto) {
  const std::size_t vBarra = pTexto.find('\\');
  const std::string vPrimeira = pTexto.substr(0, vBarra);
  // Without a backslash the whole text is the first word and the rest is empty: "HKCU" names the
  // hive's root, while "HKLM\Software\X" gives {HKLM, "Software\X"}.
  const std::string vResto = vBarra == std::string::npos ? "" : pTexto.substr(vBarra + 1);
  if (SameText(vPrimeira, "HKEY_LOCAL_MACHINE") || SameText(vPrimeira, "HKLM")) {
    return {HKEY_LOCAL_MACHINE, vResto};
  }
  if (SameText(vPrimeira, "HKEY_CURRENT_USER") || SameText(vPrimeira, "HKCU")) {
    return {HKEY_CURRENT_USER, vResto};
  }
  // Any other text, including one whose first word is not a hive, goes under the default branch:
  // "Config" becomes JoinKey(RamoPadrao, "Config"), and an empty text the branch itself, as listar
  // uses with no key.
  const std::string& vRamo = TWindowsRegistryUtil::RamoPadrao();
  return {HKEY_LOCAL_MACHINE,
          pTexto.empty() ? vRamo : TWindowsRegistryUtil::JoinKey(vRamo, pTexto)};
}

std::string Hexadecimal(const TBytes& pBytes) {
  std::string vTexto;
  // Two hex digits per byte, joined by single spaces: bytes {1, 16} give "01 10".
  for (const std::uint8_t b : pBytes) vTexto += (vTexto.empty() ? "" : " ") + IntToHex(b, 2);
  return vTexto;
}

// "01 A0 ff" or "01A0ff"; nullopt when it is not whole bytes of hexadecimal.
std::optional<TBytes> LeHexadecimal(const std::string& pTexto) {
  std::string vDigitos;
  for (const char c : pTexto) {
    // Only spaces are skipped; tabs or other separators reject the whole text.
    if (c == ' ') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    vDigitos += c;
  }
  // An odd digit count is rejected, while a text of only spaces yields zero bytes, which is
  // accepted.
  if (vDigitos.size() % 2 != 0) return std::nullopt;
  TBytes vBytes;
  for (std::size_t i = 0; i < vDigitos.size(); i += 2) {
    // std::stoi cannot fail here: every pair is two checked hex digits, at most 255.
    vBytes.push_back(static_cast<std::uint8_t>(std::stoi(vDigitos.substr(i, 2), nullptr, 16)));
  }
  return vBytes;
}

std::string TextoDoValor(const TRegValue& pValor) {
  switch (pValor.Type) {
    case TRegDataType::rdString:
    case TRegDataType::rdExpandString:
      return pValor.Text;
    case TRegDataType::rdInteger:
      return std::to_string(pValor.Integer);
    case TRegDataType::rdBinary:
      return Hexadecimal(pValor.Bytes);
  }
  // A type outside the switch prints as empty.
  return {};
}

// ler CHAVE VALOR [datahora]: the value as stored, or read as a date-time.
int Ler(const std::vector<std::string>& pArgs) {
  // Accepted forms: key and value, or those plus the literal word "datahora".
  if (pArgs.size() != 2 && !(pArgs.size() == 3 && pArgs[2] == "datahora")) {
    return UsageError("registro");
  }
  const TChave vChave = LeChave(pArgs[0]);
  const TWindowsRegistryUtil& vRegistro = TWindowsRegistryUtil::get();
  if (pArgs.size() == 3) {
    // The date-time path reads directly, without the existence check below.
    std::cout << DateTimeToStr(vRegistro.ReadDateTime(vChave.Raiz, vChave.Caminho, pArgs[1]))
              << "\n";
    return 0;
  }
  // Every type is shown, as ReadString shows the text ones.
  if (!vRegistro.ValueExists(vChave.Raiz, vChave.Caminho, pArgs[1])) {
    vRegistro.ReadString(vChave.Raiz, vChave.Caminho, pArgs[1]);  // raises the message
  }
  // Even after that check, ReadValue may give nullopt; that prints an empty line and exits 0.
  const std::optional<TRegValue> vValor =
      TRegistryStore(vChave.Raiz).ReadValue(vChave.Caminho, pArgs[1]);
  std::cout << (vValor ? TextoDoValor(*vValor) : std::string()) << "\n";
  return 0;
}

int Gravar(const std::vector<std::string>& pArgs) {
  if (pArgs.size() != 4) return UsageError("registro");
  const TChave vChave = LeChave(pArgs[0]);
  const std::string& vNome = pArgs[1];
  const std::string& vTipo = pArgs[2];
  const std::string& vDado = pArgs[3];
  const TWindowsRegistryUtil& vRegistro = TWindowsRegistryUtil::get();
  if (vTipo == "texto") {
    vRegistro.WriteString(vChave.Raiz, vChave.Caminho, vNome, vDado);
  } else if (vTipo == "numero") {
    int vNumero = 0;
    // Bad data exits 2, like a usage error, but with its own message instead of the usage text.
    if (!TryStrToInt(vDado, vNumero)) {
      std::cerr << "Número inválido: " << vDado << "\n";
      return 2;
    }
    vRegistro.WriteInteger(vChave.Raiz, vChave.Caminho, vNome, vNumero);
  } else if (vTipo == "binario") {
    const std::optional<TBytes> vBytes = LeHexadecimal(vDado);
    if (!vBytes) {
      std::cerr << "Binário inválido (pares hexadecimais): " << vDado << "\n";
      return 2;
    }
    vRegistro.WriteBinaryData(vChave.Raiz, vChave.Caminho, vNome, *vBytes);
  } else if (vTipo == "datahora") {
    TDateTime vMomento;
    if (!TryStrToDateTime(vDado, vMomento)) {
      std::cerr << "Data e hora inválidas: " << vDado << "\n";
      return 2;
    }
    vRegistro.WriteDateTime(vChave.Raiz, vChave.Caminho, vNome, vMomento);
  } else {
    return UsageError("registro");
  }
  return 0;
}

int Apagar(const std::vector<std::string>& pArgs) {
  // With a value name, only that value is deleted; with the key alone, the whole key.
  if (pArgs.empty() || pArgs.size() > 2) return UsageError("registro");
  const TChave vChave = LeChave(pArgs[0]);
  const TWindowsRegistryUtil& vRegistro = TWindowsRegistryUtil::get();
  if (pArgs.size() == 2) {
    if (vRegistro.DeleteValue(vChave.Raiz, vChave.Caminho, pArgs[1])) return 0;
    std::cerr << "Não foi possível apagar o valor \"" << pArgs[1] << "\" da chave \""
              << vChave.Caminho << "\".\n";
    return 1;
  }
  if (vRegistro.DeleteKey(vChave.Raiz, vChave.Caminho)) return 0;
  std::cerr << "Não foi possível apagar a chave \"" << vChave.Caminho << "\".\n";
  return 1;
}

int Listar(const std::vector<std::string>& pArgs) {
  if (pArgs.size() > 1) return UsageError("registro");
  // With no key, the default branch is listed.
  const TChave vChave = LeChave(pArgs.empty() ? "" : pArgs[0]);
  const TRegistryStore vStore(vChave.Raiz);
  if (!vStore.KeyExists(vChave.Caminho)) {
    std::cerr << "A chave \"" << vChave.Caminho << "\" não pôde ser aberta.\n";
    return 1;
  }
  // Subkeys end with a backslash to tell them from the values listed after them.
  for (const std::string& vSub : vStore.SubKeys(vChave.Caminho)) std::cout << vSub << "\\\n";
  for (const TRegValue& vValor : vStore.Values(vChave.Caminho)) {
    std::cout << vValor.Name << " (" << RegDataTypeName(vValor.Type)
              << ") = " << TextoDoValor(vValor) << "\n";
  }
  return 0;
}

int Registro(const std::vector<std::string>& pArgs) {
  if (pArgs.empty()) return UsageError("registro");
  // The subcommand word is dropped, so each handler sees only its own arguments.
  const std::vector<std::string> vResto(pArgs.begin() + 1, pArgs.end());
  if (pArgs[0] == "ler") return Ler(vResto);
  if (pArgs[0] == "gravar") return Gravar(vResto);
  if (pArgs[0] == "apagar") return Apagar(vResto);
  if (pArgs[0] == "listar") return Listar(vResto);
  return UsageError("registro");
}

const bool vRegistroRegistrado = RegisterCommand(
    {"registro",
     "registro ler CHAVE VALOR [datahora] | gravar CHAVE VALOR texto|numero|binario|datahora "
     "DADO | apagar CHAVE [VALOR] | listar [CHAVE]",
     &Registro,
     "Lê, grava, apaga e lista chaves e valores do registro da biblioteca (uma pasta por colmeia:\n"
     "/var/lib/quenarde/registro para HKLM\\, ~/.config/quenarde/registro para HKCU\\); CHAVE\n"
     "abaixo de SOFTWARE\\QNV Informatica salvo quando começa por HKLM\\ ou HKCU\\.\n"
     "Os valores vão como estão, sem cifra. Saída: 0, 1 quando a chave ou o valor não existe,\n"
     "2 com argumentos ruins.",
     false});

}  // namespace
}  // namespace quenarde::admin
