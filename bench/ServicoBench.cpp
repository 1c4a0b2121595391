// The program as a store runs it, as a whole process, against the floor of the same work.
// Usage:
//   ServicoBench esvaziar [ROWS [RODADAS [servidor]]]   (default 20000 rows, 3 rounds, embedded)
//   ServicoBench ocioso [FINISHED [SECONDS]]            (default 1000000 rows, 60 s)
//   ServicoBench monitoracao [FINISHED [SECONDS]]       (default 1000000 rows, 60 s)
//   ServicoBench memoria [ROWS [SECONDS [servidor [L/S]]]]  (default 100000 rows, 600 s;
//                                                         producers at L/S, default 20, on a
//                                                         server)
//   ServicoBench scripts-grandes [SCRIPTS [KB]]          (default 60 scripts of 3990 KiB)
//   ServicoBench preparar ROWS PARES PASTA               (an installation left in PASTA)
//   ServicoBench piso ROWS PARES PASTA                   (the floor on a copy of it)
//
// "esvaziar": a backlog of producer-shaped rows (inserts of PRODUTO with 7 parameters of several
// types, one of them a "D" date-time, and updates of the rows inserted before) queued by a
// producer in commits of 10 rows, over 1 and over 4 pairs, on a database whose queue table has
// its primary key only; then "quenarde --esvaziar" timed from start to exit (attach, indexes,
// drain, purge, scripts deleted). The floor: the same business statements plus the status update
// by primary key, each prepared once, 50 rows per commit, on a database queued the same way;
// and deleting as many script files, on disk, beside the installation's FILA/ (the queue
// folder's own file system). The two floors can overlap: the engine is shown against the longer.
// Engine and floors alternate; medians (ms) and the range of the ratio are shown.
//
// "ocioso": FINISHED integrated rows in FILAINTEGOFFLINE (primary key only), one pair, nothing
// pending; "quenarde --sem-janela" started, and its CPU time measured over SECONDS once its first
// scheduler tick is logged (the start-up, index creation included, is shown apart). Once with
// CRIAR_INDICES_FILA=0, once with the default. Then 2000 rows of that pair queued behind the
// finished ones and drained by "quenarde --esvaziar", against the floor on the same table.
//
// "monitoracao": FINISHED integrated rows over 100 listed pairs (DATA_EXECUCAO spread over a
// year, as a store's table keeps them), the queue's three indexes, a few failed rows, nothing
// pending; the rows written with forced writes off, then forced writes on. "quenarde-admin fila
// --json" and "--prometheus" timed reading the database, then "quenarde --sem-janela" idle for
// SECONDS (its CPU, % of one core, once its state is published), and fila timed again reading
// that publication.
//
// "memoria": ROWS rows over 4 pairs queued, then "quenarde --sem-janela" drains them and stays
// idle; its resident memory sampled every second until SECONDS have passed.
//
// The databases have forced writes on unless QUENARDE_TEST_FORCED_WRITES=0.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/Instalacao.h"
#include "support/TempDatabase.h"
#include "support/TempDir.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Format.h>

extern char** environ;

using namespace quenarde;
using namespace quenarde::test;

namespace {

using TRelogio = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Segundos(TRelogio::time_point pDesde) {
  return std::chrono::duration<double>(TRelogio::now() - pDesde).count();
}

struct TLinha {
  int Id = 0;
  std::string Filial, Maquina, SQL;
  std::vector<TEntrada> Entradas;
};

const char* const InsereProduto =
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, PRECO, ESTOQUE, SALDO, CADASTRO, ALTERACAO) VALUES "
    "(:CODIGO, :DESCRICAO, :PRECO, :ESTOQUE, :SALDO, :CADASTRO, :ALTERACAO)";
const char* const AtualizaProduto =
    "UPDATE PRODUTO SET PRECO = :PRECO, ESTOQUE = :ESTOQUE, ALTERACAO = :ALTERACAO WHERE CODIGO = "
    ":CODIGO";

// Half inserts, half updates of the rows inserted before, spread over the pairs; codes from
// pPrimeiro on, so that a second backlog on the same database inserts new products.
std::vector<TLinha> MontaCarga(int pLinhas, int pPares, int pPrimeiro = 1) {
  std::vector<TLinha> vCarga;
  for (int i = 0; i < pLinhas; ++i) {
    const int vPar = i % pPares;
    TLinha vLinha{0, "0" + std::to_string(vPar + 1), "CX" + std::to_string(vPar + 1), "", {}};
    const std::string vCodigo = std::to_string(pPrimeiro + i / 2);
    if (i % 2 == 0) {
      vLinha.SQL = InsereProduto;
      vLinha.Entradas = {{"CODIGO", "I", vCodigo},
                         {"DESCRICAO", "S", "Produto ção " + vCodigo},
                         {"PRECO", "F", "10,5"},
                         {"ESTOQUE", "F", "3,25"},
                         {"SALDO", "I", "7"},
                         {"CADASTRO", "S", "2024-03-05"},
                         {"ALTERACAO", "D", "05/03/2024 10:00:00"}};
    } else {
      vLinha.SQL = AtualizaProduto;
      vLinha.Entradas = {{"PRECO", "F", "11,25"},
                         {"ESTOQUE", "F", "2"},
                         {"ALTERACAO", "D", "06/03/2024 11:30:00"},
                         {"CODIGO", "I", vCodigo}};
    }
    vCarga.push_back(std::move(vLinha));
  }
  return vCarga;
}

