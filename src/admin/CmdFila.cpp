// fila: the state of the queue table, as the engine would work it, for the operator
// (text) and for monitoring (--json, --prometheus, --alerta-minutos). While the service holds a
// local database (the embedded engine opens it exclusively), the state it publishes in its
// runtime folder stands in for the database.
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <quenarde/admin/Command.h>
#include <quenarde/db/Connection.h>
#include <quenarde/engine/EstadoFila.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/IniFile.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/RegularFile.h>
#include <quenarde/platform/TextFile.h>
#include <quenarde/queue/RotinasComunsOffline.h>

namespace quenarde::admin {

namespace {

// Exit code when a pending row is older than --alerta-minutos.
constexpr int CodigoAlerta = 3;

// The service writes its publication at least once a minute: older, it is not a live service's.
constexpr std::chrono::minutes IdadeMaximaPublicacao{5};
constexpr const char* ArquivoPublicacao = "estado.json";
// Its figures and the latest failures take some KiB; far more is not the service's.
constexpr std::uintmax_t TamanhoMaximoPublicacao = 4u << 20;

using TPar = TEstadoFila::TPar;
using TFalha = TEstadoFila::TFalha;

struct TArgsFila {
  std::string Pasta;
  bool Json = false;
  bool Prometheus = false;
  bool Completo = false;  // the whole table counted by status: slow on a store's table
  std::optional<long long> AlertaMinutos;
};

// What fila shows: the queue's state, and, when it comes from the service's publication, what
// the service says of itself ("servico").
struct TFonte {
  TEstadoFila Estado;
  std::optional<TEstadoServico> Servico;
};

bool LeNaoNegativo(const std::string& pTexto, long long& pValor) {
  const char* const vFim = pTexto.data() + pTexto.size();
  const auto [vPos, vErro] = std::from_chars(pTexto.data(), vFim, pValor);
  return vErro == std::errc() && vPos == vFim && pValor >= 0;
}

bool LeArgsFila(const std::vector<std::string>& pArgs, TArgsFila& pLidos) {
  for (std::size_t i = 0; i < pArgs.size(); ++i) {
    const bool vTemValor = i + 1 < pArgs.size();
    if (pArgs[i] == "--json" && !pLidos.Prometheus) {
      pLidos.Json = true;
    } else if (pArgs[i] == "--prometheus" && !pLidos.Json && !pLidos.Completo) {
      pLidos.Prometheus = true;
    } else if (pArgs[i] == "--completo" && !pLidos.Prometheus) {
      pLidos.Completo = true;
    } else if (pArgs[i] == "--dir" && vTemValor && !pArgs[i + 1].empty()) {
      pLidos.Pasta = pArgs[++i];
    } else if (pArgs[i] == "--alerta-minutos" && vTemValor) {
      long long vMinutos = 0;
      if (!LeNaoNegativo(pArgs[++i], vMinutos)) return false;
      pLidos.AlertaMinutos = vMinutos;
    } else {
      return false;
    }
  }
  return true;
}

void MostraJson(const TEstadoFila& pEstado) {
  std::cout << EstadoFilaJson(pEstado).dump(-1, ' ', false,
                                            nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
}

// Finished rows are counted only on demand: a store's table holds millions of them.
void MostraStatus(const TFonte& pFonte) {
  const TEstadoFila& vEstado = pFonte.Estado;
  std::cout << "Status:\n  0 pendente: " << vEstado.TotalPendentes << "\n";
  if (vEstado.PorStatus) {
    std::cout << "  1 integrado: " << (*vEstado.PorStatus)[1] << "\n"
              << "  2 sincronizado: " << (*vEstado.PorStatus)[2] << "\n";
  }
  std::cout << "  3 falhou: " << vEstado.TotalFalhas << "\n";
  if (!vEstado.PorStatus) {
    std::cout << "  (integrados e sincronizados: --completo conta a tabela inteira, devagar)\n";
  }
  if (pFonte.Servico) {
    std::cout << "Desde o início do serviço: " << pFonte.Servico->IntegradosTotal << " integrados, "
              << pFonte.Servico->FalhadosTotal << " com falha\n";
  }
}

void MostraTexto(const TFonte& pFonte) {
  const TEstadoFila& pEstado = pFonte.Estado;
  if (pFonte.Servico) {
    std::cout << "Estado publicado pelo serviço (PID " << pFonte.Servico->Pid
              << ", que mantém o banco local aberto), lido às "
              << Iso8601(pFonte.Servico->EstadoLidoEm) << "\n"
              << "Serviço: " << pFonte.Servico->Status << "\n";
  }
  MostraStatus(pFonte);
  std::cout << "Pendentes por filial/máquina:\n";
  for (const TPar& vPar : pEstado.Pares) {
    if (vPar.Pendentes == 0) continue;
    std::cout << "  " << vPar.Filial << "/" << vPar.Maquina << ": " << vPar.Pendentes;
    if (vPar.MaisAntigoSegundos)
      std::cout << " (mais antigo: " << *vPar.MaisAntigoSegundos << " s)";
    if (!vPar.Listado) std::cout << " (fora de IGFMAQUINA: nunca processado)";
    std::cout << "\n";
  }
  std::cout << "Falhas:";
  if (pFonte.Servico && static_cast<long long>(pEstado.Falhas.size()) < pEstado.TotalFalhas) {
    std::cout << " (as " << pEstado.Falhas.size() << " mais recentes)";
  }
  std::cout << "\n";
  for (const TFalha& vFalha : pEstado.Falhas) {
    std::cout << "  ID " << vFalha.Id << " " << vFalha.Filial << "/" << vFalha.Maquina << " "
              << vFalha.Tabela << ": " << vFalha.Mensagem << "\n";
  }
  std::cout << "Última integração: "
            << (pEstado.UltimaIntegracao ? Iso8601(*pEstado.UltimaIntegracao) : "nenhuma") << "\n";
  if (!pEstado.IndicesAusentes.empty()) {
    std::cout << "Índices ausentes (quenarde-admin indices --criar):";
    for (const std::string& vNome : pEstado.IndicesAusentes) std::cout << " " << vNome;
    std::cout << "\n";
  }
}

bool HaPendenteAntigo(const TEstadoFila& pEstado, long long pMinutos) {
  for (const TPar& vPar : pEstado.Pares) {
    if (vPar.MaisAntigoSegundos && *vPar.MaisAntigoSegundos > pMinutos * 60) return true;
  }
  return false;
}

// A Prometheus label value: backslash, double quote and line feed escaped.
std::string Rotulo(const std::string& pValor) {
  std::string vTexto;
  for (const char c : pValor) {
    if (c == '\\' || c == '"') vTexto += '\\';
    if (c == '\n') {
      vTexto += "\\n";
    } else {
      vTexto += c;
    }
  }
  return vTexto;
}

class TMetricas {
 public:
  void Familia(const std::string& pNome, const std::string& pAjuda, const char* pTipo = "gauge") {
    vTexto << "# HELP " << pNome << " " << pAjuda << "\n# TYPE " << pNome << " " << pTipo << "\n";
  }
  template <class T>
  void Valor(const std::string& pNome, T pValor, const TPar* pPar = nullptr) {
    vTexto << pNome;
    if (pPar != nullptr) {
      vTexto << "{filial=\"" << Rotulo(pPar->Filial) << "\",maquina=\"" << Rotulo(pPar->Maquina)
             << "\"}";
    }
    vTexto << " " << pValor << "\n";
  }
  std::string Texto() const { return vTexto.str(); }

 private:
  std::ostringstream vTexto;
};

// The text format of node_exporter's textfile collector: the queue's figures, and the service's
// own when they come from its publication.
void MostraPrometheus(const TFonte& pFonte) {
  const TEstadoFila& vEstado = pFonte.Estado;
  TMetricas m;
  m.Familia("quenarde_pendentes", "Linhas da fila ainda não executadas (STATUS 0).");
  m.Valor("quenarde_pendentes", vEstado.TotalPendentes);
  m.Familia("quenarde_pendentes_par", "Linhas pendentes por filial/máquina.");
  for (const TPar& vPar : vEstado.Pares) m.Valor("quenarde_pendentes_par", vPar.Pendentes, &vPar);
  m.Familia("quenarde_pendente_mais_antigo_segundos",
            "Idade da linha pendente mais antiga por filial/máquina (DATA_INCLUSAO).");
  for (const TPar& vPar : vEstado.Pares) {
    if (vPar.MaisAntigoSegundos) {
      m.Valor("quenarde_pendente_mais_antigo_segundos", *vPar.MaisAntigoSegundos, &vPar);
    }
  }
  m.Familia("quenarde_falhas", "Linhas com falha (STATUS 3).");
  m.Valor("quenarde_falhas", vEstado.TotalFalhas);
  m.Familia("quenarde_falhas_par", "Linhas com falha por filial/máquina.");
  for (const TPar& vPar : vEstado.Pares) m.Valor("quenarde_falhas_par", vPar.Falhas, &vPar);
  m.Familia("quenarde_estado_do_servico",
            "1 quando estes valores vêm do estado publicado pelo serviço, 0 quando do banco.");
  m.Valor("quenarde_estado_do_servico", pFonte.Servico ? 1 : 0);
  if (pFonte.Servico) {
    const TEstadoServico& vServico = *pFonte.Servico;
    m.Familia("quenarde_estado_lido_timestamp_seconds",
              "Quando o serviço leu estes valores do banco (Unix).");
    m.Valor("quenarde_estado_lido_timestamp_seconds", vServico.EstadoLidoEmUnix);
    m.Familia("quenarde_banco_acessivel", "1 quando o serviço abre o banco de dados.");
    m.Valor("quenarde_banco_acessivel", vServico.BancoAcessivel ? 1 : 0);
    m.Familia("quenarde_falhas_hoje", "Linhas que falharam hoje nas passagens do serviço.");
    m.Valor("quenarde_falhas_hoje", vServico.FalhasHoje);
    m.Familia("quenarde_integrados_total", "Linhas integradas pelo serviço desde o seu início.",
              "counter");
    m.Valor("quenarde_integrados_total", vServico.IntegradosTotal);
    m.Familia("quenarde_falhados_total",
              "Linhas que falharam nas passagens do serviço desde o seu início.", "counter");
    m.Valor("quenarde_falhados_total", vServico.FalhadosTotal);
    if (const auto& vPassagem = vServico.UltimaPassagem) {
      m.Familia("quenarde_ultima_passagem_timestamp_seconds",
                "Fim da última passagem do serviço (Unix).");
      m.Valor("quenarde_ultima_passagem_timestamp_seconds", vPassagem->FimUnix);
      m.Familia("quenarde_ultima_passagem_duracao_segundos",
                "Duração da última passagem do serviço.");
      m.Valor("quenarde_ultima_passagem_duracao_segundos", vPassagem->DuracaoSegundos);
      m.Familia("quenarde_ultima_passagem_interrompida",
                "1 quando a última passagem do serviço parou numa falha (linhas pendentes).");
      m.Valor("quenarde_ultima_passagem_interrompida", vPassagem->Interrompida ? 1 : 0);
    }
  }
  std::cout << m.Texto();
}

bool ProcessoVivo(long long pPid) {
  return pPid > 0 && (::kill(static_cast<pid_t>(pPid), 0) == 0 || errno == EPERM);
}

// The service's publication for the database pCaminho: a recent one, by a live process, about
// that database; nothing otherwise. The ages of pending rows are brought up to now.
std::optional<TFonte> LePublicacao(const std::string& pCaminho) {
  namespace fs = std::filesystem;
  const fs::path vArquivo = fs::path(ServiceRuntimeDir()) / ArquivoPublicacao;
  std::error_code vErro;
  const auto vEscrito = fs::last_write_time(vArquivo, vErro);
  if (vErro || fs::file_time_type::clock::now() - vEscrito > IdadeMaximaPublicacao) {
    return std::nullopt;
  }
  try {
    // In the service's folder: a FIFO, a link or a huge file there is not a publication.
    const TRegularFileRead vLido = ReadRegularFile(vArquivo.string(), TamanhoMaximoPublicacao);
    if (vLido.Result != TRegularFileRead::TResult::Read) return std::nullopt;
    const nlohmann::json vJson = nlohmann::json::parse(vLido.Bytes);
    TEstadoServico vServico = EstadoServicoDeJson(vJson.at("servico"));
    if (vServico.Caminho != pCaminho || !ProcessoVivo(vServico.Pid)) {
      return std::nullopt;
    }
    TFonte vFonte{EstadoFilaDeJson(vJson), std::move(vServico)};
    const long long vAgora = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const long long vPassados = std::max(0LL, vAgora - vFonte.Servico->EstadoLidoEmUnix);
    for (TPar& vPar : vFonte.Estado.Pares) {
      if (vPar.MaisAntigoSegundos) *vPar.MaisAntigoSegundos += vPassados;
    }
    return vFonte;
  } catch (const std::exception&) {
    return std::nullopt;  // being written by an older version, or not ours
  }
}

// The database itself, except where the service's publication must stand in for it: a local
// database, which the running service holds (and for --prometheus always, when there is one: it
// alone knows the passes). --completo counts what the service never counts: the database only.
TFonte LeFonte(const TArgsFila& pArgs) {
  const std::string vCaminho = TMemIniFile(DiretorioAplicacao() + "caminho.ini")
                                   .ReadString("DATABASEESTOQUE", "CAMINHO", "");
  if (!pArgs.Completo && !vCaminho.empty() && (pArgs.Prometheus || IsLocalDatabase(vCaminho))) {
    if (std::optional<TFonte> vPublicada = LePublicacao(vCaminho)) return std::move(*vPublicada);
  }
  TConnection vConexao;
  AbreConexao(vConexao);
  return {LeEstadoFila(vConexao, {.UltimaIntegracao = true, .PorStatus = pArgs.Completo}),
          std::nullopt};
}

int MostraFila(const TArgsFila& pArgs) {
  TFonte vFonte;
  try {
    vFonte = LeFonte(pArgs);
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
    return 1;
  }
  if (pArgs.Json) {
    MostraJson(vFonte.Estado);
  } else if (pArgs.Prometheus) {
    MostraPrometheus(vFonte);
  } else {
    MostraTexto(vFonte);
  }
  if (pArgs.AlertaMinutos && HaPendenteAntigo(vFonte.Estado, *pArgs.AlertaMinutos)) {
    return CodigoAlerta;
  }
  return 0;
}

int Fila(const std::vector<std::string>& pArgs) {
  TArgsFila vArgs;
  if (!LeArgsFila(pArgs, vArgs)) return UsageError("fila");
  if (!vArgs.Pasta.empty()) OverrideExeDir(vArgs.Pasta);
  const int vCodigo = MostraFila(vArgs);
  ShutdownFirebird();
  return vCodigo;
}

const bool vFilaRegistrado = RegisterCommand(
    {"fila", "fila [--dir PASTA] [--json|--prometheus] [--completo] [--alerta-minutos N]", &Fila,
     "Mostra a fila do banco de caminho.ini: linhas por situação, pendentes por filial/máquina,\n"
     "falhas, a última integração e os índices ausentes; --json para monitoração; --prometheus\n"
     "no formato de texto do Prometheus (coletor textfile do node_exporter), com o que o serviço\n"
     "publicou em /run/quenarde/estado.json. Com um banco local que o serviço mantém aberto, o\n"
     "estado vem dessa publicação (legível só por root e pelo usuário quenarde).\n"
     "--completo conta também as linhas integradas e sincronizadas, lendo a tabela inteira\n"
     "(devagar: segundos com milhões de linhas; nunca num cron), sempre do próprio banco.\n"
     "--alerta-minutos N sai com 3 quando uma linha pendente espera há mais de N minutos.\n"
     "Saída: 0, 3 em alerta, 1 quando o banco não abre, 2 com argumentos ruins."});

}  // namespace
}  // namespace quenarde::admin
