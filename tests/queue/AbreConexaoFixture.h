#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/LogDoTeste.h"
#include "support/TempDir.h"
#include <quenarde/db/Connection.h>
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>
#include <quenarde/queue/RotinasComunsOffline.h>

namespace quenarde::testqueue {

inline std::string MensagemAbertura(const std::string& pCaminho, const std::string& pCausa) {
  return "Não foi possível abrir o banco de dados " + pCaminho + " : <BR>" + pCausa +
         "<BR> Entre em contato com o suporte técnico.";
}

// An installation folder (ExeDir points at it) holding caminho.ini, and a view
// of the lines the process-wide log gets during the test.
class AbreConexaoFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process-wide log settles its folder on first use: keep it out of the
    // temporary folders that the tests remove.
    test::LogDoTeste();
  }

  void SetUp() override {
    OverrideExeDir(vPasta.Path());
    LogArquivo().Flush();
    vInicioLog = test::TamanhoDoLog();
  }
  void TearDown() override { OverrideExeDir(""); }

  void GravaIni(const std::string& pConteudo) const {
    std::ofstream(vPasta.File("caminho.ini"), std::ios::binary) << pConteudo;
  }
  void GravaIni(const std::string& pCaminho, const std::string& pUsuario,
                const std::string& pSenha) const {
    const TCriptografia& c = TCriptografia::get();
    GravaIni("[DATABASEESTOQUE]\r\nCAMINHO=" + pCaminho + "\r\nUSUARIO=" +
             c.encriptaString(pUsuario, 0) + "\r\nSENHA=" + c.encriptaString(pSenha, 0) + "\r\n");
  }

  // Log lines written since SetUp, as UTF-8, without date/version/thread.
  std::vector<std::string> LinhasDoLog() const { return test::LinhasDoLogDesde(vInicioLog, false); }

  // Runs AbreConexao on a fresh connection and returns the raised message.
  std::string MensagemDeFalha() const {
    TConnection vConexao;
    try {
      AbreConexao(vConexao);
    } catch (const Exception& E) {
      EXPECT_STREQ(E.ClassName(), "Exception");
      EXPECT_FALSE(vConexao.Connected());
      return E.what();
    }
    ADD_FAILURE() << "AbreConexao did not raise";
    return "";
  }

  test::TTempDir vPasta{"quenarde-abreconexao"};

 private:
  std::uintmax_t vInicioLog = 0;
};

}  // namespace quenarde::testqueue
