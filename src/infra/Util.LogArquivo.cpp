#include "infra/Util.LogArquivo.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include "infra/RetencaoLog.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace quenarde {

namespace {

constexpr std::size_t kLarguraOrigem = 32;

std::string PrefixoPadrao() {
  const std::string vNome = ExtractFileName(ExeFileName());
  const std::size_t vPonto = vNome.rfind('.');
  return vPonto == std::string::npos ? vNome : vNome.substr(0, vPonto);
}

std::string FormataMomento(TDateTime pMomento) {
  int a, m, d, h, n, s, ms;
  DecodeDateTime(pMomento, a, m, d, h, n, s, ms);
  char vTexto[32];
  std::snprintf(vTexto, sizeof vTexto, "%04d-%02d-%02d %02d:%02d:%02d", a, m, d, h, n, s);
  return vTexto;
}

std::string FormataDia(TDateTime pDia) {
  int a, m, d;
  DecodeDate(pDia, a, m, d);
  char vTexto[16];
  std::snprintf(vTexto, sizeof vTexto, "%04d%02d%02d", a, m, d);
  return vTexto;
}

std::string ColunaOrigem(const TObjectName& pObj) {
  if (!pObj.Tem()) return "*";
  std::string vColuna = pObj.Nome();
  if (vColuna.size() < kLarguraOrigem) vColuna.resize(kLarguraOrigem, ' ');
  return vColuna;
}

const std::string& ThreadAtual() {
  thread_local const std::string vTexto = [] {
    char vHex[24];
    std::snprintf(vHex, sizeof vHex, "%08X", static_cast<unsigned>(::gettid()));
    return std::string(vHex);
  }();
  return vTexto;
}

constexpr std::chrono::milliseconds IntervaloColeta{2};

bool GravaTudo(int pArquivo, const std::string& pBytes) {
  std::size_t vFeito = 0;
  while (vFeito < pBytes.size()) {
    const ssize_t n = ::write(pArquivo, pBytes.data() + vFeito, pBytes.size() - vFeito);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    vFeito += static_cast<std::size_t>(n);
  }
  return true;
}

// Appends one burst to one file under an exclusive lock; failures lose it.
void AnexaAoArquivo(const std::string& pArquivo, const std::string& pBytes) {
  const int vArquivo = ::open(pArquivo.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (vArquivo < 0) return;
  while (::flock(vArquivo, LOCK_EX) != 0 && errno == EINTR) {
  }
  GravaTudo(vArquivo, pBytes);
  ::close(vArquivo);  // also releases the lock
}

}  // namespace

std::string PalavraNivel(TTipoLog pTipo) {
  switch (pTipo) {
    case TTipoLog::Debug:
      return "DEBUG ";
    case TTipoLog::Info:
      return "INFO  ";
    case TTipoLog::Alerta:
      return "ALERTA";
    case TTipoLog::Erro:
      return "ERRO  ";
  }
  return "ERRO";
}

TLogArquivo::TLogArquivo(const std::string& pPrefixoLog)
    : vDataLog(Date()),
      vPrefixoLog(pPrefixoLog.empty() ? PrefixoPadrao() : pPrefixoLog),
      vDiretorioLog(ExeDir() + "log/") {
  vNomeArquivoLog = vDiretorioLog + "Log" + vPrefixoLog + FormataDia(vDataLog) + ".txt";
  if (!DirectoryExists(vDiretorioLog)) ForceDirectories(vDiretorioLog);
  // The writer never takes the process's signals: created before a loop that waits for
  // SIGTERM on a signalfd, it would otherwise receive it and the default action would kill
  // the process.
  sigset_t vTodos, vAnterior;
  sigfillset(&vTodos);
  pthread_sigmask(SIG_BLOCK, &vTodos, &vAnterior);
  vEscritor = std::thread([this] { Escritor(); });
  pthread_sigmask(SIG_SETMASK, &vAnterior, nullptr);
}

TLogArquivo::~TLogArquivo() {
  Info(this, "**** Log finalizado ****");
  {
    const std::lock_guard vGuarda(vTravaFila);
    vEncerrando = true;
  }
  vTemTrabalho.notify_all();
  vEscritor.join();
}

std::string TLogArquivo::NomeLog() { return NomeLogDoDia(Date()); }

std::string TLogArquivo::NomeLogDoDia(TDateTime pHoje) {
  const std::lock_guard vGuarda(vTravaNome);
  if (pHoje != vDataLog) {
    vDataLog = pHoje;
    vNomeArquivoLog = vDiretorioLog + "Log" + vPrefixoLog + FormataDia(vDataLog) + ".txt";
  }
  return vNomeArquivoLog;
}

void TLogArquivo::Debug(const TObjectName& pObj, const std::string& pTexto) noexcept {
  EscreveLog(pObj, pTexto, TTipoLog::Debug);
}

void TLogArquivo::Info(const TObjectName& pObj, const std::string& pTexto) noexcept {
  EscreveLog(pObj, pTexto, TTipoLog::Info);
}

void TLogArquivo::Alerta(const TObjectName& pObj, const std::string& pTexto) noexcept {
  EscreveLog(pObj, pTexto, TTipoLog::Alerta);
}

void TLogArquivo::Erro(const TObjectName& pObj, const std::string& pTexto) noexcept {
  EscreveLog(pObj, pTexto, TTipoLog::Erro);
}

void TLogArquivo::AlertaExcecao(const TObjectName& pObj, const std::exception& E) noexcept {
  try {
    EscreveLog(pObj, std::string("Exceção ") + ExceptionClassName(E) + ": " + E.what(),
               TTipoLog::Alerta);
  } catch (...) {
  }
}

void TLogArquivo::ErroExcecao(const TObjectName& pObj, const std::exception& E) noexcept {
  try {
    EscreveLog(pObj, std::string("Exceção ") + ExceptionClassName(E) + ": " + E.what(),
               TTipoLog::Erro);
  } catch (...) {
  }
}

void TLogArquivo::EscreveLog(const TObjectName& pObj, const std::string& pTexto,
                             TTipoLog pTipo) noexcept {
  if (!vLogAtivo.load()) return;
  try {
    const TDateTime vMomento = Now();
    // The file is the one of the moment the entry was made, so a line never
    // lands in a day other than the one it shows.
    Enfileira({NomeLogDoDia(DateOf(vMomento)), MontaLinha(pObj, pTexto, pTipo, vMomento)});
  } catch (...) {
    // Logging never reaches the caller.
  }
}

std::string TLogArquivo::MontaLinha(const TObjectName& pObj, const std::string& pTexto,
                                    TTipoLog pTipo, TDateTime pMomento) const {
  std::string vLinha;
  vLinha.reserve(64 + pTexto.size());
  vLinha.append(FormataMomento(pMomento)).append(" ").append(VersaoPrograma()).append(" ");
  vLinha.append(ThreadAtual()).append(" ").append(PalavraNivel(pTipo)).append(" : [");
  vLinha.append(ColunaOrigem(pObj)).append("] ").append(pTexto);
  vLinha = Utf8ToCp1252Lenient(vLinha);
  return vLinha.append("\r\n");
}

void TLogArquivo::Enfileira(TEntrada pEntrada) {
  bool vEstavaVazia;
  {
    const std::lock_guard vGuarda(vTravaFila);
    vEstavaVazia = vFila.empty();
    vFila.push_back(std::move(pEntrada));
    ++vEnfileiradas;
  }
  // The writer only sleeps on an empty queue; waking it for every entry would
  // cost a system call per line.
  if (vEstavaVazia) vTemTrabalho.notify_one();
}

void TLogArquivo::Flush() {
  std::unique_lock vGuarda(vTravaFila);
  const std::uint64_t vAlvo = vEnfileiradas;
  vGravou.wait(vGuarda, [&] { return vGravadas >= vAlvo; });
}

void TLogArquivo::Escritor() {
  std::vector<TEntrada> vLote;
  std::unique_lock vGuarda(vTravaFila);
  for (;;) {
    vTemTrabalho.wait(vGuarda, [&] { return !vFila.empty() || vEncerrando; });
    if (vFila.empty()) return;  // closing, and everything is written
    if (!vEncerrando) {
      // A busy caller logs a line every few microseconds: gathering them for a moment turns a
      // wake-up and a file append per line into one per burst.
      vGuarda.unlock();
      std::this_thread::sleep_for(IntervaloColeta);
      vGuarda.lock();
    }
    vLote.clear();
    vLote.swap(vFila);
    vGuarda.unlock();
    GravaLote(vLote);
    AplicaRetencao(vLote.back().Arquivo);
    vGuarda.lock();
    vGravadas += vLote.size();
    vGravou.notify_all();
  }
}

void TLogArquivo::GravaLote(const std::vector<TEntrada>& pLote) {
  // One open per run of entries for the same file (a burst can span midnight).
  std::size_t vInicio = 0;
  while (vInicio < pLote.size()) {
    std::string vBytes;
    std::size_t vFim = vInicio;
    while (vFim < pLote.size() && pLote[vFim].Arquivo == pLote[vInicio].Arquivo) {
      vBytes += pLote[vFim].Linha;
      ++vFim;
    }
    AnexaAoArquivo(pLote[vInicio].Arquivo, vBytes);
    vInicio = vFim;
  }
}

TLogArquivo& LogArquivo() {
  static TLogArquivo vInstancia("");
  return vInstancia;
}

// A new day's file (or a new setting) is the moment to look for old files, so the folder is read
// once a day and never by the threads that log.
void TLogArquivo::AplicaRetencao(const std::string& pArquivoAtual) {
  const int vDias = vDiasRetencao.load();
  if (vDias <= 0 || (pArquivoAtual == vArquivoDaLimpeza && vDias == vDiasDaLimpeza)) return;
  vArquivoDaLimpeza = pArquivoAtual;
  vDiasDaLimpeza = vDias;
  const std::vector<std::string> vApagados =
      ApagaLogsAntigos(vDiretorioLog, vPrefixoLog, vDias, Date());
  if (!vApagados.empty()) {
    Info(this, std::to_string(vApagados.size()) + " arquivo(s) de log com mais de " +
                   std::to_string(vDias) + " dias excluído(s).");
  }
}

}  // namespace quenarde
