#include "engine/ConexaoFila.h"

#include "db/Connection.h"
#include "queue/RotinasComunsOffline.h"

namespace quenarde {

namespace {
// The worker's statements are DML only: kept prepared across rows and passes.
constexpr int CacheDeComandos = 32;
}  // namespace

TConexaoFila::TConexaoFila() = default;

TConexaoFila::~TConexaoFila() { Descarta(); }

TConnection& TConexaoFila::Abre() {
  if (!vConexao) {
    auto vNova = std::make_unique<TConnection>();
    AbreConexao(*vNova);
    vNova->SetStatementCache(CacheDeComandos);
    vConexao = std::move(vNova);
  }
  return *vConexao;
}

void TConexaoFila::Descarta() noexcept {
  if (!vConexao) return;
  vConexao->Close();
  vConexao.reset();
}

bool TConexaoFila::ExpurgoDevido(bool pLoteCheio) const {
  return !pLoteCheio || std::chrono::steady_clock::now() - vUltimoExpurgo >= IntervaloExpurgo;
}

void TConexaoFila::ExpurgoFeito() { vUltimoExpurgo = std::chrono::steady_clock::now(); }

}  // namespace quenarde
