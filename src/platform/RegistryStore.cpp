/*
 * Keeps registry keys as folders below a hive folder, and each key's values in one text file
 * inside its folder. A key path is split into names, checked, and resolved folder by folder,
 * ignoring case. Reads parse the whole values file on every call, with no lock. Writes lock the
 * key's folder, read the file again, change the list, and replace the file through a new temporary
 * file and a rename. FormatValues and ParseValues define the line format shared by both
 * directions.
 */
#include <quenarde/platform/RegistryStore.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

// ValidaNome also refuses this name as a key, so a key folder can never take the values file's
// place.
constexpr const char* kArquivoValores = "valores.reg";

// Call this before anything else that can change errno, which is why the error text is saved
// before close.
std::string ErroSistema() { return std::strerror(errno); }

// Modes given at creation (the umask can only narrow them): the machine hive
// is readable by the group of its folder (the service's group, set on the
// hive folder by the installation and inherited through setgid); the user
// hive is its user's alone. Values may hold passwords: never world-readable.
mode_t ModoPasta(THive pHive) { return pHive == THive::LocalMachine ? 0750 : 0700; }
mode_t ModoArquivo(THive pHive) { return pHive == THive::LocalMachine ? 0640 : 0600; }

// An unset variable and an empty one both give "", and HiveFolder treats both as "use the
// default".
std::string Ambiente(const char* pNome) {
  const char* vValor = std::getenv(pNome);
  return vValor != nullptr ? std::string(vValor) : std::string();
}

// The comparison ignores case, so "VALORES.REG" is refused as well. A '\' cannot reach here
// because PartesDaChave splits on it.
void ValidaNome(const std::string& pNome, const std::string& pChave) {
  const bool vRecusado = pNome == "." || pNome == ".." || pNome.find('/') != std::string::npos ||
                         pNome.find('\0') != std::string::npos ||
                         AnsiSameText(pNome, kArquivoValores);
  if (vRecusado) {
    throw ERegistryException("Nome de chave inválido \"" + pNome + "\" em \"" + pChave + "\"");
  }
}

// The key's names from the root down; empty names are skipped.
std::vector<std::string> PartesDaChave(const std::string& pChave) {
  std::vector<std::string> vPartes;
  std::size_t vInicio = 0;
  // Using <= lets the text after the last '\' be read. For "A\B", the loop gives "A", then "B",
  // then stops at 4. For "", it yields nothing, which means the hive itself.
  while (vInicio <= pChave.size()) {
    std::size_t vFim = pChave.find('\\', vInicio);
    if (vFim == std::string::npos) vFim = pChave.size();
    std::string vNome = pChave.substr(vInicio, vFim - vInicio);
    if (!vNome.empty()) {
      ValidaNome(vNome, pChave);
      vPartes.push_back(std::move(vNome));
    }
    vInicio = vFim + 1;
  }
  return vPartes;
}

bool EhPasta(const std::string& pCaminho) {
  struct stat vInfo {};
  // stat follows symbolic links, so a link to a folder counts as a folder.
  return ::stat(pCaminho.c_str(), &vInfo) == 0 && S_ISDIR(vInfo.st_mode);
}

// The sub-folder of pPasta named pNome ignoring case (the exact spelling first).
std::optional<std::string> AchaFilha(const std::string& pPasta, const std::string& pNome) {
  // The exact spelling is tried first to avoid a scan. If several folders differ only in case, the
  // smallest in byte order wins, so every call picks the same one. If the folder cannot be listed,
  // the iteration is empty and nullopt is returned.
  if (EhPasta(pPasta + "/" + pNome)) return pPasta + "/" + pNome;
  std::error_code vErro;
  std::vector<std::string> vAchados;
  for (const auto& vItem : std::filesystem::directory_iterator(pPasta, vErro)) {
    const std::string vNome = vItem.path().filename().string();
    if (AnsiSameText(vNome, pNome) && vItem.is_directory(vErro)) vAchados.push_back(vNome);
  }
  if (vAchados.empty()) return std::nullopt;
  std::sort(vAchados.begin(), vAchados.end());
  return pPasta + "/" + vAchados.front();
}

