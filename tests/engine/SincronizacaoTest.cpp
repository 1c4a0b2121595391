#include "engine/EngineFixture.h"

namespace quenarde::test {
namespace {

class SincronizacaoTest : public EngineTest {
 protected:
  void Mudancas(std::initializer_list<int> pOrdens) {
    for (const int vOrdem : pOrdens) {
      Executa("INSERT INTO MvIntegTemp (Ordem) VALUES (" + std::to_string(vOrdem) + ")");
      Executa("INSERT INTO MvIntegGeral (Ordem, IncIntegMaquina) VALUES (" +
              std::to_string(vOrdem) + ", 'S')");
    }
  }
  std::string IntegMaquina() {
    return Valor(
        "SELECT LIST(L, ' ') FROM (SELECT Ordem || ':' || Maquina || ':' || MaquinaECF || ':' || "
        "Atualizou AS L FROM IntegMaquina ORDER BY Ordem, Maquina, MaquinaECF)");
  }
};

TEST_F(SincronizacaoTest, TresParesEDuasMudancasDaoQuatroLinhasParaOsOutros) {
  Par("01", "CX1");
  Par("02", "CX2");
  Par("01", "CX9");  // differs only in the machine: another pair
  Mudancas({7, 8});
  Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'x')");
  Passagem();
  EXPECT_EQ(IntegMaquina(), "7:01:CX9:N 7:02:CX2:N 8:01:CX9:N 8:02:CX2:N");
  EXPECT_EQ(Valor("SELECT LIST(IncIntegMaquina) FROM MvIntegGeral"), "N,N");
  EXPECT_EQ(Ocorrencias("Inclusão na IntegMaquina: Filial:01, ID:7 , Filial Sinc:02|CX2 "), 1);
  const std::string vData = Valor("SELECT FIRST 1 DataAtual FROM IntegMaquina");
  EXPECT_EQ(vData, FormatDateTime("dd.mm.yyyy", Date()));
}

TEST_F(SincronizacaoTest, ParUnicoGravaLinhaDoProprioParComS) {
  Par("01", "CX1");
  Mudancas({5});
  Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'x')");
  Passagem();
  EXPECT_EQ(IntegMaquina(), "5:01:CX1:S");
  EXPECT_EQ(Ocorrencias("Inclusão na IntegMaquina: Filial:01, ID:5, Filial Sinc:01 "), 1);
}

TEST_F(SincronizacaoTest, CodigosDeFilialDeQualquerTamanho) {
  Par("0001", "CX1");
  Par("12345", "PDV-7");
  Mudancas({3});
  Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'x')", {}, "0001", "CX1");
  Passagem();
  EXPECT_EQ(IntegMaquina(), "3:12345:PDV-7:N");
}

TEST_F(SincronizacaoTest, ParSemPendenciasNaoGravaSincronizacao) {
  Par("01", "CX1");
  Mudancas({3});
  Passagem();
  EXPECT_EQ(IntegMaquina(), "<null>");
  EXPECT_EQ(Ocorrencias("Integrando "), 0);
}

// A synchronisation row that cannot be written undoes the pair's batch: no change goes out with
// only some of its synchronisation rows. The rows stay pending with their scripts and are applied,
// with all their synchronisation rows, once the cause is gone.
TEST_F(SincronizacaoTest, FalhaNoMeioDaSincronizacaoDesfazOLote) {
  Par("01", "CX1");
  Par("02", "CX2");
  Mudancas({7, 8});
  Executa("CREATE EXCEPTION E_SINC 'sincronizacao recusada'");
  Executa(
      "CREATE TRIGGER RECUSA_SINC FOR IntegMaquina BEFORE INSERT AS BEGIN "
      "IF (NEW.Ordem = 8) THEN EXCEPTION E_SINC; END");
  const int vId = Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'x')");
  const int vOutroPar =
      Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (2, 'y')", {}, "02", "CX2");

  const TResultadoPassagem vResultado = Passagem();
  EXPECT_FALSE(vResultado.FalhaCritica);
  EXPECT_EQ(vResultado.Integrados, 0) << Log();
  EXPECT_EQ(Status(vId), 0);
  EXPECT_TRUE(TemScript(vId));
  EXPECT_EQ(Status(vOutroPar), 0);  // its batch meets the same refusal
  EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM CLIENTE"), 0);
  EXPECT_EQ(IntegMaquina(), "<null>");
  EXPECT_EQ(Valor("SELECT LIST(IncIntegMaquina) FROM MvIntegGeral"), "S,S");
  EXPECT_EQ(Ocorrencias("Lote desfeito para Filial/Maquina: 01:CX1: "), 1);
  EXPECT_NE(Log().find("sincronizacao recusada"), std::string::npos);

  Executa("DROP TRIGGER RECUSA_SINC");
  EXPECT_EQ(Passagem().Integrados, 2);
  EXPECT_EQ(Status(vId), 1);
  EXPECT_EQ(IntegMaquina(), "7:01:CX1:N 7:02:CX2:N 8:01:CX1:N 8:02:CX2:N");
}

