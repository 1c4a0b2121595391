#include <quenarde/infra/Util.LogArquivo.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include <quenarde/infra/RetencaoLog.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>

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

// Another process holding the file's lock (any account that can open the log) never stalls the
// writer for longer than this: the burst is then appended without the lock. O_APPEND keeps each
// write whole at the end of the file; only the lines of a writer that never gives the lock back
// may then meet ours.
constexpr std::chrono::milliseconds EsperaMaximaTrava{200};
constexpr std::chrono::milliseconds PausaTrava{5};

// Log lines hold paths, users and rows' values: readable by the service's group, never by others
// (given at creation: a umask can only narrow them).
constexpr mode_t ModoArquivoLog = 0640;
constexpr mode_t ModoPastaLog = 0750;

// Bytes written; stops at the first failure (full disk, file size limit), errno telling why.
std::size_t GravaTudo(int pArquivo, const std::string& pBytes) {
  std::size_t vFeito = 0;
  errno = 0;
  while (vFeito < pBytes.size()) {
    const ssize_t n = ::write(pArquivo, pBytes.data() + vFeito, pBytes.size() - vFeito);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) break;
    vFeito += static_cast<std::size_t>(n);
  }
  return vFeito;
}

void TravaPorUmMomento(int pArquivo) {
  const auto vLimite = std::chrono::steady_clock::now() + EsperaMaximaTrava;
  while (::flock(pArquivo, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    if (std::chrono::steady_clock::now() >= vLimite) return;
    std::this_thread::sleep_for(PausaTrava);
  }
}

// A file made by another account (root running the program by hand) gets the folder's owner and
// group, so the service that owns the folder goes on writing it for the rest of the day.
void DaODonoDaPasta(int pArquivo, const std::string& pCaminho) {
  struct stat vPasta {};
  struct stat vProprio {};
  const std::size_t vBarra = pCaminho.find_last_of('/');
  const std::string vNomePasta = vBarra == std::string::npos ? "." : pCaminho.substr(0, vBarra + 1);
  if (::stat(vNomePasta.c_str(), &vPasta) != 0 || ::fstat(pArquivo, &vProprio) != 0) return;
  if ((vPasta.st_uid != vProprio.st_uid || vPasta.st_gid != vProprio.st_gid) &&
      ::fchown(pArquivo, vPasta.st_uid, vPasta.st_gid) != 0) {
    // Best effort: a file left with its creator's owner is still written by its creator.
  }
}

// O_NOFOLLOW: a link planted in the folder does not redirect the service's writes;
// O_NONBLOCK: a FIFO in the file's place fails instead of blocking.
int AbreLog(const std::string& pArquivo) {
  constexpr int Modos = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  for (int vTentativa = 0; vTentativa < 3; ++vTentativa) {
    const int vNovo = ::open(pArquivo.c_str(), Modos | O_CREAT | O_EXCL, ModoArquivoLog);
    if (vNovo >= 0) {
      DaODonoDaPasta(vNovo, pArquivo);
      return vNovo;
    }
    if (errno != EEXIST) return -1;
    const int vExistente = ::open(pArquivo.c_str(), Modos);
    if (vExistente >= 0 || errno != ENOENT) return vExistente;
  }
  return -1;
}

struct TAnexado {
  std::size_t Feito = 0;  // bytes written
  int Erro = 0;           // errno of the failure that stopped it, or 0
};

// Appends one burst to one file.
TAnexado AnexaAoArquivo(const std::string& pArquivo, const std::string& pBytes) {
  TAnexado vResultado;
  const int vArquivo = AbreLog(pArquivo);
  if (vArquivo < 0) {
    vResultado.Erro = errno;
    return vResultado;
  }
  TravaPorUmMomento(vArquivo);
  vResultado.Feito = GravaTudo(vArquivo, pBytes);
  if (vResultado.Feito < pBytes.size()) vResultado.Erro = errno != 0 ? errno : ENOSPC;
  ::close(vArquivo);  // also releases the lock
  return vResultado;
}

// The folder and its missing parents, each made with ModoPastaLog.
void CriaPastaLog(const std::string& pPasta) {
  std::string vCaminho = pPasta;
  while (vCaminho.size() > 1 && vCaminho.back() == '/') vCaminho.pop_back();
  struct stat vInfo {};
  if (vCaminho.empty() || ::stat(vCaminho.c_str(), &vInfo) == 0) return;
  const std::size_t vBarra = vCaminho.find_last_of('/');
  if (vBarra != std::string::npos && vBarra > 0) CriaPastaLog(vCaminho.substr(0, vBarra));
  ::mkdir(vCaminho.c_str(), ModoPastaLog);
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
  CriaPastaLog(vDiretorioLog);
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
  if (vPerdidas > 0) InformaPerdidas("não foi retomada até o fim do log");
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
    if (pTipo == TTipoLog::Alerta || pTipo == TTipoLog::Erro) {
      const std::lock_guard vGuarda(vTravaEspelho);
      if (vEspelho) vEspelho(pTipo, pObj.Tem() ? pObj.Nome() : "*", pTexto);
    }
  } catch (...) {
    // Logging never reaches the caller.
  }
}

void TLogArquivo::DefineEspelho(TEspelho pEspelho) {
  const std::lock_guard vGuarda(vTravaEspelho);
  vEspelho = std::move(pEspelho);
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
    const TAnexado vAnexado = AnexaAoArquivo(pLote[vInicio].Arquivo, vBytes);
    // Every line not written whole is lost.
    std::size_t vFimDaLinha = 0;
    std::uint64_t vPerdidasAgora = 0;
    for (std::size_t i = vInicio; i < vFim; ++i) {
      vFimDaLinha += pLote[i].Linha.size();
      if (vFimDaLinha > vAnexado.Feito) ++vPerdidasAgora;
    }
    if (vPerdidasAgora > 0) {
      // Said at once: a process may end without running any destructor (_exit, a signal).
      if (vPerdidas == 0) InformaFalha(pLote[vInicio].Arquivo, vAnexado.Erro);
      vPerdidas += vPerdidasAgora;
    } else if (vPerdidas > 0) {
      InformaPerdidas("foi retomada em " + pLote[vInicio].Arquivo);
    }
    vInicio = vFim;
  }
}

void TLogArquivo::InformaFalha(const std::string& pArquivo, int pErro) noexcept {
  try {
    std::cerr << vPrefixoLog << ": não foi possível gravar o log " << pArquivo << " ("
              << std::strerror(pErro)
              << "); as linhas de log se perdem até a gravação voltar (veja o dono, o modo e o "
                 "espaço da pasta log/)"
              << std::endl;
  } catch (...) {
  }
}

void TLogArquivo::InformaPerdidas(const std::string& pSituacao) noexcept {
  try {
    std::cerr << vPrefixoLog << ": " << vPerdidas
              << " linha(s) de log perdida(s) (disco cheio, arquivo inacessível ou outra falha de "
                 "gravação); a gravação "
              << pSituacao << std::endl;
  } catch (...) {
  }
  vPerdidas = 0;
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