// Exclusive advisory lock on a key's folder for one read-change-write.
class TTravaChave {
 public:
  // The lock is taken on the folder and not on the values file, because the file is replaced by
  // rename. A lock on the old file would not cover the new one. The lock is released when the
  // destructor closes the descriptor.
  explicit TTravaChave(const std::string& pPasta)
      : vFd(::open(pPasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (vFd < 0)
      throw ERegistryException("Não foi possível abrir a chave " + pPasta + ": " + ErroSistema());
    int vRes;
    do {
      vRes = ::flock(vFd, LOCK_EX);
    } while (vRes != 0 && errno == EINTR);
    if (vRes != 0) {
      const std::string vErro = ErroSistema();
      ::close(vFd);
      throw ERegistryException("Não foi possível travar a chave " + pPasta + ": " + vErro);
    }
  }
  ~TTravaChave() { ::close(vFd); }
  TTravaChave(const TTravaChave&) = delete;
  TTravaChave& operator=(const TTravaChave&) = delete;

 private:
  int vFd;
};

// Control bytes without a short escape become \xHH, so 0x01 becomes \x01. Bytes from 0x80 up pass
// unchanged, which keeps UTF-8 text intact.
std::string Escapa(const std::string& pTexto) {
  std::string vSaida = "\"";
  for (const char c : pTexto) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        vSaida += "\\\"";
        break;
      case '\\':
        vSaida += "\\\\";
        break;
      case '\r':
        vSaida += "\\r";
        break;
      case '\n':
        vSaida += "\\n";
        break;
      case '\t':
        vSaida += "\\t";
        break;
      default:
        if (u < 0x20 || u == 0x7F) {
          char vHex[5];
          std::snprintf(vHex, sizeof vHex, "\\x%02X", u);
          vSaida += vHex;
        } else {
          vSaida += c;
        }
    }
  }
  return vSaida + "\"";
}

std::string FormataDado(const TRegValue& pValor) {
  switch (pValor.Type) {
    case TRegDataType::rdString:
    case TRegDataType::rdExpandString:
      return Escapa(pValor.Text);
    case TRegDataType::rdInteger:
      return std::to_string(pValor.Integer);
    case TRegDataType::rdBinary: {
      std::string vHex;
      for (const std::uint8_t b : pValor.Bytes) {
        char vPar[4];
        // Gives space-separated uppercase pairs: {0x01, 0xA0} becomes "01 A0", and an empty vector
        // gives "". vPar holds " FF" plus its terminator.
        std::snprintf(vPar, sizeof vPar, vHex.empty() ? "%02X" : " %02X", b);
        vHex += vPar;
      }
      return vHex;
    }
  }
  return {};
}

// Reads one line of the values file; raises naming the line on any fault.
class TLeitorLinha {
 public:
  TLeitorLinha(const std::string& pLinha, int pNumero) : vLinha(pLinha), vNumero(pNumero) {}

  // Reads a quoted name, then '=', then the type up to the first ':', then the payload for that
  // type. Only blanks may follow the payload.
  TRegValue Le() {
    TRegValue vValor;
    vValor.Name = Aspas();
    Espera('=');
    const std::string vTipo = Ate(':');
    // Ate leaves vPos on the ':', so this steps past it.
    ++vPos;
    if (vTipo == "texto" || vTipo == "texto-expansivel") {
      vValor.Type = vTipo == "texto" ? TRegDataType::rdString : TRegDataType::rdExpandString;
      vValor.Text = Aspas();
    } else if (vTipo == "numero") {
      vValor.Type = TRegDataType::rdInteger;
      vValor.Integer = Numero();
    } else if (vTipo == "binario") {
      vValor.Type = TRegDataType::rdBinary;
      vValor.Bytes = Bytes();
    } else {
      Falha("tipo desconhecido \"" + vTipo + "\"");
    }
    PulaBrancos();
    if (vPos != vLinha.size()) Falha("texto a mais no fim");
    return vValor;
  }

