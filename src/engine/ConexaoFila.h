#pragma once

#include <chrono>
#include <memory>

namespace quenarde {

class TConnection;

// The worker's attachment kept from one pass to the next by whoever drives the passes (the
// scheduler, the drain loop), so that a backlog is not paid one attach per 50 rows. One pass at a
// time uses it; the driver hands it over between passes (not thread-safe by itself).
class TConexaoFila {
 public:
  // Seconds between purges of finished rows while full batches follow one another.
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

 private:
  std::unique_ptr<TConnection> vConexao;
  std::chrono::steady_clock::time_point vUltimoExpurgo{};
};

}  // namespace quenarde
