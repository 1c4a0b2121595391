// A server that stops answering (SIGSTOP) with a call of ours waiting on it: the call ends within
// its bound, and an attach ends within the connect timeout saying why.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "support/ServidorProprio.h"
#include "support/TempDatabase.h"
#include "support/VariavelAmbiente.h"
#include <quenarde/db/CallWatch.h>
#include <quenarde/db/Connection.h>
#include <quenarde/db/DatabaseError.h>

namespace quenarde::test {
namespace {

using namespace std::chrono_literals;

TEST(ServidorCongelado, ChamadaEsperandoTerminaNoLimiteEAConexaoNovaNoPrazo) {
  QUENARDE_REQUIRE_SERVER();
  TServidorProprio vServidor;
  ASSERT_FALSE(vServidor.Senha().empty()) << "the private server did not start";
  const TVariavel vHost("QUENARDE_TEST_FB_HOST", vServidor.Host().c_str());
  const TVariavel vSenha("QUENARDE_TEST_FB_PASSWORD", vServidor.Senha().c_str());
  TTempDatabase vBanco = TTempDatabase::OnServer();
  {
    auto vConexao = vBanco.Connect();
    vConexao->SetCallTimeout(1s);
    vServidor.Congela();
    const auto vInicio = std::chrono::steady_clock::now();
    auto vChamada = std::async(std::launch::async,
                               [&] { vConexao->ExecuteDirect("UPDATE CLIENTE SET NOME = NOME"); });
    // The cancel is not heard by a frozen server: the abort after it ends the call.
    ASSERT_EQ(vChamada.wait_for(1s + AbortAfterCancel + 15s), std::future_status::ready)
        << "the call was not aborted";
    try {
      vChamada.get();
      ADD_FAILURE() << "the call did not fail";
    } catch (const EFirebirdError& E) {
      EXPECT_TRUE(E.IsConnectionLost()) << E.what();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - vInicio, 1s + AbortAfterCancel);
    EXPECT_FALSE(DatabaseCalls().Stuck);
    vConexao->Close();  // a dead attachment: released at once

    TConnectionParams vParametros = vBanco.Params();
    vParametros.ConnectTimeout = 2;
    TConnection vNova;
    const auto vTentativa = std::chrono::steady_clock::now();
    try {
      vNova.Open(vParametros);
      ADD_FAILURE() << "a frozen server accepted an attach";
    } catch (const EFirebirdError& E) {
      EXPECT_EQ(std::string(E.what()).rfind("o servidor não respondeu em 2 s (", 0), 0u)
          << E.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - vTentativa, 10s);
    vServidor.Descongela();
  }
}

}  // namespace
}  // namespace quenarde::test