// As a producer writes them: the row with its script text, then the file, 10 rows per commit.
void Enfileira(TConnection& pConexao, TInstalacao& pInstalacao, std::vector<TLinha>& pCarga) {
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "INSERT INTO FILAINTEGOFFLINE (ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA, "
      "SCRIPT, DATA_INCLUSAO) VALUES (:O, :F, :M, 'I', 0, 'PRODUTO', :S, CURRENT_TIMESTAMP) "
      "RETURNING ID");
  for (std::size_t i = 0; i < pCarga.size(); ++i) {
    if (i % 10 == 0) pConexao.StartTransaction();
    TLinha& vLinha = pCarga[i];
    vQry.ParamByName("O").AsInteger(static_cast<int>(i) + 1);
    vQry.ParamByName("F").AsString(vLinha.Filial);
    vQry.ParamByName("M").AsString(vLinha.Maquina);
    vQry.ParamByName("S").AsString(vLinha.SQL);
    vQry.Open();
    vLinha.Id = vQry.FieldByName("ID").AsInteger();
    vQry.Close();
    pInstalacao.GravaScript(vLinha.Id, MontaScript(vLinha.SQL, vLinha.Entradas));
    if (i % 10 == 9 || i + 1 == pCarga.size()) pConexao.Commit();
  }
}

// A store's backlog has long been on disk when it is drained: its files have their blocks, and
// deleting them frees those blocks (on a disk mounted with "discard", one discard per file).
void GravaNoDisco() { ::sync(); }

void Pares(TConnection& pConexao, int pPares) {
  for (int p = 1; p <= pPares; ++p) {
    pConexao.ExecuteDirect("INSERT INTO IGFMAQUINA VALUES ('0" + std::to_string(p) + "', 'CX" +
                           std::to_string(p) + "')");
  }
}

// The queue table with its primary key only, as a store's has it.
void SoChavePrimaria(TConnection& pConexao) {
  pConexao.ExecuteDirect("DROP INDEX IX_FILA_PAR");
  pConexao.ExecuteDirect("DROP INDEX IX_FILA_STATUS");
}

int Inteiro(TConnection& pConexao, const std::string& pSQL) {
  TQuery vQry(pConexao);
  vQry.SetSQL(pSQL);
  vQry.Open();
  return vQry.Fields(0).AsInteger();
}

// The same statements and status updates, each prepared once, 50 rows per commit.
double Piso(TConnection& pConexao, const std::vector<TLinha>& pCarga) {
  TQuery vInsere(pConexao), vAtualiza(pConexao), vStatus(pConexao);
  vInsere.SetSQL(InsereProduto);
  vAtualiza.SetSQL(AtualizaProduto);
  vStatus.SetSQL(
      "UPDATE FILAINTEGOFFLINE set STATUS = :STATUS, DATA_EXECUCAO = :DATAEXECUCAO, MSG_ERRO = "
      ":MSGERRO WHERE ID = :ID");
  const auto vInicio = TRelogio::now();
  for (std::size_t i = 0; i < pCarga.size(); ++i) {
    if (i % 50 == 0) pConexao.StartTransaction();
    const TLinha& vLinha = pCarga[i];
    TQuery& vQry = vLinha.SQL == InsereProduto ? vInsere : vAtualiza;
    for (const TEntrada& vEntrada : vLinha.Entradas) {
      TParam& vParam = vQry.ParamByName(vEntrada.Nome);
      if (vEntrada.Tipo == "I") {
        vParam.AsInteger(std::stoi(vEntrada.Valor));
      } else if (vEntrada.Tipo == "F") {
        vParam.AsFloat(StrToFloat(vEntrada.Valor));
      } else if (vEntrada.Tipo == "D") {
        vParam.AsDateTime(StrToDateTime(vEntrada.Valor));
      } else {
        vParam.AsString(vEntrada.Valor);
      }
    }
    vQry.ExecSQL();
    vStatus.ParamByName("STATUS").AsInteger(1);
    vStatus.ParamByName("DATAEXECUCAO").AsDateTime(Now());
    vStatus.ParamByName("MSGERRO").AsString("");
    vStatus.ParamByName("ID").AsInteger(vLinha.Id);
    vStatus.ExecSQL();
    if (i % 50 == 49 || i + 1 == pCarga.size()) pConexao.Commit();
  }
  return static_cast<double>(pCarga.size()) / Segundos(vInicio);
}

