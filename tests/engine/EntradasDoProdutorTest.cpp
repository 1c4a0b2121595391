// What producers really write: accents and characters Windows-1252 lacks, date-times bound into
// every kind of column, huge values, statements the engine cannot run, repeated.

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/EngineFixture.h"

namespace quenarde::test {
namespace {

class EntradasDoProdutorTest : public EngineTest {
 protected:
  EntradasDoProdutorTest() { Par("01", "CX1"); }

  int InsereCliente(int pCodigo, const std::string& pNome) {
    return Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:CODIGO, :NOME)",
                     {{"CODIGO", "I", std::to_string(pCodigo)}, {"NOME", "S", pNome}});
  }
  int LinhasIntegErro() { return Inteiro("SELECT COUNT(*) FROM IntegErro"); }
};

// A value Windows-1252 cannot hold fails its row like any other failure (status 3, IntegErro,
// file kept), although the message quotes the character; the next row of the pair goes on.
TEST_F(EntradasDoProdutorTest, CaractereForaDoWindows1252FalhaORegistroENaoTravaOPar) {
  const int vChines = InsereCliente(1, "Loja 中文");
  const int vSeguinte = InsereCliente(2, "Pão de açúcar");

  const TResultadoPassagem vResultado = Passagem();
  EXPECT_EQ(vResultado.Falhados, 1) << Log();
  EXPECT_EQ(Status(vChines), 3);
  EXPECT_NE(MsgErro(vChines).find("NOME"), std::string::npos) << MsgErro(vChines);
  EXPECT_TRUE(TemScript(vChines));
  EXPECT_EQ(LinhasIntegErro(), 1);
  EXPECT_EQ(Status(vSeguinte), 1);
  EXPECT_EQ(Valor("SELECT NOME FROM CLIENTE WHERE CODIGO = 2"), "Pão de açúcar");
  EXPECT_EQ(Passagem().RegistrosTrabalhados, 0);  // nothing left pending to retry forever
}

// Our diagnostics are cut to their columns: a long message must not keep the row pending.
TEST_F(EntradasDoProdutorTest, MensagemDeFalhaLongaECortadaALarguraDaColuna) {
  Executa("ALTER TABLE FILAINTEGOFFLINE DROP MSG_ERRO");
  Executa("ALTER TABLE FILAINTEGOFFLINE ADD MSG_ERRO VARCHAR(30)");
  Executa("ALTER TABLE IntegErro DROP MsgErro");
  Executa("ALTER TABLE IntegErro ADD MsgErro VARCHAR(20)");
  const int vFalha = Enfileira("CLIENTE", "INSERT INTO TABELA_QUE_NAO_EXISTE (A) VALUES (1)");

  Passagem();
  EXPECT_EQ(Status(vFalha), 3) << Log();
  EXPECT_EQ(Length(MsgErro(vFalha)), 30);
  EXPECT_EQ(Length(Valor("SELECT MsgErro FROM IntegErro")), 20);
}

// "D" values follow the parameter's declared type: text columns get the producers' text as it
// is (a narrow one refuses it rather than cutting it), date and time columns the date-time.
TEST_F(EntradasDoProdutorTest, ValorDVaiComoTextoOuDataConformeOParametro) {
  Executa("ALTER TABLE CLIENTE ADD HORA TIME");
  struct TCaso {
    const char* Coluna;
    const char* Esperado;  // "<falha>": the row fails
  };
  const TCaso vCasos[] = {
      {"NOME", "05.03.2024 10:20:30"},
      {"NASCIMENTO", "05/03/2024"},
      {"CADASTRO", "05/03/2024 10:20:30"},
      {"HORA", "10:20:30"},
      {"CPF", "<falha>"},  // VARCHAR(14)
  };
  std::vector<int> vIds;
  int vCodigo = 0;
  for (const TCaso& vCaso : vCasos) {
    const std::string vColuna = vCaso.Coluna;
    const std::string vNome = vColuna == "NOME" ? "" : ", NOME";
    vIds.push_back(
        Enfileira("CLIENTE",
                  "INSERT INTO CLIENTE (CODIGO" + vNome + ", " + vColuna + ") VALUES (:C" +
                      (vNome.empty() ? "" : ", 'x'") + ", :V)",
                  {{"C", "I", std::to_string(++vCodigo)}, {"V", "D", "05.03.2024 10:20:30"}}));
  }
  Passagem();
  for (std::size_t i = 0; i < vIds.size(); ++i) {
    const std::string vObtido =
        Status(vIds[i]) == 3 ? "<falha>"
                             : Valor(std::string("SELECT ") + vCasos[i].Coluna +
                                     " FROM CLIENTE WHERE CODIGO = " + std::to_string(i + 1));
    EXPECT_EQ(vObtido, vCasos[i].Esperado) << vCasos[i].Coluna << "\n" << MsgErro(vIds[i]);
  }
}

