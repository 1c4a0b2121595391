// The store's server restarted in the middle of a backlog: the headless program resumes by itself
// and every row ends applied exactly once.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Instalacao.h"
#include "support/TempDatabase.h"
#include "support/TempDir.h"
#include "support/VariavelAmbiente.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>

namespace quenarde {
namespace {

using namespace std::chrono_literals;
using test::TInstalacaoPrograma;
using test::TProcesso;
using test::TTempDatabase;

const std::string ScriptServidor = QUENARDE_FIXTURES_DIR "/../../scripts/firebird-server.sh";

// A private server of this test only: the one the other server tests share must not go away.
class TServidorProprio {
 public:
  TServidorProprio() : vEstado("quenarde-reinicio") {
    const std::string vSaida = Executa("start");
    const auto vEspaco = vSaida.find(' ');
    vHost = vSaida.substr(0, vEspaco);
    vSenha = vSaida.substr(vEspaco + 1);
    while (!vSenha.empty() && (vSenha.back() == '\n' || vSenha.back() == ' ')) vSenha.pop_back();
  }
  ~TServidorProprio() { Executa("stop"); }
  void Reinicia() { Executa("restart"); }
  const std::string& Host() const { return vHost; }
  const std::string& Senha() const { return vSenha; }

 private:
  std::string Executa(const std::string& pComando) {
    const std::string vLinha = ScriptServidor + " " + pComando + " " + vEstado.Path();
    std::string vSaida;
    if (FILE* vCanal = ::popen(vLinha.c_str(), "r")) {
      char vBuffer[256];
      while (std::fgets(vBuffer, sizeof vBuffer, vCanal)) vSaida += vBuffer;
      ::pclose(vCanal);
    }
    return vSaida;
  }

  test::TTempDir vEstado;
  std::string vHost, vSenha;
};

int Conta(TConnection& pConexao, const std::string& pSql) {
  TQuery vQuery(pConexao);
  vQuery.SetSQL(pSql);
  vQuery.Open();
  return vQuery.Fields(0).AsInteger();
}

// Rows of two pairs, each inserting one client: a row applied twice would fail on the key.
void EnfileiraBacklog(TTempDatabase& pBanco, TInstalacaoPrograma& pInstalacao, int pLinhas) {
  auto vConexao = pBanco.Connect();
  vConexao->ExecuteDirect("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
  vConexao->ExecuteDirect("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('002', 'CX02')");
  vConexao->StartTransaction();
  TQuery vQry(*vConexao);
  vQry.SetSQL(
      "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA, "
      "DATA_INCLUSAO) VALUES (:ID, :ID, :F, :M, 'I', 0, 'CLIENTE', CURRENT_TIMESTAMP)");
  for (int vId = 1; vId <= pLinhas; ++vId) {
    const bool vPrimeiro = vId % 2 == 1;
    vQry.ParamByName("ID").AsInteger(vId);
    vQry.ParamByName("F").AsString(vPrimeiro ? "001" : "002");
    vQry.ParamByName("M").AsString(vPrimeiro ? "CX01" : "CX02");
    vQry.ExecSQL();
    const std::string vCodigo = std::to_string(vId);
    test::GravaArquivo(pInstalacao.Arquivo("FILA/" + vCodigo + ".json"),
                       R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S",)j"
                       R"j("valor":"INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:C, 'x')"},)j"
                       R"j({"nome":"C","tipo":"I","valor":")j" +
                           vCodigo + R"j("}])j");
  }
  vConexao->Commit();
}

TEST(ReinicioServidor, SemJanelaRetomaSozinhoEAplicaCadaRegistroUmaVez) {
  QUENARDE_REQUIRE_SERVER();
  constexpr int Linhas = 4000;
  TServidorProprio vServidor;
  ASSERT_FALSE(vServidor.Senha().empty()) << "the private server did not start";
  const test::TVariavel vHost("QUENARDE_TEST_FB_HOST", vServidor.Host().c_str());
  const test::TVariavel vSenha("QUENARDE_TEST_FB_PASSWORD", vServidor.Senha().c_str());
  TTempDatabase vBanco = TTempDatabase::OnServer();
  TInstalacaoPrograma vInstalacao("qnd_reinicio");
  vInstalacao.ApontaPara(vBanco);
  EnfileiraBacklog(vBanco, vInstalacao, Linhas);

  TProcesso vProcesso(vInstalacao.Executavel(), {"--sem-janela"}, test::SemDisplay(),
                      vInstalacao.Arquivo("out"), vInstalacao.Arquivo("err"));
  {
    auto vObservador = vBanco.Connect();
    ASSERT_TRUE(test::Aguarda(
        [&] { return Conta(*vObservador, "SELECT COUNT(*) FROM CLIENTE") >= 200; }, 60s))
        << vInstalacao.Log();
    ASSERT_LT(Conta(*vObservador, "SELECT COUNT(*) FROM CLIENTE"), Linhas)
        << "the backlog ended before the restart";
  }
  vServidor.Reinicia();

  auto vConexao = vBanco.Connect();
  const bool vDrenou = test::Aguarda(
      [&] {
        return Conta(*vConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0") == 0;
      },
      120s);
  vProcesso.Sinal(SIGTERM);
  EXPECT_EQ(vProcesso.Espera(10s), 0);
  ASSERT_TRUE(vDrenou) << vInstalacao.Log();
  EXPECT_EQ(Conta(*vConexao, "SELECT COUNT(*) FROM CLIENTE"), Linhas);
  EXPECT_EQ(Conta(*vConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS <> 1"), 0);
  EXPECT_NE(vInstalacao.Log().find("FALHA CRITICA"), std::string::npos)
      << "the restart did not reach a pass";
}

}  // namespace
}  // namespace quenarde