 private:
  // Marked noreturn so that callers need no value or path after it.
  [[noreturn]] void Falha(const std::string& pMotivo) const {
    throw ERegistryException("Arquivo de valores inválido, linha " + std::to_string(vNumero) +
                             ": " + pMotivo);
  }
  void PulaBrancos() {
    while (vPos < vLinha.size() && (vLinha[vPos] == ' ' || vLinha[vPos] == '\t')) ++vPos;
  }
  void Espera(char c) {
    PulaBrancos();
    if (vPos >= vLinha.size() || vLinha[vPos] != c) Falha(std::string("esperado '") + c + "'");
    ++vPos;
    PulaBrancos();
  }
  std::string Ate(char c) {
    const std::size_t vFim = vLinha.find(c, vPos);
    if (vFim == std::string::npos) Falha(std::string("esperado '") + c + "'");
    std::string vTexto = Trim(vLinha.substr(vPos, vFim - vPos));
    vPos = vFim;
    return vTexto;
  }
  // Called with vPos just after the backslash. \x takes exactly two hex digits, so "\x4" followed
  // by the closing quote fails as invalid.
  char Escape() {
    if (vPos >= vLinha.size()) Falha("escape incompleto");
    const char c = vLinha[vPos++];
    switch (c) {
      case '"':
      case '\\':
        return c;
      case 'r':
        return '\r';
      case 'n':
        return '\n';
      case 't':
        return '\t';
      case 'x': {
        if (vPos + 2 > vLinha.size()) Falha("escape \\x incompleto");
        const int vByte = Hex(vLinha.substr(vPos, 2));
        vPos += 2;
        return static_cast<char>(vByte);
      }
      default:
        Falha(std::string("escape desconhecido \\") + c);
    }
  }
  std::string Aspas() {
    PulaBrancos();
    if (vPos >= vLinha.size() || vLinha[vPos] != '"') Falha("esperado '\"'");
    ++vPos;
    std::string vTexto;
    // An escaped quote is consumed by Escape, so the loop ends only at an unescaped '"'.
    while (vPos < vLinha.size() && vLinha[vPos] != '"') {
      const char c = vLinha[vPos++];
      if (c != '\\') {
        vTexto += c;
        continue;
      }
      vTexto += Escape();
    }
    if (vPos >= vLinha.size()) Falha("aspas sem fim");
    ++vPos;
    return vTexto;
  }
  int Hex(const std::string& pPar) const {
    // The digits are checked first, so stoi cannot throw, and the result is always from 0 to 255.
    if (pPar.size() != 2 || !std::isxdigit(static_cast<unsigned char>(pPar[0])) ||
        !std::isxdigit(static_cast<unsigned char>(pPar[1]))) {
      Falha("byte hexadecimal inválido \"" + pPar + "\"");
    }
    return std::stoi(pPar, nullptr, 16);
  }
  std::int32_t Numero() {
    PulaBrancos();
    std::size_t vFim = vPos;
    while (vFim < vLinha.size() && vLinha[vFim] != ' ' && vLinha[vFim] != '\t') ++vFim;
    const std::string vTexto = vLinha.substr(vPos, vFim - vPos);
    errno = 0;
    char* vResto = nullptr;
    // strtoll accepts a sign. "3050" gives 3050, but "12x" leaves vResto on 'x' and fails, and
    // 3000000000 fails the int32 range check.
    const long long v = std::strtoll(vTexto.c_str(), &vResto, 10);
    if (vTexto.empty() || *vResto != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
      Falha("número inválido \"" + vTexto + "\"");
    }
    vPos = vFim;
    return static_cast<std::int32_t>(v);
  }
  // Pairs of hexadecimal digits; blanks between them are optional.
  std::vector<std::uint8_t> Bytes() {
    std::string vDigitos;
    for (; vPos < vLinha.size(); ++vPos) {
      if (vLinha[vPos] != ' ' && vLinha[vPos] != '\t') vDigitos += vLinha[vPos];
    }
    if (vDigitos.size() % 2 != 0) Falha("binário com número ímpar de dígitos");
    std::vector<std::uint8_t> vBytes;
    for (std::size_t i = 0; i < vDigitos.size(); i += 2) {
      vBytes.push_back(static_cast<std::uint8_t>(Hex(vDigitos.substr(i, 2))));
    }
    return vBytes;
  }

  // Holds a reference, so the line must live as long as the reader. ParseValues keeps it alive
  // across the Le call.
  const std::string& vLinha;
  int vNumero;
  std::size_t vPos = 0;
};

