/*
 * A base gtest fixture for engine tests. Each test gets a temporary store database, an
 * installation folder bound to it, and an attachment of its own. The helpers do three things:
 * queue rows through the installation, run a single queue pass, and read values back through that
 * attachment. The log offset is taken at construction, so Log() and Ocorrencias() see only the
 * lines this test wrote. The members must stay in their declared order, because each one depends
 * on the ones above it.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/Instalacao.h"
#include "support/LogDoTeste.h"
#include "support/TempDatabase.h"
#include "support/Texto.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/engine/AvisosRepetidos.h>
#include <quenarde/engine/ThreadFila.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>
#include <quenarde/queue/UFilaintegoffline.h>

namespace quenarde::test {

// A store database from the fixture, an installation folder pointing at it,
// and the log lines written since the test began.
class EngineTest : public ::testing::Test {
 protected:
  // Members are built in declaration order (vLogCriado, vBanco, vInstalacao, vConexao), not in the
  // order of this list, so vInstalacao(vBanco) receives a database that is already created.
  EngineTest() : vInstalacao(vBanco), vConexao(vBanco.Connect()) {
    RegistraClassesFila();
    TAvisosRepetidos::get().Limpa();  // each test sees its conditions' first lines
    // Flushing before measuring means buffered lines from earlier tests land before vInicioLog and
    // are never counted as this test's.
    LogArquivo().Flush();
    vInicioLog = TamanhoDoLog();
  }

  // Runs one pass with a default-constructed TThreadFila and returns a copy of its result, so a
  // test can run several passes in a row.
  TResultadoPassagem Passagem() {
    TThreadFila vThread;
    vThread.Execute();
    return vThread.Resultado();
  }

  // Builds the SQL by plain concatenation, so the branch and machine codes must not contain single
  // quotes.
  void Par(const std::string& pFilial, const std::string& pMaquina) {
    Executa("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('" + pFilial + "', '" + pMaquina +
            "')");
  }

  int Enfileira(const std::string& pTabela, const std::string& pSQL,
                const std::vector<TEntrada>& pEntradas = {}, const std::string& pFilial = "01",
                const std::string& pMaquina = "CX1") {
    return vInstalacao.Enfileira(pFilial, pMaquina, pTabela, pSQL, pEntradas);
  }

  void Executa(const std::string& pSQL) { vConexao->ExecuteDirect(pSQL); }

  std::string Valor(const std::string& pSQL) {
    TQuery vQry(*vConexao);
    vQry.SetSQL(pSQL);
    vQry.Open();
    // The two placeholders keep "no row" and "NULL" apart in expectations, and from any real
    // value.
    const std::string vValor = vQry.Eof()                ? "<nenhuma linha>"
                               : vQry.Fields(0).IsNull() ? "<null>"
                                                         : vQry.Fields(0).AsString();
    vQry.Close();
    return vValor;
  }
  // On either placeholder std::stoi throws std::invalid_argument. For example, Status() of an id
  // with no queue row throws instead of returning a number.
  int Inteiro(const std::string& pSQL) { return std::stoi(Valor(pSQL)); }
  int Status(int pId) {
    return Inteiro("SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = " + std::to_string(pId));
  }
  std::string MsgErro(int pId) {
    return Valor("SELECT MSG_ERRO FROM FILAINTEGOFFLINE WHERE ID = " + std::to_string(pId));
  }
  bool TemScript(int pId) { return FileExists(vInstalacao.ArquivoFila(pId)); }

  // Log text written since the test began (UTF-8).
  std::string Log() { return LogDesde(vInicioLog); }
  int Ocorrencias(const std::string& pTexto) { return test::Ocorrencias(Log(), pTexto); }

  // The process log lives beside the test program, not in the (temporary) installation.
  bool vLogCriado = (LogDoTeste(), true);
  TTempDatabase vBanco;
  TInstalacao vInstalacao;
  std::unique_ptr<TConnection> vConexao;

 private:
  // Byte offset into the process log where this test's lines begin.
  std::uintmax_t vInicioLog = 0;
};

}  // namespace quenarde::test
