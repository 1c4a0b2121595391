#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/LogDoTeste.h"
#include "support/TempDir.h"
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/persistence/Util.Conexao.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>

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
    vInicioLog = test::TamanhoDoLog();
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
  // What getConn raises ("" when it raises nothing).
  static std::string FalhaDeGetConn(TConexao& pConexao) {
    try {
      pConexao.getConn();
    } catch (const Exception& E) {
      return E.what();
    }
    return "";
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
  // breaks gives several lines), the source column without its padding.
  std::vector<std::string> LinhasDoLog() const { return test::LinhasDoLogDesde(vInicioLog, true); }
  std::string TodoOLog() const {
    std::string vTudo;
    for (const std::string& vLinha : LinhasDoLog()) vTudo += vLinha + "\n";
    return vTudo;
  }

  test::TTempDir vPasta{"quenarde-conexao"};
  test::TTempDir vRegistro{"quenarde-conexao-reg"};

 private:
  std::uintmax_t vInicioLog = 0;
};

inline const std::string kPrefixoErroComunicacao =
    "Ocorreu um erro ao ao tentar comunicar com o banco de dados.\r\nMotivo: ";

}  // namespace quenarde::testconexao
