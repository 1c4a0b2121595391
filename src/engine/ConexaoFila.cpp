/*
 * Carries a queue worker's state from one pass to the next: a connection opened on first use with
 * a statement cache, clocks that decide when to purge and how long the pair list may be reused,
 * per-pair start IDs and read-ahead batches keyed by "branch|machine", and a background file
 * deleter. Descarta clears the pair list, read-aheads and start IDs together with the connection,
 * so nothing cached by a failed pass is reused.
 */
#include <quenarde/engine/ConexaoFila.h>

#include <quenarde/db/Connection.h>
#include <quenarde/engine/ExclusaoScripts.h>
#include <quenarde/engine/LeituraAntecipada.h>
#include <quenarde/queue/RotinasComunsOffline.h>

namespace quenarde {

namespace {
// The worker's statements are DML only: kept prepared across rows and passes.
constexpr int CacheDeComandos = 32;
}  // namespace

TConexaoFila::TConexaoFila() : vExclusao(std::make_unique<TExclusaoScripts>()) {}

TConexaoFila::~TConexaoFila() { Descarta(); }

TConnection& TConexaoFila::Abre() {
  // vConexao is set only after AbreConexao and SetStatementCache both succeed, so a raise leaves
  // it empty and the next call attaches again.
  if (!vConexao) {
    auto vNova = std::make_unique<TConnection>();
    AbreConexao(*vNova);
    vNova->SetStatementCache(CacheDeComandos);
    vConexao = std::move(vNova);
  }
  return *vConexao;
}

void TConexaoFila::Descarta() noexcept {
  vTemPares = false;
  vLeituras.clear();
  vInicios.clear();
  if (!vConexao) return;
  vConexao->Close();
  vConexao.reset();
}

bool TConexaoFila::ExpurgoDevido(bool pLoteCheio) const {
  // For example, a full batch 30 s after the last ExpurgoFeito gives false, but a partial batch
  // gives true whatever the time.
  return !pLoteCheio || std::chrono::steady_clock::now() - vUltimoExpurgo >= IntervaloExpurgo;
}

void TConexaoFila::ExpurgoFeito() { vUltimoExpurgo = std::chrono::steady_clock::now(); }

const std::vector<TParFila>* TConexaoFila::Pares() const {
  if (!vTemPares || std::chrono::steady_clock::now() - vLeituraPares >= IntervaloExpurgo) {
    return nullptr;
  }
  return &vPares;
}

void TConexaoFila::GuardaPares(const std::vector<TParFila>& pPares, bool pLoteCheio) {
  vTemPares = pLoteCheio;
  // A caller may pass back the vector Pares returned; then nothing is copied and vLeituraPares
  // keeps its old value, so reuse still ends IntervaloExpurgo after the actual reading.
  if (!pLoteCheio || &pPares == &vPares) return;  // nothing to keep, or kept already
  vPares = pPares;
  vLeituraPares = std::chrono::steady_clock::now();
}

namespace {
std::string ChavePar(const TParFila& pPar) { return pPar.Filial + "|" + pPar.Maquina; }
}  // namespace

int TConexaoFila::InicioPendentes(const TParFila& pPar) const {
  // Start IDs expire with the pair list: once Pares gives nullptr, every pair reads from 0 again.
  if (!Pares()) return 0;
  const auto vItem = vInicios.find(ChavePar(pPar));
  return vItem == vInicios.end() ? 0 : vItem->second;
}

void TConexaoFila::GuardaInicioPendentes(const TParFila& pPar, int pId) {
  // A pId of 0 or below erases the entry, so a later look-up gives 0 (not known).
  if (pId > 0) {
    vInicios[ChavePar(pPar)] = pId;
  } else {
    vInicios.erase(ChavePar(pPar));
  }
}

void TConexaoFila::GuardaLeitura(const TParFila& pPar,
                                 std::unique_ptr<TLeituraAntecipada> pLeitura) {
  vLeituras[ChavePar(pPar)] = std::move(pLeitura);
}

std::unique_ptr<TLeituraAntecipada> TConexaoFila::TomaLeitura(const TParFila& pPar) {
  const auto vItem = vLeituras.find(ChavePar(pPar));
  if (vItem == vLeituras.end()) return nullptr;
  // The entry is moved out and erased, so a read-ahead is handed over once; a second call for the
  // same pair gives nullptr.
  std::unique_ptr<TLeituraAntecipada> vLeitura = std::move(vItem->second);
  vLeituras.erase(vItem);
  return vLeitura;
}

void TConexaoFila::ExcluiScripts(std::vector<std::string> pArquivos) {
  vExclusao->Exclui(std::move(pArquivos));
}

void TConexaoFila::AguardaExclusoes() { vExclusao->Aguarda(); }

}  // namespace quenarde
