// The batch's script reader, on real files.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/Instalacao.h"
#include "support/TempDir.h"
#include <quenarde/engine/LeituraAntecipada.h>
#include <quenarde/engine/ThreadFilaImpl.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/TextFile.h>

namespace quenarde::test {
namespace {

class LeituraAntecipadaTest : public ::testing::Test {
 protected:
  LeituraAntecipadaTest() { RegistraClassesFila(); }
  std::string Pasta() const { return vDir.Path() + "/"; }
  void Script(int pId) {
    WriteBinaryFile(
        Pasta() + std::to_string(pId) + ".json",
        MontaScript("DELETE FROM CLIENTE WHERE CODIGO = :C", {{"C", "I", std::to_string(pId)}}));
  }
  static std::string Valor(const TColCampo& pCampos) { return pCampos.Retorna(1)->valor(); }

  TTempDir vDir;
};

// Each ID once and in order; an ID out of turn and one whose file failed are left to the caller.
TEST_F(LeituraAntecipadaTest, EntregaCadaScriptUmaVezNaOrdemDoLote) {
  for (const int vId : {1, 2, 4}) Script(vId);
  TLeituraAntecipada vLeitura(Pasta(), {1, 2, 3, 4}, &LeCamposScript);
  EXPECT_EQ(vLeitura.Campos(2), nullptr);  // not its turn: 1 comes first
  ASSERT_NE(vLeitura.Campos(1), nullptr);
  EXPECT_EQ(vLeitura.Campos(1), nullptr);  // taken already
  const std::unique_ptr<TColCampo> vDois = vLeitura.Campos(2);
  ASSERT_NE(vDois, nullptr);
  EXPECT_EQ(Valor(*vDois), "2");
  EXPECT_EQ(vLeitura.Campos(3), nullptr);  // no file: the caller reads it and reports it
  ASSERT_NE(vLeitura.Campos(4), nullptr);
  EXPECT_EQ(vLeitura.Campos(5), nullptr);
}

// More files than the reader keeps ahead, and a batch given up halfway: no wait without end.
TEST_F(LeituraAntecipadaTest, LoteMaiorQueAJanelaEAbandonadoNoMeio) {
  std::vector<int> vIds;
  for (int vId = 1; vId <= 200; ++vId) {
    Script(vId);
    vIds.push_back(vId);
  }
  {
    TLeituraAntecipada vLeitura(Pasta(), vIds, &LeCamposScript);
    for (int vId = 1; vId <= 150; ++vId) {
      const std::unique_ptr<TColCampo> vCampos = vLeitura.Campos(vId);
      ASSERT_NE(vCampos, nullptr) << vId;
      EXPECT_EQ(Valor(*vCampos), std::to_string(vId));
    }
  }
  TLeituraAntecipada vNaoUsada(Pasta(), vIds, &LeCamposScript);
}

// The reader fills its budget ahead of the worker and never holds more; a script larger than the
// whole budget is still read, alone.
TEST_F(LeituraAntecipadaTest, OrcamentoLimitaOsBytesLidosAFrente) {
  const std::string vValor(10000, 'v');
  std::vector<int> vIds;
  for (int vId = 1; vId <= 20; ++vId) {
    WriteBinaryFile(
        Pasta() + std::to_string(vId) + ".json",
        MontaScript("DELETE FROM CLIENTE WHERE NOME = :N",
                    {{"N", "S", vId == 10 ? vValor + vValor + vValor + vValor : vValor}}));
    vIds.push_back(vId);
  }
  const std::uintmax_t vArquivo = std::filesystem::file_size(Pasta() + "1.json");
  const std::uintmax_t vOrcamento = vArquivo * 3 + vArquivo / 2;
  TLeituraAntecipada vLeitura(Pasta(), vIds, &LeCamposScript, vOrcamento);
  const auto vPrazo = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (vLeitura.PicoRetido() < vArquivo * 3 && std::chrono::steady_clock::now() < vPrazo) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(vLeitura.PicoRetido(), vArquivo * 3);  // three read ahead, the fourth waits
  for (const int vId : vIds) {
    const std::unique_ptr<TColCampo> vCampos = vLeitura.Campos(vId);
    ASSERT_NE(vCampos, nullptr) << vId;
    EXPECT_EQ(vCampos->Retorna(1)->valor().size(), vId == 10 ? 40000u : 10000u);
  }
  EXPECT_LE(vLeitura.PicoRetido(),
            std::max(vOrcamento, std::filesystem::file_size(Pasta() + "10.json")));
}

}  // namespace
}  // namespace quenarde::test
