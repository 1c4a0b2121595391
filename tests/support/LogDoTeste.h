#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>

namespace quenarde::test {

// Creates the process-wide log in a folder of this test process alone
// (<build>/test-logs/<pid>/log/): ctest runs tests in parallel processes that
// read back what they logged, and a temporary installation folder would be
// removed under the log. Call it before anything else logs.
inline TLogArquivo& LogDoTeste() {
  static TLogArquivo& vLog = [] {
    OverrideExeDir(std::string(QUENARDE_BINARY_DIR) + "/test-logs/" + std::to_string(::getpid()));
    TLogArquivo& vCriado = LogArquivo();
    OverrideExeDir("");
    return std::ref(vCriado);
  }();
  return vLog;
}

// Size of the process-wide log file now (0 before it exists): where a test's own lines begin.
inline std::uintmax_t TamanhoDoLog() {
  std::error_code vErro;
  const std::uintmax_t vTamanho = std::filesystem::file_size(LogArquivo().NomeLog(), vErro);
  return vErro ? 0 : vTamanho;
}

// The log's text from byte pInicio on, once everything queued is written, as UTF-8.
inline std::string LogDesde(std::uintmax_t pInicio) {
  LogArquivo().Flush();
  std::ifstream vArquivo(LogArquivo().NomeLog(), std::ios::binary);
  vArquivo.seekg(static_cast<std::streamoff>(pInicio));
  std::stringstream vConteudo;
  vConteudo << vArquivo.rdbuf();
  return Cp1252ToUtf8(vConteudo.str());
}

// The log's lines from byte pInicio on, each from its level word on (no date, version or
// thread). pSemPreenchimento: the padded source column "[TConexao    ]" reads "[TConexao]".
inline std::vector<std::string> LinhasDoLogDesde(std::uintmax_t pInicio, bool pSemPreenchimento) {
  const std::string vTexto = LogDesde(pInicio);
  std::vector<std::string> vLinhas;
  std::size_t vInicio = 0;
  for (std::size_t vFim; (vFim = vTexto.find("\r\n", vInicio)) != std::string::npos;
       vInicio = vFim + 2) {
    std::string vLinha = vTexto.substr(vInicio, vFim - vInicio);
    const std::size_t vFecha = vLinha.find(']');
    if (pSemPreenchimento && vLinha.find(" : [") != std::string::npos &&
        vFecha != std::string::npos) {
      std::size_t vFimNome = vFecha;
      while (vFimNome > 0 && vLinha[vFimNome - 1] == ' ') --vFimNome;
      vLinha.erase(vFimNome, vFecha - vFimNome);
    }
    const std::size_t vNivel = vLinha.find(" : [");
    vLinhas.push_back(vNivel == std::string::npos || vNivel < 6 ? vLinha
                                                                : vLinha.substr(vNivel - 6));
  }
  return vLinhas;
}

}  // namespace quenarde::test