std::vector<TRegValue> LeArquivoValores(const std::string& pPasta) {
  const std::string vArquivo = pPasta + "/" + kArquivoValores;
  const int vFd = ::open(vArquivo.c_str(), O_RDONLY | O_CLOEXEC);
  // A missing file means no values, as for a key just created.
  if (vFd < 0 && errno == ENOENT) return {};
  if (vFd < 0) throw ERegistryException("Não foi possível ler " + vArquivo + ": " + ErroSistema());
  std::string vConteudo;
  char vBloco[8192];
  for (;;) {
    const ssize_t n = ::read(vFd, vBloco, sizeof vBloco);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string vErro = ErroSistema();
      ::close(vFd);
      throw ERegistryException("Não foi possível ler " + vArquivo + ": " + vErro);
    }
    if (n == 0) break;
    vConteudo.append(vBloco, static_cast<std::size_t>(n));
  }
  ::close(vFd);
  return TRegistryStore::ParseValues(vConteudo);
}

void SincronizaPasta(const std::string& pPasta) {
  const int vFd = ::open(pPasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Makes the rename durable. Failures here are not reported.
  if (vFd < 0) return;
  ::fsync(vFd);
  ::close(vFd);
}

void EscreveTudo(int pFd, const std::string& pTexto, const std::string& pTemp) {
  std::size_t vFeito = 0;
  while (vFeito < pTexto.size()) {
    // write may accept fewer bytes than asked, so the loop repeats from where it stopped.
    const ssize_t n = ::write(pFd, pTexto.data() + vFeito, pTexto.size() - vFeito);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ERegistryException("Não foi possível gravar " + pTemp + ": " + ErroSistema());
    vFeito += static_cast<std::size_t>(n);
  }
}

// A new temporary file in pPasta, created with its final mode.
int CriaTemporario(const std::string& pPasta, mode_t pModo, std::string& pNome) {
  // Each thread has its own engine. The name starts with a dot and includes the process id and a
  // random number.
  thread_local std::minstd_rand vSorteio(std::random_device{}());
  for (int vTentativa = 0; vTentativa < 100; ++vTentativa) {
    pNome = pPasta + "/." + kArquivoValores + "." + std::to_string(::getpid()) + "." +
            std::to_string(vSorteio());
    const int vFd =
        ::open(pNome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, pModo);
    if (vFd >= 0 || errno != EEXIST) return vFd;
  }
  return -1;
}

// Replaces the values file atomically: a crash leaves the old or the new one.
void GravaArquivoValores(const std::string& pPasta, const std::vector<TRegValue>& pValores,
                         mode_t pModo) {
  // The order is write, fsync, close, rename, then fsync of the folder. Before the rename, any
  // failure removes the temporary file. The mode is set at creation, so the file is never visible
  // with wider permissions.
  std::string vTemp;
  const int vFd = CriaTemporario(pPasta, pModo, vTemp);
  if (vFd < 0) {
    throw ERegistryException("Não foi possível criar arquivo em " + pPasta + ": " + ErroSistema());
  }
  try {
    EscreveTudo(vFd, TRegistryStore::FormatValues(pValores), vTemp);
    if (::fsync(vFd) != 0) {
      throw ERegistryException("Não foi possível gravar " + vTemp + ": " + ErroSistema());
    }
    ::close(vFd);
  } catch (...) {
    ::close(vFd);
    ::unlink(vTemp.c_str());
    throw;
  }
  const std::string vFinal = pPasta + "/" + kArquivoValores;
  if (::rename(vTemp.c_str(), vFinal.c_str()) != 0) {
    const std::string vErro = ErroSistema();
    ::unlink(vTemp.c_str());
    throw ERegistryException("Não foi possível substituir " + vFinal + ": " + vErro);
  }
  SincronizaPasta(pPasta);
}

// The folder and its missing parents, each made with pModo (errno tells a failure).
void CriaPastas(const std::string& pPasta, mode_t pModo) {
  // Parents are made first by recursion, stopping at "/". mkdir failures are ignored, and
  // CreateKey checks the result with EhPasta.
  if (pPasta.empty() || EhPasta(pPasta)) return;
  const std::size_t vBarra = pPasta.find_last_of('/');
  if (vBarra != std::string::npos && vBarra > 0) CriaPastas(pPasta.substr(0, vBarra), pModo);
  ::mkdir(pPasta.c_str(), pModo);
}

auto ProcuraValor(std::vector<TRegValue>& pValores, const std::string& pNome) {
  // Returns the first value whose name matches ignoring case.
  return std::find_if(pValores.begin(), pValores.end(),
                      [&](const TRegValue& v) { return AnsiSameText(v.Name, pNome); });
}

}  // namespace

