#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <quenarde/platform/DateTime.h>

namespace quenarde {

class TConnection;

// The queue's state as the operator and monitoring see it (quenarde-admin fila), read from the
// database in one go, or from what the service published (EstadoFilaDeJson). Finished rows are
// never purged, so a store's table holds millions of them: everything but PorStatus is read
// through the table's indexes, with a cost that does not grow with the finished rows.
struct TEstadoFila {
  struct TPar {
    std::string Filial, Maquina;
    long long Pendentes = 0, Falhas = 0;
    std::optional<long long> MaisAntigoSegundos;  // none: no pending row with DATA_INCLUSAO
    bool Listado = true;                          // in IGFMAQUINA
  };
  struct TFalha {
    int Id = 0;
    std::string Filial, Maquina, Tabela, Mensagem;
    std::optional<TDateTime> Data;  // of its IntegErro row; the last failure's only
  };

  long long TotalPendentes = 0, TotalFalhas = 0;  // rows of STATUS 0, of STATUS 3
  // Rows by STATUS 0..3, counted over the whole table (slow): on demand only.
  std::optional<std::array<long long, 4>> PorStatus;
  std::vector<TPar> Pares;     // pairs with pending or failed rows
  std::vector<TFalha> Falhas;  // failed rows in ID order (the last FalhasGuardadas
                               // only, when read back from a publication)
  std::optional<TDateTime> UltimaIntegracao;
  std::vector<std::string> IndicesAusentes;  // recommended, without an equivalent
};

// Failed rows a publication keeps (the most recent ones).
inline constexpr std::size_t FalhasGuardadas = 20;

struct TLeituraFila {
  bool UltimaIntegracao = true;  // searched through the DATA_EXECUCAO index
  bool PorStatus = false;        // the whole table counted
};

// Raises what the database raises.
TEstadoFila LeEstadoFila(TConnection& pConexao, TLeituraFila pLeitura = {});

// The JSON of `quenarde-admin fila --json`: pendentes, falhas, ultima_integracao, ultima_falha,
// pares, indices_ausentes, and por_status (rows by STATUS 0..3) when they were counted.
// pPublicacao adds what the service's publication keeps for the other views of `fila`:
// "listado" in each pair and falhas_recentes (the last FalhasGuardadas failed rows).
nlohmann::ordered_json EstadoFilaJson(const TEstadoFila& pEstado, bool pPublicacao = false);
// Back from EstadoFilaJson(..., true); raises nlohmann::json::exception when a key is missing or
// of another type.
TEstadoFila EstadoFilaDeJson(const nlohmann::json& pJson);

// What the service says of itself beside the queue's state in its publication (the "servico"
// object of estado.json): written by the service, read by `quenarde-admin fila`.
struct TEstadoServico {
  struct TPassagem {
    TDateTime Fim;
    long long FimUnix = 0;
    double DuracaoSegundos = 0;
    long long Integrados = 0, Falhados = 0;
    std::optional<std::string> Interrompida;  // why the pass stopped, its rows left pending
  };
  long long Pid = 0;
  std::string Caminho;  // the database, as caminho.ini names it
  TDateTime PublicadoEm, EstadoLidoEm;
  long long PublicadoEmUnix = 0, EstadoLidoEmUnix = 0;
  std::string Status;  // the status line
  bool BancoAcessivel = true;
  std::optional<std::string> ErroBanco;
  std::optional<TDateTime> ErroBancoDesde, ServidorSemRespostaDesde;
  long long FalhasHoje = 0;
  // Why no pair can be committed: the synchronisation tables missing or refusing the writes.
  std::optional<std::string> SincronizacaoImpossivel;
  long long IntegradosTotal = 0, FalhadosTotal = 0;  // since the service started
  std::optional<TPassagem> UltimaPassagem;
};

nlohmann::ordered_json EstadoServicoJson(const TEstadoServico& pEstado);
// Raises nlohmann::json::exception when a key is missing or of another type.
TEstadoServico EstadoServicoDeJson(const nlohmann::json& pJson);

// Local time of the store as stored ("yyyy-mm-ddThh:nn:ss"; the table keeps no offset).
std::string Iso8601(TDateTime pMomento);

}  // namespace quenarde
