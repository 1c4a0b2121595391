#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "infra/Util.Criptografia.h"
#include "infra/Util.LogArquivo.h"
#include "persistence/Util.Conexao.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "support/LogDoTeste.h"
#include "support/TempDir.h"

namespace quenarde::testconexao {

// An installation folder (ExeDir points at it) for the ini files, a machine
// hive of its own, and a view of what the process-wide log gets meanwhile.
class ConexaoFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::LogDoTeste(); }

  void SetUp() override {
    OverrideExeDir(vPasta.Path());
    ::setenv("QUENARDE_REGISTRO_MAQUINA", vRegistro.Path().c_str(), 1);
    ::setenv("QUENARDE_REGISTRO_USUARIO", vRegistro.File("usuario").c_str(), 1);
    ::unsetenv("QUENARDE_SENHA_PADRAO");
    LogArquivo().Flush();
    vInicioLog = TamanhoLog();
  }
  void TearDown() override {
    OverrideExeDir("");
    ::unsetenv("QUENARDE_REGISTRO_MAQUINA");
    ::unsetenv("QUENARDE_REGISTRO_USUARIO");
    ::unsetenv("QUENARDE_SENHA_PADRAO");
  }

  void Grava(const std::string& pNome, const std::string& pConteudo) const {
    std::ofstream(vPasta.File(pNome), std::ios::binary) << pConteudo;
  }
  static std::string Cifra(const std::string& pTexto) {
    return TCriptografia::get().encriptaString(pTexto, 0);
  }
  // Empties the installation folder and the registry between cases.
  void Limpa() const {
    for (const std::string& vPastaLimpa : {vPasta.Path(), vRegistro.Path()}) {
      for (const auto& vItem : std::filesystem::directory_iterator(vPastaLimpa)) {
        std::filesystem::remove_all(vItem.path());
      }
    }
  }

  // Log lines written since SetUp, from the level word on (a text with line
  // breaks gives several lines).
  std::vector<std::string> LinhasDoLog() const {
    LogArquivo().Flush();
    std::ifstream vArquivo(LogArquivo().NomeLog(), std::ios::binary);
    vArquivo.seekg(static_cast<std::streamoff>(vInicioLog));
    std::stringstream vConteudo;
    vConteudo << vArquivo.rdbuf();
    const std::string vTexto = Cp1252ToUtf8(vConteudo.str());
    std::vector<std::string> vLinhas;
    std::size_t vInicio = 0;
    for (std::size_t vFim; (vFim = vTexto.find("\r\n", vInicio)) != std::string::npos;
         vInicio = vFim + 2) {
      std::string vLinha = vTexto.substr(vInicio, vFim - vInicio);
      // The source column is padded: "[TConexao    ]" reads "[TConexao]".
      const std::size_t vFecha = vLinha.find(']');
      if (vLinha.find(" : [") != std::string::npos && vFecha != std::string::npos) {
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
  std::string TodoOLog() const {
    std::string vTudo;
    for (const std::string& vLinha : LinhasDoLog()) vTudo += vLinha + "\n";
    return vTudo;
  }

  test::TTempDir vPasta{"quenarde-conexao"};
  test::TTempDir vRegistro{"quenarde-conexao-reg"};

 private:
  std::uintmax_t TamanhoLog() const {
    std::error_code vErro;
    const std::uintmax_t vTamanho = std::filesystem::file_size(LogArquivo().NomeLog(), vErro);
    return vErro ? 0 : vTamanho;
  }

  std::uintmax_t vInicioLog = 0;
};

inline const std::string kPrefixoErroComunicacao =
    "Ocorreu um erro ao ao tentar comunicar com o banco de dados.\r\nMotivo: ";

}  // namespace quenarde::testconexao
