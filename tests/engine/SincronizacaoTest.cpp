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

}  // namespace
}  // namespace quenarde::test
