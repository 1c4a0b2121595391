#pragma once

// Helpers of the installation tests: commands through the shell, the install tree, unit files.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace quenarde::testinstala {

struct TSaida {
  int Codigo = -1;
  std::string Texto;  // stdout and stderr
};

inline std::string Aspas(const std::string& pTexto) {
  std::string vSaida = "'";
  for (const char c : pTexto) vSaida += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return vSaida + "'";
}

inline TSaida Executa(const std::string& pComando) {
  TSaida vSaida;
  FILE* vTubo = ::popen((pComando + " 2>&1").c_str(), "r");
  if (vTubo == nullptr) return vSaida;
  char vBloco[4096];
  for (std::size_t n; (n = std::fread(vBloco, 1, sizeof vBloco, vTubo)) > 0;) {
    vSaida.Texto.append(vBloco, n);
  }
  const int vStatus = ::pclose(vTubo);
  vSaida.Codigo = WIFEXITED(vStatus) ? WEXITSTATUS(vStatus) : -1;
  return vSaida;
}

inline bool Existe(const std::string& pPrograma) {
  return Executa("command -v " + pPrograma + " >/dev/null").Codigo == 0;
}

// Installs the build into pRaiz (DESTDIR), optionally with another prefix.
inline void Instala(const std::filesystem::path& pRaiz, const std::string& pPrefixo = "") {
  const TSaida r = Executa("DESTDIR=" + Aspas(pRaiz.string()) + " " + Aspas(QUENARDE_CMAKE) +
                           " --install " + Aspas(QUENARDE_BINARY_DIR) +
                           (pPrefixo.empty() ? "" : " --prefix " + Aspas(pPrefixo)));
  ASSERT_EQ(r.Codigo, 0) << r.Texto;
}

inline std::string Le(const std::filesystem::path& pArquivo) {
  std::ifstream vArquivo(pArquivo);
  std::stringstream vTexto;
  vTexto << vArquivo.rdbuf();
  return vTexto.str();
}

// "Section.Key" -> value, for the keys a unit file sets; a key set twice (Environment=,
// ReadWritePaths=) gets its values joined by a blank, as systemd adds them up.
inline std::map<std::string, std::string> ChavesDaUnidade(const std::string& pTexto) {
  std::map<std::string, std::string> vChaves;
  std::istringstream vLinhas(pTexto);
  std::string vSecao;
  for (std::string vLinha; std::getline(vLinhas, vLinha);) {
    if (vLinha.empty() || vLinha[0] == '#') continue;
    if (vLinha[0] == '[') {
      vSecao = vLinha.substr(1, vLinha.find(']') - 1);
    } else if (const auto vIgual = vLinha.find('='); vIgual != std::string::npos) {
      std::string& vValor = vChaves[vSecao + "." + vLinha.substr(0, vIgual)];
      vValor += (vValor.empty() ? "" : " ") + vLinha.substr(vIgual + 1);
    }
  }
  return vChaves;
}

inline const std::string Unidade = "lib/systemd/system/quenarde.service";

// The installed unit with its absolute paths moved into the staged tree pRaiz (for
// systemd-analyze, which looks at ExecStart's program).
inline std::string UnidadeNaArvore(const std::filesystem::path& pRaiz) {
  std::string vTexto = Le(pRaiz / Unidade);
  const std::string vPasta = "/opt/quenarde";
  for (std::size_t vPos = 0; (vPos = vTexto.find(vPasta, vPos)) != std::string::npos;) {
    vTexto.insert(vPos, pRaiz.string());
    vPos += pRaiz.string().size() + vPasta.size();
  }
  return vTexto;
}

}  // namespace quenarde::testinstala