TRegistryStore::TRegistryStore(THive pHive) : vHive(pHive) {}

std::string TRegistryStore::HiveFolder(THive pHive) {
  if (pHive == THive::LocalMachine) {
    const std::string vPasta = Ambiente("QUENARDE_REGISTRO_MAQUINA");
    return vPasta.empty() ? "/var/lib/quenarde/registro" : vPasta;
  }
  const std::string vPasta = Ambiente("QUENARDE_REGISTRO_USUARIO");
  if (!vPasta.empty()) return vPasta;
  std::string vConfig = Ambiente("XDG_CONFIG_HOME");
  if (vConfig.empty()) vConfig = Ambiente("HOME") + "/.config";
  return vConfig + "/quenarde/registro";
}

const char* TRegistryStore::HiveName(THive pHive) {
  return pHive == THive::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// PartesDaChave may throw for a refused name. A missing hive folder or any missing part gives
// nullopt.
std::optional<std::string> TRegistryStore::FindKey(const std::string& pKey) const {
  std::string vPasta = HiveFolder(vHive);
  if (!EhPasta(vPasta)) return std::nullopt;
  for (const std::string& vNome : PartesDaChave(pKey)) {
    const std::optional<std::string> vFilha = AchaFilha(vPasta, vNome);
    if (!vFilha) return std::nullopt;
    vPasta = *vFilha;
  }
  return vPasta;
}

std::string TRegistryStore::RequireKey(const std::string& pKey) const {
  const std::optional<std::string> vPasta = FindKey(pKey);
  if (!vPasta) throw ERegistryException("Chave inexistente: " + pKey);
  return *vPasta;
}

bool TRegistryStore::KeyExists(const std::string& pKey) const {
  try {
    return FindKey(pKey).has_value();
  } catch (const ERegistryException&) {
    return false;
  }
}

void TRegistryStore::CreateKey(const std::string& pKey) {
  // The path is checked before any folder is made, so a refused name creates nothing.
  const std::vector<std::string> vPartes = PartesDaChave(pKey);
  std::string vPasta = HiveFolder(vHive);
  CriaPastas(vPasta, ModoPasta(vHive));
  // errno still holds the reason from the last failed mkdir in CriaPastas.
  if (!EhPasta(vPasta)) {
    throw ERegistryException("Não foi possível criar a pasta do registro " + vPasta + ": " +
                             ErroSistema());
  }
  for (const std::string& vNome : vPartes) {
    std::optional<std::string> vFilha = AchaFilha(vPasta, vNome);
    if (!vFilha) {
      const std::string vNova = vPasta + "/" + vNome;
      // Another process may create it at the same time: then use its folder.
      if (::mkdir(vNova.c_str(), ModoPasta(vHive)) != 0 && errno != EEXIST) {
        throw ERegistryException("Não foi possível criar a chave " + pKey + ": " + ErroSistema());
      }
      // The lookup is repeated after EEXIST, and it may return a folder spelled in another case
      // that a concurrent process created.
      vFilha = AchaFilha(vPasta, vNome);
      if (!vFilha) throw ERegistryException("Não foi possível criar a chave " + pKey);
    }
    vPasta = *vFilha;
  }
}

bool TRegistryStore::DeleteKey(const std::string& pKey) {
  try {
    // No parts means the hive folder itself, which is never removed.
    if (PartesDaChave(pKey).empty()) return false;
    const std::optional<std::string> vPasta = FindKey(pKey);
    if (!vPasta) return false;
    std::error_code vErro;
    std::filesystem::remove_all(*vPasta, vErro);
    return !vErro;
  } catch (const ERegistryException&) {
    return false;
  }
}

std::optional<TRegValue> TRegistryStore::ReadValue(const std::string& pKey,
                                                   const std::string& pName) const {
  // No lock is taken: because of the rename, a reader sees either the old file or the new one
  // whole.
  std::vector<TRegValue> vValores = LeArquivoValores(RequireKey(pKey));
  const auto vAchado = ProcuraValor(vValores, pName);
  if (vAchado == vValores.end()) return std::nullopt;
  return std::move(*vAchado);
}

void TRegistryStore::WriteValue(const std::string& pKey, const TRegValue& pValue) {
  const std::string vPasta = RequireKey(pKey);
  // The lock is held from before the read until after the rename, so two writers cannot both start
  // from the same old list.
  const TTravaChave vTrava(vPasta);
  std::vector<TRegValue> vValores = LeArquivoValores(vPasta);
  const auto vAchado = ProcuraValor(vValores, pValue.Name);
  if (vAchado == vValores.end()) {
    vValores.push_back(pValue);
  } else {
    // The stored spelling is kept. Writing "PORTA" over an existing "Porta" leaves "Porta" with
    // the new data.
    const std::string vNome = vAchado->Name;
    *vAchado = pValue;
    vAchado->Name = vNome;
  }
  GravaArquivoValores(vPasta, vValores, ModoArquivo(vHive));
}

bool TRegistryStore::DeleteValue(const std::string& pKey, const std::string& pName) {
  const std::string vPasta = RequireKey(pKey);
  const TTravaChave vTrava(vPasta);
  std::vector<TRegValue> vValores = LeArquivoValores(vPasta);
  const auto vAchado = ProcuraValor(vValores, pName);
  // A missing value returns false without rewriting the file.
  if (vAchado == vValores.end()) return false;
  vValores.erase(vAchado);
  GravaArquivoValores(vPasta, vValores, ModoArquivo(vHive));
  return true;
}

std::vector<TRegValue> TRegistryStore::Values(const std::string& pKey) const {
  return LeArquivoValores(RequireKey(pKey));
}

std::vector<std::string> TRegistryStore::SubKeys(const std::string& pKey) const {
  const std::string vPasta = RequireKey(pKey);
  std::vector<std::string> vNomes;
  std::error_code vErro;
  for (const auto& vItem : std::filesystem::directory_iterator(vPasta, vErro)) {
    // The values file is not a folder, so only key folders are listed, with their on-disk
    // spelling.
    if (vItem.is_directory(vErro)) vNomes.push_back(vItem.path().filename().string());
  }
  std::sort(vNomes.begin(), vNomes.end(),
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  return vNomes;
}

std::string TRegistryStore::FormatValues(const std::vector<TRegValue>& pValues) {
  std::string vTexto = "; Registro Quenarde: valores desta chave, um por linha\n";
  for (const TRegValue& v : pValues) {
    // {"Porta", rdInteger, 3050} gives the line "Porta" = numero:3050.
    vTexto += Escapa(v.Name) + " = " + RegDataTypeName(v.Type) + ":" + FormataDado(v) + "\n";
  }
  return vTexto;
}

std::vector<TRegValue> TRegistryStore::ParseValues(const std::string& pText) {
  std::vector<TRegValue> vValores;
  std::string vTexto = pText;
  // A UTF-8 byte order mark at the start is dropped.
  if (vTexto.rfind("\xEF\xBB\xBF", 0) == 0) vTexto.erase(0, 3);
  std::istringstream vLinhas(vTexto);
  int vNumero = 0;
  for (std::string vLinha; std::getline(vLinhas, vLinha);) {
    ++vNumero;
    // The CR is removed for CRLF files. vNumero counts every line, including skipped ones, so
    // errors name the real line.
    if (!vLinha.empty() && vLinha.back() == '\r') vLinha.pop_back();
    const std::string vLimpa = Trim(vLinha);
    if (vLimpa.empty() || vLimpa[0] == ';') continue;
    vValores.push_back(TLeitorLinha(vLimpa, vNumero).Le());
  }
  return vValores;
}

// These names must match those that TLeitorLinha::Le accepts, or written files would not read
// back.
const char* RegDataTypeName(TRegDataType pTipo) {
  switch (pTipo) {
    case TRegDataType::rdString:
      return "texto";
    case TRegDataType::rdExpandString:
      return "texto-expansivel";
    case TRegDataType::rdInteger:
      return "numero";
    case TRegDataType::rdBinary:
      return "binario";
  }
  return "texto";
}

}  // namespace quenarde
