/*
 * Reads a systemd-style environment file and puts the service's variables into this process's
 * environment. AplicaAmbienteDoServico checks that the file exists, reads it whole and passes its
 * text to LeArquivoAmbiente. That function runs each line through SemBrancos, NomeValido and
 * Valor, and throws on the first line that systemd and this reader could take differently. Only
 * when the whole file is accepted does Aplica set or unset each name in VariaveisDoServico. A
 * function-local static holds the file name that RegistraAmbiente records and ArquivoAmbiente
 * returns.
 */
#include <quenarde/admin/AmbienteServico.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

#include <quenarde/admin/ConexaoAdmin.h>

namespace quenarde::admin {

namespace {

// The cipher key is not among them: it has a file of its own (ChaveCifra.h).
const char* const VariaveisDoServico[] = {"QUENARDE_SENHA_PADRAO"};

// systemd's blanks (it also ends a line at a carriage return).
constexpr const char* Brancos = " \t\n\r\f\v";

// Trims both ends with the same blank set; an empty or all-blank string gives "" because
// find_first_not_of returns npos. Example: " a b\t" has its first non-blank at 1 and its last at
// 3, so substr(1, 3) gives "a b".
std::string SemBrancos(const std::string& pTexto) {
  const std::size_t vInicio = pTexto.find_first_not_of(Brancos);
  if (vInicio == std::string::npos) return {};
  return pTexto.substr(vInicio, pTexto.find_last_not_of(Brancos) - vInicio + 1);
}

// A name must not start with a digit and may hold only letters, digits and '_': "" and "1X" are
// refused, "_X1" is accepted.
bool NomeValido(const std::string& pNome) {
  if (pNome.empty() || std::isdigit(static_cast<unsigned char>(pNome[0]))) return false;
  for (const char c : pNome) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// systemd drops a value that is not UTF-8 (with an error in its log only).
bool Utf8Valido(const std::string& pTexto) {
  // The top bits of each lead byte set the sequence length (0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx
  // 3, 11110xxx 4). Any other lead byte, a sequence running past the end, or a following byte not
  // of the form 10xxxxxx makes the text invalid. Example: C3 A9 has length 2, and A9 & C0 == 80,
  // so it passes.
  for (std::size_t i = 0; i < pTexto.size();) {
    const auto vInicio = static_cast<unsigned char>(pTexto[i]);
    const std::size_t vTamanho = vInicio < 0x80           ? 1
                                 : (vInicio >> 5) == 0x6  ? 2
                                 : (vInicio >> 4) == 0xE  ? 3
                                 : (vInicio >> 3) == 0x1E ? 4
                                                          : 0;
    if (vTamanho == 0 || i + vTamanho > pTexto.size()) return false;
    for (std::size_t k = 1; k < vTamanho; ++k) {
      if ((static_cast<unsigned char>(pTexto[i + k]) & 0xC0) != 0x80) return false;
    }
    i += vTamanho;
  }
  return true;
}

// The value of one line, or the reason it is refused (in pMotivo).
std::string Valor(const std::string& pTexto, std::string& pMotivo) {
  // The checks run in order (UTF-8, then backslash, then quotes); the first failure sets pMotivo
  // and returns "". Callers can tell a refusal from an empty value only by pMotivo.
  const std::string vValor = SemBrancos(pTexto);
  if (!Utf8Valido(vValor)) {
    pMotivo = "um valor que não é UTF-8 (o systemd o descarta)";
    return {};
  }
  if (vValor.find('\\') != std::string::npos) {
    pMotivo = "uma barra invertida (o systemd a lê como escape, ou junta a linha seguinte)";
    return {};
  }
  // Only one matching outer pair is removed: "\"a b\"" gives a b. "'x" has no closing quote and a
  // lone "\"" is too short, so both keep their quote and are refused just below.
  const bool vEntreAspas =
      vValor.size() >= 2 && (vValor[0] == '"' || vValor[0] == '\'') && vValor.back() == vValor[0];
  const std::string vDentro = vEntreAspas ? vValor.substr(1, vValor.size() - 2) : vValor;
  if (vDentro.find_first_of("\"'") != std::string::npos) {
    pMotivo = "aspas dentro do valor, ou abertas e não fechadas (o systemd as lê de outro modo)";
    return {};
  }
  return vDentro;
}

void Aplica(const char* pNome, const std::map<std::string, std::string>& pVariaveis,
            const std::string& pArquivo) {
  // A warning is printed when the caller had a non-empty value that the file lacks or contradicts.
  // An empty value in the file counts as absent, so the variable is unset.
  const char* vAtual = std::getenv(pNome);
  const auto vNoArquivo = pVariaveis.find(pNome);
  const bool vTemNoArquivo = vNoArquivo != pVariaveis.end() && !vNoArquivo->second.empty();
  if (vAtual != nullptr && *vAtual != '\0' && (!vTemNoArquivo || vNoArquivo->second != vAtual)) {
    std::cerr << "aviso: " << pNome << " deste ambiente difere da de " << pArquivo
              << "; vale a do arquivo, que é a do serviço\n";
  }
  if (vTemNoArquivo) {
    ::setenv(pNome, vNoArquivo->second.c_str(), 1);
  } else {
    ::unsetenv(pNome);
  }
}

// Initialised with the default on the first call; RegistraAmbiente assigns through the returned
// reference.
std::string& AmbienteAplicado() {
  static std::string vArquivo = ArquivoAmbientePadrao;
  return vArquivo;
}

}  // namespace

std::map<std::string, std::string> LeArquivoAmbiente(const std::string& pTexto,
                                                     const std::string& pArquivo) {
  std::map<std::string, std::string> vVariaveis;
  std::istringstream vLinhas(pTexto);
  int vNumero = 0;
  // vNumero counts from 1 for the error message. getline splits only at '\n', and SemBrancos
  // strips a trailing '\r', so a CRLF line passes while a '\r' in the middle reaches the check
  // below.
  for (std::string vLinha; std::getline(vLinhas, vLinha);) {
    ++vNumero;
    const std::string vConteudo = SemBrancos(vLinha);
    std::string vMotivo;
    // Blank lines are skipped before any other check.
    if (vConteudo.empty()) continue;
    if (vConteudo.find('\r') != std::string::npos) {
      vMotivo = "um retorno de carro no meio da linha (o systemd o lê como fim de linha)";
    } else if (vConteudo[0] == '#' || vConteudo[0] == ';') {
      // A comment line is ignored unless it ends in a backslash.
      if (vConteudo.back() == '\\') vMotivo = "um comentário que termina em barra invertida";
    } else if (const std::size_t vIgual = vConteudo.find('=');
               vIgual == std::string::npos ||
               !NomeValido(SemBrancos(vConteudo.substr(0, vIgual)))) {
      vMotivo = "uma linha que não é comentário nem NOME=valor";
    } else {
      const std::string vValor = Valor(vConteudo.substr(vIgual + 1), vMotivo);
      // Only an accepted value is stored; a repeated name keeps the value from its last line.
      if (vMotivo.empty()) vVariaveis[SemBrancos(vConteudo.substr(0, vIgual))] = vValor;
    }
    // The first bad line aborts the whole read, so no partial map is ever returned.
    if (!vMotivo.empty()) {
      throw std::runtime_error(
          pArquivo + ", linha " + std::to_string(vNumero) + ": " + vMotivo +
          "; o systemd e o quenarde-admin poderiam ler o arquivo de formas diferentes, e a senha "
          "padrão do serviço não seria a dos comandos (esta não a usa). Escreva NOME=valor, sem "
          "barras invertidas nem aspas (ou NOME=\"valor com brancos\")");
    }
  }
  return vVariaveis;
}

bool SeparaAmbiente(std::vector<std::string>& pArgs, std::string& pArquivo) {
  return SeparaOpcao(pArgs, "--ambiente", pArquivo);
}

bool AplicaAmbienteDoServico(const std::string& pArquivo, std::string& pErro) {
  struct stat vInfo {};
  // A missing file (ENOENT) succeeds with nothing changed. Any other stat failure falls through to
  // the open, which reports through errno.
  if (::stat(pArquivo.c_str(), &vInfo) != 0 && errno == ENOENT) return true;
  std::ifstream vArquivo(pArquivo, std::ios::binary);
  std::stringstream vTexto;
  if (vArquivo) vTexto << vArquivo.rdbuf();  // an empty file inserts nothing: not an error
  if (!vArquivo.is_open() || vArquivo.bad()) {
    pErro = "não foi possível ler " + pArquivo +
            " (a senha padrão do serviço): " + std::strerror(errno) +
            "; rode como root (o arquivo é só dele)";
    return false;
  }
  try {
    const std::map<std::string, std::string> vVariaveis = LeArquivoAmbiente(vTexto.str(), pArquivo);
    // Aplica runs only after the whole file has parsed, so a refused file leaves the environment
    // untouched.
    for (const char* vNome : VariaveisDoServico) Aplica(vNome, vVariaveis, pArquivo);
  } catch (const std::runtime_error& E) {
    pErro = E.what();
    return false;
  }
  return true;
}

void RegistraAmbiente(const std::string& pArquivo) { AmbienteAplicado() = pArquivo; }

const std::string& ArquivoAmbiente() { return AmbienteAplicado(); }

}  // namespace quenarde::admin