// The built program copied into the installation folder, run there as a child process.
class TPrograma {
 public:
  TPrograma(const TInstalacao& pInstalacao, const std::vector<std::string>& pArgs) {
    // A name of its own: the single-instance guard must not see another run's copy.
    const std::string vExe = pInstalacao.Pasta() + "/quenarde_bench" + std::to_string(getpid());
    if (!fs::exists(vExe)) fs::copy_file(QUENARDE_BINARY_DIR "/src/quenarde", vExe);
    std::vector<std::string> vArgs{vExe};
    vArgs.insert(vArgs.end(), pArgs.begin(), pArgs.end());
    std::vector<char*> vArgv;
    for (std::string& vArg : vArgs) vArgv.push_back(vArg.data());
    vArgv.push_back(nullptr);
    posix_spawn_file_actions_t vAcoes;
    posix_spawn_file_actions_init(&vAcoes);
    const std::string vSaida = pInstalacao.Pasta() + "/saida.txt";
    posix_spawn_file_actions_addopen(&vAcoes, 1, vSaida.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_addopen(&vAcoes, 2, vSaida.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    unsetenv("DISPLAY");
    if (posix_spawn(&vPid, vExe.c_str(), &vAcoes, nullptr, vArgv.data(), environ) != 0) {
      throw std::runtime_error("posix_spawn " + vExe);
    }
    posix_spawn_file_actions_destroy(&vAcoes);
  }
  ~TPrograma() {
    if (vPid > 0) {
      kill(vPid, SIGKILL);
      Espera();
    }
  }
  TPrograma(const TPrograma&) = delete;
  TPrograma& operator=(const TPrograma&) = delete;

  int Espera() {
    int vEstado = 0;
    waitpid(vPid, &vEstado, 0);
    vPid = -1;
    return WIFEXITED(vEstado) ? WEXITSTATUS(vEstado) : 128 + WTERMSIG(vEstado);
  }
  int Termina() {
    kill(vPid, SIGTERM);
    return Espera();
  }
  // User plus system time so far, in seconds.
  double Cpu() const {
    std::ifstream vStat("/proc/" + std::to_string(vPid) + "/stat");
    std::string vTexto((std::istreambuf_iterator<char>(vStat)), {});
    std::istringstream vCampos(vTexto.substr(vTexto.rfind(')') + 2));
    std::string vCampo;
    long long vUtime = 0, vStime = 0;
    for (int i = 3; vCampos >> vCampo; ++i) {
      if (i == 14) vUtime = std::stoll(vCampo);
      if (i == 15) {
        vStime = std::stoll(vCampo);
        break;
      }
    }
    return static_cast<double>(vUtime + vStime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  // Resident memory in kB.
  long Rss() const { return Status("VmRSS:"); }
  // The most resident memory so far, in kB (0 once the process is gone).
  long PicoRss() const { return Status("VmHWM:"); }
  // Whether the process has ended (reaped by Espera then).
  bool Terminou() {
    int vEstado = 0;
    if (waitpid(vPid, &vEstado, WNOHANG) != vPid) return false;
    vCodigo = WIFEXITED(vEstado) ? WEXITSTATUS(vEstado) : 128 + WTERMSIG(vEstado);
    vPid = -1;
    return true;
  }
  int Codigo() const { return vCodigo; }

 private:
  long Status(const char* pCampo) const {
    std::ifstream vStatus("/proc/" + std::to_string(vPid) + "/status");
    for (std::string vLinha; std::getline(vStatus, vLinha);) {
      if (vLinha.rfind(pCampo, 0) == 0) return std::stol(vLinha.substr(std::strlen(pCampo)));
    }
    return 0;
  }

  pid_t vPid = -1;
  int vCodigo = -1;
};

std::string LogDaInstalacao(const TInstalacao& pInstalacao) {
  std::string vTexto;
  std::error_code vErro;
  for (const auto& vItem : fs::directory_iterator(pInstalacao.Pasta() + "/log", vErro)) {
    std::ifstream vArquivo(vItem.path(), std::ios::binary);
    vTexto.append(std::istreambuf_iterator<char>(vArquivo), {});
  }
  return vTexto;
}

int Ocorrencias(const std::string& pTexto, const std::string& pTrecho) {
  int vTotal = 0;
  for (auto p = pTexto.find(pTrecho); p != std::string::npos; p = pTexto.find(pTrecho, p + 1)) {
    ++vTotal;
  }
  return vTotal;
}

// "quenarde --esvaziar" from start to exit; rows per second.
double Esvazia(TInstalacao& pInstalacao, int pLinhas) {
  const auto vInicio = TRelogio::now();
  TPrograma vPrograma(pInstalacao, {"--esvaziar"});
  const int vCodigo = vPrograma.Espera();
  const double vSegundos = Segundos(vInicio);
  if (vCodigo != 0) std::fprintf(stderr, "quenarde --esvaziar saiu com %d\n", vCodigo);
  return pLinhas / vSegundos;
}

// The drain's own rate, from its passes' start to their end (the program's summary line
// "..., N registros/s"): the process's start, its index check and its exit left out.
double TaxaDoDreno(const TInstalacao& pInstalacao) {
  std::ifstream vSaida(pInstalacao.Pasta() + "/saida.txt");
  std::string vTexto((std::istreambuf_iterator<char>(vSaida)), {});
  const auto vFim = vTexto.rfind(" registros/s");
  if (vFim == std::string::npos) return 0;
  const auto vInicio = vTexto.rfind(", ", vFim);
  return std::atof(vTexto.substr(vInicio + 2, vFim - vInicio - 2).c_str());
}

void AnexaConfiguracao(const TInstalacao& pInstalacao, const std::string& pTexto) {
  std::ofstream(pInstalacao.Pasta() + "/caminho.ini", std::ios::app | std::ios::binary) << pTexto;
}

bool vServidor = false;

TTempDatabase NovoBanco() { return vServidor ? TTempDatabase::OnServer() : TTempDatabase(); }

// The engine's side: a queue table with its primary key only, pPares pairs, a backlog of
// pLinhas rows queued by a producer and on disk.
void PreparaBacklog(const TTempDatabase& pBanco, TInstalacao& pInstalacao, int pLinhas,
                    int pPares) {
  auto vConexao = pBanco.Connect();
  SoChavePrimaria(*vConexao);
  Pares(*vConexao, pPares);
  std::vector<TLinha> vCarga = MontaCarga(pLinhas, pPares);
  Enfileira(*vConexao, pInstalacao, vCarga);
  GravaNoDisco();
}

// Milliseconds, from a rate of pLinhas rows per second.
double Ms(int pLinhas, double pTaxa) { return 1000.0 * pLinhas / pTaxa; }

// The time this file system takes to delete pLinhas script files that are on disk (one of each
// size the load has), in pPasta: what the engine's deletions cost at least. pPasta is made beside
// the installation's FILA/, so that it is the queue folder's own file system.
double ExclusaoMs(int pLinhas, const std::string& pPasta) {
  fs::create_directories(pPasta);
  std::vector<TLinha> vCarga = MontaCarga(pLinhas, 1);
  std::vector<std::string> vArquivos;
  for (std::size_t i = 0; i < vCarga.size(); ++i) {
    vArquivos.push_back(pPasta + "/" + std::to_string(i + 1) + ".json");
    std::ofstream(vArquivos.back(), std::ios::binary)
        << MontaScript(vCarga[i].SQL, vCarga[i].Entradas);
  }
  GravaNoDisco();
  const auto vInicio = TRelogio::now();
  for (const std::string& vArquivo : vArquivos) ::unlink(vArquivo.c_str());
  const double vMs = 1000.0 * Segundos(vInicio);
  fs::remove_all(pPasta);
  return vMs;
}

struct TMedidaMotor {
  double Motor = 0;     // ms, "quenarde --esvaziar" from start to exit
  double Exclusao = 0;  // ms, as many script files deleted beside its FILA/
};

TMedidaMotor MotorProcesso(int pLinhas, int pPares) {
  TTempDatabase vBanco = NovoBanco();
  TInstalacao vInstalacao(vBanco);
  PreparaBacklog(vBanco, vInstalacao, pLinhas, pPares);
  TMedidaMotor vMedida;
  vMedida.Motor = Ms(pLinhas, Esvazia(vInstalacao, pLinhas));
  auto vConexao = vBanco.Connect();
  const int vPendentes =
      Inteiro(*vConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS <> 1");
  const auto vArquivos = std::distance(fs::directory_iterator(vInstalacao.Pasta() + "/FILA"),
                                       fs::directory_iterator());
  if (vPendentes != 0 || vArquivos != 0) {
    std::fprintf(stderr, "%d registros não integrados, %ld scripts restantes\n", vPendentes,
                 static_cast<long>(vArquivos));
    std::ifstream vSaida(vInstalacao.Pasta() + "/saida.txt");
    std::fprintf(stderr, "%s\n%s\n",
                 std::string(std::istreambuf_iterator<char>(vSaida), {}).c_str(),
                 LogDaInstalacao(vInstalacao).substr(0, 3000).c_str());
  }
  vMedida.Exclusao = ExclusaoMs(pLinhas, vInstalacao.Pasta() + "/exclusao");
  return vMedida;
}

// ms of the floor: the business statements and the status updates alone.
double PisoProcesso(int pLinhas, int pPares) {
  TTempDatabase vBanco = NovoBanco();
  TInstalacao vInstalacao(vBanco);
  auto vConexao = vBanco.Connect();
  SoChavePrimaria(*vConexao);
  std::vector<TLinha> vCarga = MontaCarga(pLinhas, pPares);
  Enfileira(*vConexao, vInstalacao, vCarga);
  GravaNoDisco();
  return Ms(pLinhas, Piso(*vConexao, vCarga));
}

double Mediana(std::vector<double> pValores) {
  std::sort(pValores.begin(), pValores.end());
  return pValores[pValores.size() / 2];
}

// The whole process against the longer of its two floors, which can overlap: the database's
// (the rows' statements and status updates) and deleting as many script files on the queue
// folder's file system. Engine and floors alternate over the rounds; medians, and the range of the
// ratio. Then the engine's time with 4 pairs against 1 pair, for the same rows.
void EsvaziarComoProcesso(int pLinhas, int pRodadas) {
  const char* vForcadas = std::getenv("QUENARDE_TEST_FORCED_WRITES");
  std::printf("esvaziar (processo inteiro), %s, %d linhas, forced writes %s, %d rodada(s)\n",
              vServidor ? "servidor" : "embarcado", pLinhas,
              vForcadas != nullptr && std::string(vForcadas) == "1" ? "on" : "off", pRodadas);
  std::printf(
      "| %s | pares | motor ms | piso do banco ms | exclusão dos scripts ms | "
      "motor ÷ maior piso (faixa) |\n|---|---|---|---|---|---|\n",
      vServidor ? "servidor" : "embarcado");
  std::fflush(stdout);
  double vMotorDe1 = 0;
  for (const int vPares : {1, 4}) {
    std::vector<double> vMotor, vPiso, vExclusao, vRazao;
    for (int r = 0; r < pRodadas; ++r) {
      const TMedidaMotor vMedida = MotorProcesso(pLinhas, vPares);
      vMotor.push_back(vMedida.Motor);
      vExclusao.push_back(vMedida.Exclusao);
      vPiso.push_back(PisoProcesso(pLinhas, vPares));
      vRazao.push_back(std::max(vPiso.back(), vExclusao.back()) / vMotor.back());
    }
    std::sort(vRazao.begin(), vRazao.end());
    std::printf("| | %d | %.0f | %.0f | %.0f | **%.2f** (%.2f–%.2f) |\n", vPares, Mediana(vMotor),
                Mediana(vPiso), Mediana(vExclusao), Mediana(vRazao), vRazao.front(), vRazao.back());
    std::fflush(stdout);
    if (vPares == 1) {
      vMotorDe1 = Mediana(vMotor);
    } else {
      std::printf("motor com %d pares ÷ motor com 1 par: %.2f\n", vPares,
                  Mediana(vMotor) / vMotorDe1);
    }
  }
}

// Integrated rows of long ago, as a queue table holds them after months.
void PreencheConcluidos(TConnection& pConexao, int pQuantidade) {
  pConexao.StartTransaction();
  pConexao.ExecuteDirect(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(pQuantidade) +
      ") DO BEGIN INSERT INTO FILAINTEGOFFLINE (ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, "
      "TABELA, DATA_INCLUSAO, DATA_EXECUCAO) VALUES (1, '01', 'CX1', 'I', 1, 'PRODUTO', "
      "CURRENT_TIMESTAMP, CURRENT_TIMESTAMP); I = I + 1; END END");
  pConexao.Commit();
}

// Finished rows of pPares pairs, integrated over the last year, in transactions of 500 000.
void PreencheHistorico(TConnection& pConexao, int pQuantidade, int pPares) {
  constexpr int PorTransacao = 500000;
  const double vSegundosPorLinha = 365.0 * 86400 / std::max(pQuantidade, 1);
  for (int vFeitas = 0; vFeitas < pQuantidade; vFeitas += PorTransacao) {
    const int vAte = std::min(pQuantidade, vFeitas + PorTransacao);
    pConexao.StartTransaction();
    pConexao.ExecuteDirect(
        "EXECUTE BLOCK AS DECLARE I INTEGER = " + std::to_string(vFeitas) +
        "; DECLARE P INTEGER; DECLARE D TIMESTAMP; BEGIN WHILE (I < " + std::to_string(vAte) +
        ") DO BEGIN P = MOD(I, " + std::to_string(pPares) + ") + 1; D = DATEADD(-CAST((" +
        std::to_string(pQuantidade) + " - I) * " + std::to_string(vSegundosPorLinha) +
        " AS INTEGER) SECOND TO CURRENT_TIMESTAMP); INSERT INTO FILAINTEGOFFLINE (ID_ORIGEM, "
        "CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA, DATA_INCLUSAO, DATA_EXECUCAO) VALUES (1, '0' "
        "|| :P, 'CX' || :P, 'I', 1, 'PRODUTO', :D, :D); I = I + 1; END END");
    pConexao.Commit();
  }
}

// Milliseconds of "quenarde-admin pComando --dir PASTA pOpcao" (output discarded): the median of
// 5 runs.
double TempoAdmin(const TInstalacao& pInstalacao, const std::string& pOpcao,
                  const std::string& pComando = "fila") {
  const std::string vComando = QUENARDE_BINARY_DIR "/src/quenarde-admin " + pComando + " --dir " +
                               pInstalacao.Pasta() + " " + pOpcao + " >/dev/null 2>&1";
  std::vector<double> vTempos;
  for (int i = 0; i < 5; ++i) {
    const auto vInicio = TRelogio::now();
    if (std::system(vComando.c_str()) != 0) std::fprintf(stderr, "falhou: %s\n", vComando.c_str());
    vTempos.push_back(1000 * Segundos(vInicio));
  }
  std::sort(vTempos.begin(), vTempos.end());
  return vTempos[vTempos.size() / 2];
}

void Monitoracao(int pConcluidos, int pSegundos) {
  constexpr int NumPares = 100;
  std::printf("monitoracao: %d registros concluídos em %d pares, nada pendente, %d s medidos\n",
              pConcluidos, NumPares, pSegundos);
  std::fflush(stdout);
  setenv("QUENARDE_TEST_FORCED_WRITES", "0", 1);  // the rows written fast, then a store's setting
  TTempDatabase vBanco;
  TInstalacao vInstalacao(vBanco);
  const TTempDir vExecucao("runtime");
  setenv("RUNTIME_DIRECTORY", vExecucao.Path().c_str(), 1);
  const auto vInicio = TRelogio::now();
  {
    auto vConexao = vBanco.Connect();
    SoChavePrimaria(*vConexao);
    Pares(*vConexao, NumPares);
    PreencheHistorico(*vConexao, pConcluidos, NumPares);
    vConexao->ExecuteDirect(
        "INSERT INTO FILAINTEGOFFLINE (ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA, "
        "DATA_INCLUSAO, MSG_ERRO) SELECT FIRST 5 1, MAQUINA, MAQUINAECF, 'I', 3, 'PRODUTO', "
        "CURRENT_TIMESTAMP, 'falha de exemplo' FROM IGFMAQUINA");
    vConexao->ExecuteDirect(
        "CREATE INDEX IX_FILAINTEGOFFLINE_PAR ON FILAINTEGOFFLINE (CODEMPRESA, MAQUINA, STATUS)");
    vConexao->ExecuteDirect("CREATE INDEX IX_FILAINTEGOFFLINE_STATUS ON FILAINTEGOFFLINE (STATUS)");
    vConexao->ExecuteDirect(
        "CREATE INDEX IX_FILAINTEGOFFLINE_EXECUCAO ON FILAINTEGOFFLINE (DATA_EXECUCAO)");
  }
  const std::string vGfix = "gfix -write sync -user SYSDBA " + vBanco.Path();
  if (std::system(vGfix.c_str()) != 0) std::fprintf(stderr, "falhou: %s\n", vGfix.c_str());
  std::printf("banco montado em %.0f s (forced writes ligado depois)\n", Segundos(vInicio));
  std::printf("%-34s %10s %16s\n", "", "fila --json ms", "fila --prometheus ms");
  std::printf("%-34s %10.0f %16.0f\n", "sem o serviço (lendo o banco)",
              TempoAdmin(vInstalacao, "--json"), TempoAdmin(vInstalacao, "--prometheus"));
  std::printf("%-34s %10.0f (quenarde-admin indices: o processo e a abertura do banco)\n", "piso",
              TempoAdmin(vInstalacao, "", "indices"));
  std::fflush(stdout);
  const auto vInicioServico = TRelogio::now();
  TPrograma vServico(vInstalacao, {"--sem-janela"});
  const std::string vEstado = vExecucao.Path() + "/estado.json";
  while (!fs::exists(vEstado)) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const double vPartida = Segundos(vInicioServico);
  std::this_thread::sleep_for(std::chrono::seconds(5));  // the first pass and its publication
  const double vCpu0 = vServico.Cpu();
  const auto vMedida = TRelogio::now();
  std::this_thread::sleep_for(std::chrono::seconds(pSegundos));
  const double vUso = 100.0 * (vServico.Cpu() - vCpu0) / Segundos(vMedida);
  std::printf("%-34s %10.0f %16.0f\n", "com o serviço (o estado publicado)",
              TempoAdmin(vInstalacao, "--json"), TempoAdmin(vInstalacao, "--prometheus"));
  std::printf("serviço ocioso: %.2f %% de um núcleo em %d s (publicou %.0f s após o início)\n",
              vUso, pSegundos, vPartida);
  vServico.Termina();
  std::printf("fila --json --completo (a contagem sob pedido): %.0f ms\n",
              TempoAdmin(vInstalacao, "--json --completo"));
  std::fflush(stdout);
}

void Ocioso(int pConcluidos, int pSegundos) {
  constexpr int Linhas = 2000;
  std::printf(
      "ocioso: %d registros concluídos, nada pendente, %d s medidos; depois %d a integrar\n",
      pConcluidos, pSegundos, Linhas);
  std::printf("%-20s %10s %12s %10s %10s %12s %12s %10s %11s %14s\n", "CRIAR_INDICES_FILA",
              "partida s", "% de 1 núcleo", "RSS kB", "RSS fim", "processo l/s", "dreno l/s",
              "piso l/s", "dreno/piso", "processo/piso");
  for (const bool vCriar : {false, true}) {
    TTempDatabase vBanco = NovoBanco();
    TInstalacao vInstalacao(vBanco);
    {
      auto vConexao = vBanco.Connect();
      SoChavePrimaria(*vConexao);
      Pares(*vConexao, 1);
      PreencheConcluidos(*vConexao, pConcluidos);
    }
    if (!vCriar) AnexaConfiguracao(vInstalacao, "[QUENARDE]\r\nCRIAR_INDICES_FILA=0\r\n");
    const auto vInicio = TRelogio::now();
    double vPartida = 0, vUso = 0;
    long vRss = 0, vRssFim = 0;
    {
      TPrograma vServico(vInstalacao, {"--sem-janela"});
      // Start-up (attach, indexes) until the first tick's count is done.
      while (Ocorrencias(LogDaInstalacao(vInstalacao), "Verificando Fila de Pend") < 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      vPartida = Segundos(vInicio);
      const double vCpu0 = vServico.Cpu();
      const auto vMedida = TRelogio::now();
      vRss = vServico.Rss();
      std::this_thread::sleep_for(std::chrono::seconds(pSegundos));
      vUso = 100.0 * (vServico.Cpu() - vCpu0) / Segundos(vMedida);
      vRssFim = vServico.Rss();
      vServico.Termina();
    }
    double vMotor = 0, vPiso = 0;
    {
      auto vConexao = vBanco.Connect();
      std::vector<TLinha> vCarga = MontaCarga(Linhas, 1);
      Enfileira(*vConexao, vInstalacao, vCarga);
    }
    GravaNoDisco();
    vMotor = Esvazia(vInstalacao, Linhas);
    const double vDreno = TaxaDoDreno(vInstalacao);
    {
      auto vConexao = vBanco.Connect();
      std::vector<TLinha> vCarga = MontaCarga(Linhas, 1, 1000000);
      Enfileira(*vConexao, vInstalacao, vCarga);
      GravaNoDisco();
      vPiso = Piso(*vConexao, vCarga);
    }
    std::printf("%-20s %10.1f %12.2f %10ld %10ld %12.0f %12.0f %10.0f %11.2f %14.2f\n",
                vCriar ? "1" : "0", vPartida, vUso, vRss, vRssFim, vMotor, vDreno, vPiso,
                vDreno / vPiso, vMotor / vPiso);
    std::fflush(stdout);
  }
}

// A producer beside the running service: pPorSegundo rows a second, in commits of 10, until
// pParar; one row in 50 names a table that does not exist, so that it fails.
class TProdutor {
 public:
  TProdutor(TInstalacao& pInstalacao, const TTempDatabase& pBanco, int pPorSegundo)
      : vThread([this, &pInstalacao, &pBanco, pPorSegundo] {
          Produz(pInstalacao, pBanco, pPorSegundo);
        }) {}
  ~TProdutor() {
    vParar = true;
    vThread.join();
  }
  TProdutor(const TProdutor&) = delete;
  TProdutor& operator=(const TProdutor&) = delete;
  int Produzidos() const { return vProduzidos; }

 private:
  void Produz(TInstalacao& pInstalacao, const TTempDatabase& pBanco, int pPorSegundo) {
    auto vConexao = pBanco.Connect();
    const auto vInicio = TRelogio::now();
    for (int vLote = 0; !vParar; ++vLote) {
      std::vector<TLinha> vCarga = MontaCarga(10, 4, 2000000 + vLote * 5);
      if (vLote % 5 == 0) vCarga[3].SQL = "UPDATE TABELA_QUE_NAO_EXISTE SET X = :PRECO";
      Enfileira(*vConexao, pInstalacao, vCarga);
      vProduzidos += 10;
      std::this_thread::sleep_until(
          vInicio + std::chrono::milliseconds(1000LL * 10 * (vLote + 1) / pPorSegundo));
    }
  }

  std::atomic<bool> vParar{false};
  std::atomic<int> vProduzidos{0};
  std::thread vThread;
};

// ROWS queued over 4 pairs, then "quenarde --sem-janela" drains them and keeps running while
// producers (pPorSegundo rows a second, through a server only) queue more; its resident memory is
// sampled every second until SECONDS have passed.
void Memoria(int pLinhas, int pSegundos, int pPorSegundo) {
  TTempDatabase vBanco = NovoBanco();
  TInstalacao vInstalacao(vBanco);
  PreparaBacklog(vBanco, vInstalacao, pLinhas, 4);
  std::printf(
      "memoria: %d linhas em 4 pares, quenarde --sem-janela por %d s, %s, %d l/s "
      "produzidas durante a medida\n",
      pLinhas, pSegundos, vServidor ? "servidor" : "embarcado", pPorSegundo);
  std::printf("%8s %10s %12s %12s\n", "s", "RSS kB", "scripts", "produzidas");
  const auto vInicio = TRelogio::now();
  TPrograma vServico(vInstalacao, {"--sem-janela"});
  std::unique_ptr<TProdutor> vProdutor;
  long vMinimo = 0, vMaximo = 0, vAposDreno = 0;
  double vFimDreno = 0;
  for (int s = 1; s <= pSegundos; ++s) {
    std::this_thread::sleep_until(vInicio + std::chrono::seconds(s));
    const long vRss = vServico.Rss();
    const auto vArquivos = std::distance(fs::directory_iterator(vInstalacao.Pasta() + "/FILA"),
                                         fs::directory_iterator());
    if (vArquivos == 0 && vFimDreno == 0) {
      vFimDreno = s;
      vAposDreno = vRss;
      if (pPorSegundo > 0)
        vProdutor = std::make_unique<TProdutor>(vInstalacao, vBanco, pPorSegundo);
    }
    if (s >= 10) {
      vMinimo = vMinimo == 0 ? vRss : std::min(vMinimo, vRss);
      vMaximo = std::max(vMaximo, vRss);
    }
    if (s % 60 == 0 || s <= 5 || s == vFimDreno) {
      std::printf("%8d %10ld %12ld %12d\n", s, vRss, static_cast<long>(vArquivos),
                  vProdutor ? vProdutor->Produzidos() : 0);
      std::fflush(stdout);
    }
  }
  const int vProduzidos = vProdutor ? vProdutor->Produzidos() : 0;
  vProdutor.reset();
  std::this_thread::sleep_for(std::chrono::seconds(15));  // the last rows' pass
  vServico.Termina();
  std::printf(
      "dreno terminado em %.0f s (RSS %ld kB); de 10 s ao fim: RSS de %ld a %ld kB (%+.1f%%); "
      "%d linhas produzidas depois\n",
      vFimDreno, vAposDreno, vMinimo, vMaximo,
      vMinimo > 0 ? 100.0 * static_cast<double>(vMaximo - vMinimo) / vMinimo : 0.0, vProduzidos);
  auto vConexao = vBanco.Connect();
  std::printf(
      "status ao fim: %d pendentes, %d integrados, %d com falha\n",
      Inteiro(*vConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0"),
      Inteiro(*vConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 1"),
      Inteiro(*vConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS NOT IN (0, 1)"));
}

// pScripts rows of one pair whose scripts are about pKB KiB each (one "S" value into a text blob),
// drained by "quenarde --esvaziar" once per read-ahead budget; the peak resident memory (VmHWM,
// sampled every 10 ms until the exit) and the time of each drain.
void ScriptsGrandes(int pScripts, int pKB) {
  std::printf("scripts-grandes: %d scripts de %d KiB num par, quenarde --esvaziar (embarcado)\n",
              pScripts, pKB);
  std::printf("%24s %12s %10s %8s\n", "LEITURA_ANTECIPADA_KB", "pico RSS kB", "s", "saída");
  for (const int vOrcamento : {0, 8192, 4194304}) {
    TTempDatabase vBanco = NovoBanco();
    TInstalacao vInstalacao(vBanco);
    {
      auto vConexao = vBanco.Connect();
      vConexao->ExecuteDirect(
          "CREATE TABLE ANEXO (ID INTEGER NOT NULL PRIMARY KEY, TEXTO BLOB SUB_TYPE TEXT)");
      vConexao->ExecuteDirect("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('01', 'CX1')");
    }
    const std::string vTexto(static_cast<std::size_t>(pKB) * 1024 - 256, 't');
    for (int i = 1; i <= pScripts; ++i) {
      vInstalacao.Enfileira("01", "CX1", "ANEXO", "INSERT INTO ANEXO (ID, TEXTO) VALUES (:ID, :T)",
                            {{"ID", "I", std::to_string(i)}, {"T", "S", vTexto}});
    }
    if (vOrcamento > 0) {
      std::ofstream(vInstalacao.Pasta() + "/caminho.ini", std::ios::app)
          << "[QUENARDE]\r\nLEITURA_ANTECIPADA_KB=" << vOrcamento << "\r\n";
    }
    GravaNoDisco();
    const auto vInicio = TRelogio::now();
    TPrograma vDreno(vInstalacao, {"--esvaziar"});
    long vPico = 0;
    while (!vDreno.Terminou()) {
      vPico = std::max(vPico, vDreno.PicoRss());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("%24s %12ld %10.1f %8d\n",
                vOrcamento == 0 ? "padrão (16384)" : std::to_string(vOrcamento).c_str(), vPico,
                Segundos(vInicio), vDreno.Codigo());
    std::fflush(stdout);
  }
}

// The engine's side of "esvaziar" left ready in pPasta (banco.fdb, caminho.ini, FILA/), to be
// copied and drained again under a profiler: "cp -a PASTA X && X/quenarde --esvaziar".
void Prepara(int pLinhas, int pPares, const std::string& pPasta) {
  TTempDatabase vBanco;
  TInstalacao vInstalacao(vBanco);
  PreparaBacklog(vBanco, vInstalacao, pLinhas, pPares);
  fs::create_directories(pPasta);
  fs::copy(vInstalacao.Pasta(), pPasta, fs::copy_options::recursive);
  fs::copy_file(vBanco.Path(), pPasta + "/banco.fdb");
  fs::copy_file(QUENARDE_BINARY_DIR "/src/quenarde", pPasta + "/quenarde");
  std::ifstream vIni(pPasta + "/caminho.ini", std::ios::binary);
  std::string vTexto((std::istreambuf_iterator<char>(vIni)), {});
  vTexto.replace(vTexto.find(vBanco.Path()), vBanco.Path().size(), pPasta + "/banco.fdb");
  std::ofstream(pPasta + "/caminho.ini", std::ios::binary | std::ios::trunc) << vTexto;
}

// The floor on a copy of what Prepara left (its rows have IDs 1..pLinhas, in the load's order).
void PisoNaPasta(int pLinhas, int pPares, const std::string& pPasta) {
  TConnectionParams vParams;
  vParams.Database = pPasta + "/banco.fdb";
  vParams.UserName = "SYSDBA";
  TConnection vConexao;
  vConexao.Open(vParams);
  std::vector<TLinha> vCarga = MontaCarga(pLinhas, pPares);
  for (std::size_t i = 0; i < vCarga.size(); ++i) vCarga[i].Id = static_cast<int>(i) + 1;
  std::printf("piso: %.0f l/s\n", Piso(vConexao, vCarga));
}

int Argumento(int argc, char** argv, int pIndice, int pPadrao) {
  return argc > pIndice ? std::atoi(argv[pIndice]) : pPadrao;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string vModo = argc > 1 ? argv[1] : "";
  setenv("QUENARDE_TEST_FORCED_WRITES", "1", 0);  // unless the caller chose
  LogArquivo().LogAtivo(false);
  try {
    if (vModo == "esvaziar") {
      vServidor = argc > 4 && std::string(argv[4]) == "servidor";
      EsvaziarComoProcesso(Argumento(argc, argv, 2, 20000), Argumento(argc, argv, 3, 3));
    } else if (vModo == "monitoracao") {
      Monitoracao(Argumento(argc, argv, 2, 1000000), Argumento(argc, argv, 3, 60));
    } else if (vModo == "ocioso") {
      Ocioso(Argumento(argc, argv, 2, 1000000), Argumento(argc, argv, 3, 60));
    } else if (vModo == "preparar" && argc > 4) {
      Prepara(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    } else if (vModo == "piso" && argc > 4) {
      PisoNaPasta(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    } else if (vModo == "scripts-grandes") {
      ScriptsGrandes(Argumento(argc, argv, 2, 60), Argumento(argc, argv, 3, 3990));
    } else if (vModo == "memoria") {
      vServidor = argc > 4 && std::string(argv[4]) == "servidor";
      Memoria(Argumento(argc, argv, 2, 100000), Argumento(argc, argv, 3, 600),
              vServidor ? Argumento(argc, argv, 5, 20) : 0);
    } else {
      std::fprintf(stderr,
                   "uso: ServicoBench esvaziar [LINHAS [RODADAS [servidor]]] | ocioso "
                   "[CONCLUIDOS [SEGUNDOS]] | monitoracao [CONCLUIDOS [SEGUNDOS]] | memoria "
                   "[LINHAS [SEGUNDOS [servidor [L/S]]]] | "
                   "scripts-grandes [SCRIPTS [KB]] | "
                   "preparar LINHAS PARES "
                   "PASTA\n");
      return 2;
    }
  } catch (const std::exception& E) {
    std::fprintf(stderr, "ServicoBench: %s\n", E.what());
    return 1;
  }
  return 0;
}