// A synchronisation table missing or refusing the writes stops every pair's batch in every pass:
// one line, whatever the number of pairs and passes, names the table and what to do, and the
// pass's result carries it for the service's status line. Fixed, the rows drain and the log says
// so.
TEST_F(SincronizacaoTest, TabelaDeSincronizacaoAusenteOuQuebradaENomeadaUmaVez) {
  Par("01", "CX1");
  Par("02", "CX2");
  Mudancas({7});
  Executa("CREATE EXCEPTION E_SINC 'sincronizacao recusada'");
  const struct {
    const char* Quebra;
    const char* Conserta;
    const char* Causa;
  } vCasos[] = {
      {"ALTER TABLE IntegMaquina DROP HoraAtual",
       "ALTER TABLE IntegMaquina ADD HoraAtual VARCHAR(5)",
       "a tabela IntegMaquina não tem a coluna HoraAtual"},
      {"CREATE TRIGGER RECUSA_SINC FOR IntegMaquina BEFORE INSERT AS BEGIN EXCEPTION E_SINC; END",
       "DROP TRIGGER RECUSA_SINC", "a tabela IntegMaquina recusou a gravação ("},
      // Last: made again, it is empty.
      {"DROP TABLE MvIntegTemp", "CREATE TABLE MvIntegTemp (Ordem INTEGER NOT NULL)",
       "a tabela MvIntegTemp não existe"},
  };
  int vCodigo = 0;
  for (const auto& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Quebra);
    TAvisosRepetidos::get().Limpa();
    LogArquivo().Flush();
    const std::string vAntes = Log();
    Executa(vCaso.Quebra);
    const int vId = Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (" +
                                             std::to_string(++vCodigo) + ", 'x')");
    Enfileira("CLIENTE",
              "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (" + std::to_string(++vCodigo) + ", 'y')",
              {}, "02", "CX2");
    const TResultadoPassagem vResultado = Passagem();
    Passagem();
    EXPECT_EQ(Status(vId), 0);
    EXPECT_NE(vResultado.ProblemaSincronizacao.find(vCaso.Causa), std::string::npos)
        << vResultado.ProblemaSincronizacao << Log().substr(vAntes.size());
    EXPECT_NE(vResultado.ProblemaSincronizacao.find("quenarde-admin verificar"), std::string::npos);
    const std::string vNovo = Log().substr(vAntes.size());
    EXPECT_EQ(test::Ocorrencias(vNovo, "Sincronização com as outras filiais impossível: "), 1)
        << vNovo;
    EXPECT_EQ(test::Ocorrencias(vNovo, vCaso.Causa), 1);

    Executa(vCaso.Conserta);
    const TResultadoPassagem vDepois = Passagem();
    EXPECT_EQ(vDepois.Integrados, 2) << Log();
    EXPECT_EQ(vDepois.ProblemaSincronizacao, "");
    EXPECT_EQ(Status(vId), 1);
    EXPECT_EQ(test::Ocorrencias(Log().substr(vAntes.size()),
                                "A sincronização com as outras filiais voltou a ser gravada"),
              1);
  }
}

}  // namespace
}  // namespace quenarde::test