// A statement the parameter check refuses fails every time it comes, also when the next row
// finds it prepared: its unbound marker must never run as 0 or empty.
TEST_F(EntradasDoProdutorTest, ComandoRecusadoFalhaTambemNaSegundaVez) {
  Executa("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'original')");
  const std::string vSQL = "UPDATE CLIENTE SET NOME = ? WHERE CODIGO = 1";
  const int vPrimeiro = Enfileira("CLIENTE", vSQL);
  const int vSegundo = Enfileira("CLIENTE", vSQL);

  Passagem();
  EXPECT_EQ(Status(vPrimeiro), 3);
  EXPECT_EQ(Status(vSegundo), 3) << Log();
  EXPECT_EQ(Valor("SELECT NOME FROM CLIENTE"), "original");
}

// Beyond what a text parameter can carry: a clear failure, never a silently cut value; a blob
// column takes the whole text.
TEST_F(EntradasDoProdutorTest, TextoEnormeFalhaEmColunaCurtaEEGravadoInteiroEmBlob) {
  const std::string vEnorme(70000, 'a');
  const int vCurta = InsereCliente(1, vEnorme);
  const int vBlob =
      Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME, OBSERVACAO) VALUES (2, 'x', :OBS)",
                {{"OBS", "S", vEnorme + "ção"}});

  Passagem();
  EXPECT_EQ(Status(vCurta), 3);
  EXPECT_NE(MsgErro(vCurta).find("70000 bytes"), std::string::npos) << MsgErro(vCurta);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE WHERE CODIGO = 1"), "0");
  EXPECT_EQ(Status(vBlob), 1) << MsgErro(vBlob);
  EXPECT_EQ(Valor("SELECT OBSERVACAO FROM CLIENTE WHERE CODIGO = 2"), vEnorme + "ção");
}

// Waits until the worker has read (opened and closed) the script file pNome of pPasta.
bool AguardaLeitura(const std::string& pPasta, const std::string& pNome) {
  const int vFd = inotify_init1(IN_CLOEXEC);
  if (vFd < 0 || inotify_add_watch(vFd, pPasta.c_str(), IN_CLOSE_NOWRITE) < 0) return false;
  bool vLido = false;
  alignas(inotify_event) char vBuffer[4096];
  const auto vLimite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!vLido && std::chrono::steady_clock::now() < vLimite) {
    pollfd vEspera{vFd, POLLIN, 0};
    if (poll(&vEspera, 1, 200) <= 0) continue;
    const ssize_t vLidos = read(vFd, vBuffer, sizeof(vBuffer));
    for (ssize_t p = 0; p < vLidos;) {
      const auto* vEvento = reinterpret_cast<const inotify_event*>(vBuffer + p);
      if (vEvento->len > 0 && pNome == vEvento->name) vLido = true;
      p += static_cast<ssize_t>(sizeof(inotify_event) + vEvento->len);
    }
  }
  close(vFd);
  return vLido;
}

// FILA/ disappearing in the middle of a pair: the next pair must not touch the files of rows
// freed with the pair before (it read freed memory and could delete another row's script).
TEST_F(EntradasDoProdutorTest, PastaFilaRemovidaNoMeioDoParNaoAfetaOProximoPar) {
  Par("02", "CX2");
  Executa("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'a')");
  const int vPrimeiroPar = Enfileira("CLIENTE", "UPDATE CLIENTE SET NOME = 'b' WHERE CODIGO = 1");
  const int vSegundoPar =
      Enfileira("CLIENTE", "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (2, 'c')", {}, "02", "CX2");
  const std::string vFila = vInstalacao.Pasta() + "/FILA";
  auto vOutra = vBanco.Connect();  // holds client 1: the first pair waits after reading its script
  vOutra->StartTransaction();
  vOutra->ExecuteDirect("UPDATE CLIENTE SET NOME = 'z' WHERE CODIGO = 1");

  TResultadoPassagem vResultado;
  std::thread vPassagem([&] { vResultado = Passagem(); });
  const bool vLido = AguardaLeitura(vFila, std::to_string(vPrimeiroPar) + ".json");
  std::filesystem::remove_all(vFila);
  vOutra->Rollback();
  vPassagem.join();
  ASSERT_TRUE(vLido);

  EXPECT_FALSE(vResultado.FalhaCritica) << vResultado.MensagemFalha;
  EXPECT_EQ(Status(vPrimeiroPar), 1);
  EXPECT_EQ(Valor("SELECT NOME FROM CLIENTE WHERE CODIGO = 1"), "b");
  // Its script went with the folder: a fault of the machine, the row waits for the folder.
  EXPECT_TRUE(vResultado.FalhaDaMaquina);
  EXPECT_EQ(Status(vSegundoPar), 0);
  EXPECT_FALSE(std::filesystem::exists(vFila));
}

}  // namespace
}  // namespace quenarde::test
