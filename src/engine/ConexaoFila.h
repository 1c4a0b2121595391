#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quenarde {

class TConnection;
class TExclusaoScripts;
class TLeituraAntecipada;

// A branch/machine pair of IGFMAQUINA, trimmed.
struct TParFila {
  std::string Filial;
  std::string Maquina;
};

// The worker's attachment kept from one pass to the next by whoever drives the passes (the
// scheduler, the drain loop), so that a backlog is not paid one attach per 50 rows. One pass at a
// time uses it; the driver hands it over between passes (not thread-safe by itself).
class TConexaoFila {
 public:
  // Seconds between purges of finished rows, and between readings of the pair list, while full
  // batches follow one another.
  static constexpr std::chrono::seconds IntervaloExpurgo{60};

  TConexaoFila();
  ~TConexaoFila();
  TConexaoFila(const TConexaoFila&) = delete;
  TConexaoFila& operator=(const TConexaoFila&) = delete;

  // The open attachment; opens it (AbreConexao) when there is none, raising what that raises.
  TConnection& Abre();
  // Closes and forgets the attachment (after a failed pass: it may be lost); the next Abre
  // attaches anew. Never raises.
  void Descarta() noexcept;
  bool Aberta() const { return static_cast<bool>(vConexao); }

  // Whether a pass purges finished rows: always when its backlog has ended (no full batch),
  // otherwise once per IntervaloExpurgo.
  bool ExpurgoDevido(bool pLoteCheio) const;
  void ExpurgoFeito();

  // The pair list a pass read, for the passes that follow it back to back: kept while a backlog
  // drains (pLoteCheio) and for at most IntervaloExpurgo; a pass that ends the backlog, or one
  // that fails, makes the next one read IGFMAQUINA again.
  const std::vector<TParFila>* Pares() const;
  void GuardaPares(const std::vector<TParFila>& pPares, bool pLoteCheio);

  // Where a pair's pending rows start while a backlog drains: after the pair's last full batch
  // (at its first row when a row of it stayed pending), so that the next look-up starts there
  // instead of walking every finished row before it. Known only while the pair list is kept
  // (Pares): a row that a producer commits late with a lower ID is taken once the backlog ends,
  // or within IntervaloExpurgo. 0: not known.
  int InicioPendentes(const TParFila& pPar) const;
  void GuardaInicioPendentes(const TParFila& pPar, int pId);

  // The scripts of a pair's next batch, read while the pair's current batch runs and commits;
  // the next pass takes them for that pair (nullptr when there are none).
  void GuardaLeitura(const TParFila& pPar, std::unique_ptr<TLeituraAntecipada> pLeitura);
  std::unique_ptr<TLeituraAntecipada> TomaLeitura(const TParFila& pPar);

  // Script files of committed rows, deleted on a thread of their own (all of them before the
  // destructor returns).
  void ExcluiScripts(std::vector<std::string> pArquivos);
  void AguardaExclusoes();

 private:
  std::unique_ptr<TExclusaoScripts> vExclusao;
  std::map<std::string, std::unique_ptr<TLeituraAntecipada>> vLeituras;  // by "branch|machine"
  std::map<std::string, int> vInicios;                                   // by "branch|machine"
  std::unique_ptr<TConnection> vConexao;
  std::chrono::steady_clock::time_point vUltimoExpurgo{};
  std::vector<TParFila> vPares;
  bool vTemPares = false;
  std::chrono::steady_clock::time_point vLeituraPares{};
};

}  // namespace quenarde
