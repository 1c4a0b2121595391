/*
 * Checks how AbreConexao reads caminho.ini from the application folder, and what it raises and
 * logs when it cannot open the database. The fixture points the application folder at a fresh
 * temporary folder for each test. It keeps only the log lines written since the test began, so
 * each test can compare them exactly.
 */
#include <chrono>

#include "AbreConexaoFixture.h"
#include "support/TempDatabase.h"

namespace quenarde::testqueue {
namespace {

const std::string kSemCaminho =
    "Caminho do banco de dados não configurado no arquivo caminho.ini.\r\n"
    "Entre em contato com o suporte técnico.";

using AbreConexaoTest = AbreConexaoFixture;

TEST_F(AbreConexaoTest, DiretorioAplicacaoEhAPastaComBarra) {
  EXPECT_EQ(DiretorioAplicacao(), vPasta.Path() + "/");
  OverrideExeDir("");
  // With the override cleared, the folder comes from the running executable's path.
  EXPECT_EQ(DiretorioAplicacao(), ExtractFilePath(ExeFileName()));
}

TEST_F(AbreConexaoTest, CaminhoNaoConfigurado) {
  const std::string vSemCaminho[] = {
      "",  // no caminho.ini at all (not written)
      "[DATABASEESTOQUE]\r\nCAMINHO=\r\nUSUARIO=ABC\r\nSENHA=DEF\r\n",
      "[DATABASEESTOQUE]\r\nUSUARIO=ABC\r\n",
      "[OUTRA]\r\nCAMINHO=/tmp/x.fdb\r\n",
      "[DATABASEESTOQUE]\r\nCAMINHO=   \r\n",
  };
  bool vPrimeiro = true;
  for (const std::string& vIni : vSemCaminho) {
    SCOPED_TRACE(vIni);
    // The first case writes nothing, so it runs with no caminho.ini in the fresh folder. Later
    // cases overwrite the file.
    if (!vPrimeiro) GravaIni(vIni);
    vPrimeiro = false;
    EXPECT_EQ(MensagemDeFalha(), kSemCaminho);
  }
  const std::string vLinha =
      "ERRO   : [*] : Caminho do banco de dados não configurado no arquivo caminho.ini dentro do "
      "diretório: " +
      vPasta.Path() + "/";
  // Each of the five failed opens adds one identical ERRO line that names the folder.
  EXPECT_EQ(LinhasDoLog(), std::vector<std::string>(std::size(vSemCaminho), vLinha));
}

// Open failures log the cause and the attempt, never the password.
void ConfereFalhaDeAbertura(const std::vector<std::string>& pLinhas, const std::string& pCaminho,
                            const std::string& pMensagem, const std::string& pSenha) {
  // A failed ASSERT here returns only from this helper, and the calling test goes on.
  ASSERT_EQ(pLinhas.size(), 4u) << testing::PrintToString(pLinhas);
  ASSERT_EQ(pLinhas[0].rfind("ERRO   : [*] ", 0), 0u) << pLinhas[0];
  // 13 skips the "ERRO   : [*] " prefix, which leaves the cause that the raised message must
  // quote.
  const std::string vCausa = pLinhas[0].substr(13);
  EXPECT_FALSE(vCausa.empty());
  EXPECT_EQ(pMensagem, MensagemAbertura(pCaminho, vCausa));
  EXPECT_EQ(pLinhas[1], "INFO   : [*] DataBase: " + pCaminho);
  EXPECT_EQ(pLinhas[2], "INFO   : [*] User_Name: SYSDBA");
  EXPECT_EQ(pLinhas[3], "INFO   : [*] PassWord: ****");
  for (const std::string& vLinha : pLinhas) EXPECT_EQ(vLinha.find(pSenha), std::string::npos);
}

TEST_F(AbreConexaoTest, BancoQueNaoExiste) {
  const std::string vCaminho = vPasta.File("NAOEXISTE.FDB");
  GravaIni(vCaminho, "SYSDBA", "segredo-da-loja");
  const std::string vMensagem = MensagemDeFalha();
  ConfereFalhaDeAbertura(LinhasDoLog(), vCaminho, vMensagem, "segredo-da-loja");
}

TEST_F(AbreConexaoTest, ServidorInalcancavelFalhaSemTravar) {
  // A server address that gives no answer, so the open must fail within 30 seconds instead of
  // hanging.
  const std::string vCaminho = "127.0.0.1/1:/x.fdb";
  GravaIni(vCaminho, "SYSDBA", "segredo-da-loja");
  const auto vInicio = std::chrono::steady_clock::now();
  const std::string vMensagem = MensagemDeFalha();
  EXPECT_LT(std::chrono::steady_clock::now() - vInicio, std::chrono::seconds(30));
  ConfereFalhaDeAbertura(LinhasDoLog(), vCaminho, vMensagem, "segredo-da-loja");
}

TEST_F(AbreConexaoTest, AbreBancoLocalPeloCaminho) {
  const test::TTempDatabase vBanco;
  GravaIni(vBanco.Path(), "SYSDBA", "masterkey");
  TConnection vConexao;
  AbreConexao(vConexao);
  EXPECT_TRUE(vConexao.Connected());
  EXPECT_EQ(vConexao.Params().Database, vBanco.Path());
  EXPECT_EQ(vConexao.Params().UserName, "SYSDBA");
  EXPECT_EQ(vConexao.Params().Password, "masterkey");
  // None of these settings is written to the ini, so AbreConexao itself sets the Windows-1252
  // character set and dialect 3.
  EXPECT_EQ(vConexao.Params().CharSet, "WIN1252");
  EXPECT_EQ(vConexao.Params().Dialect, 3);
  EXPECT_EQ(vConexao.ExecuteDirect("UPDATE FILAINTEGOFFLINE SET STATUS = STATUS WHERE 1 = 0"), 0);
  vConexao.Close();
  // A successful open adds nothing to the log.
  EXPECT_TRUE(LinhasDoLog().empty());
}

}  // namespace
}  // namespace quenarde::testqueue
