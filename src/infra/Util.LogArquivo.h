#pragma once

#include <atomic>
#include <concepts>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <quenarde/infra/Tipos.h>
#include <quenarde/platform/DateTime.h>

namespace quenarde {

// The source column of a log line: the class name of the object on whose
// behalf one logs, or none (printed as "*"). Callers pass nullptr, a class
// name ("TThreadFila"), or a pointer to any object with ClassName().
class TObjectName {
 public:
  TObjectName(std::nullptr_t) {}       // NOLINT: implicit on purpose
  TObjectName(const char* pClassName)  // NOLINT
      : vTem(pClassName != nullptr), vNome(pClassName != nullptr ? pClassName : "") {}
  template <class T>
  requires requires(const T& o) {
    { o.ClassName() } -> std::convertible_to<std::string_view>;
  }
  TObjectName(const T* pObj)  // NOLINT
      : vTem(pObj != nullptr), vNome(pObj != nullptr ? std::string(pObj->ClassName()) : "") {}

  bool Tem() const { return vTem; }
  const std::string& Nome() const { return vNome; }

 private:
  bool vTem = false;
  std::string vNome;
};

// Daily log file "<ExeDir>log/Log<prefix><yyyymmdd>.txt", Windows-1252, CRLF.
//
// Line: "<yyyy-mm-dd hh:nn:ss> <VersaoPrograma> <thread> <LEVEL > : [<source>] <text>",
// where the date and the thread (the caller's OS thread id, hex, 8 digits) are
// taken when the entry is queued.
//
// Writing: the level operations only queue the entry and never block on the
// disk, never raise. One background writer drains the queue in order, opening
// the file per burst, appending under an exclusive advisory lock (flock) so
// that other processes writing the same file never interleave with it, and
// closing it again. Another process holding that lock delays the writer for a
// moment at most (then it appends without the lock). No queued entry is
// dropped except when the file cannot be opened or written (missing folder,
// full disk, a file of another account): the first loss is reported on stderr
// (the journal, for the service) at once, naming the file and the cause, so it
// shows however the process ends; the lost lines are counted and reported once
// more when writing resumes, or when the writer ends. Lines of one thread keep
// their order. The file is created 0640 and a missing folder 0750 (a umask may
// narrow, never widen them): the lines hold paths, users and rows' values. A
// file created by an account other than the folder's owner (root running the
// program by hand) is given the folder's owner and group.
//
// Thread safety: every operation may be called from any thread. Destruction
// queues "**** Log finalizado ****" and waits until everything queued is
// written.
class TLogArquivo {
 public:
  // Empty prefix: the executable's file name without its extension. Creates
  // the log folder (with parents) when missing; a failure is not reported.
  explicit TLogArquivo(const std::string& pPrefixoLog = "");
  virtual ~TLogArquivo();
  TLogArquivo(const TLogArquivo&) = delete;
  TLogArquivo& operator=(const TLogArquivo&) = delete;

  static const char* ClassName() { return "TLogArquivo"; }

  void Debug(const TObjectName& pObj, const std::string& pTexto) noexcept;
  void Info(const TObjectName& pObj, const std::string& pTexto) noexcept;
  void Alerta(const TObjectName& pObj, const std::string& pTexto) noexcept;
  void Erro(const TObjectName& pObj, const std::string& pTexto) noexcept;
  // Text "Exceção <class name>: <message>".
  void AlertaExcecao(const TObjectName& pObj, const std::exception& E) noexcept;
  void ErroExcecao(const TObjectName& pObj, const std::exception& E) noexcept;

  // Current file path; rebuilt when the process clock's date differs from the
  // date it was built for (also when the clock went back).
  std::string NomeLog();

  bool LogAtivo() const { return vLogAtivo.load(); }
  void LogAtivo(bool pValor) { vLogAtivo.store(pValor); }

  // Blocks until every entry queued before the call has been written (or lost).
  void Flush();

  // Log retention: with N > 0 the writer deletes this writer's files of days more than N days
  // ago (ApagaLogsAntigos), after the first write of each day and after the first write that
  // follows a change of N; 0 (the default) keeps every file.
  void DiasRetencao(int pDias) { vDiasRetencao.store(pDias); }

  // Alerta and Erro entries that are logged (LogAtivo) also go to pEspelho (the service's stderr,
  // which is the journal), on the caller's thread, one call at a time. pEspelho must not log and
  // must not raise. nullptr (the default) turns the mirror off.
  using TEspelho =
      std::function<void(TTipoLog pTipo, const std::string& pFonte, const std::string& pTexto)>;
  void DefineEspelho(TEspelho pEspelho);

 private:
  struct TEntrada {
    std::string Arquivo;
    std::string Linha;  // Windows-1252 bytes with CRLF
  };

  std::string NomeLogDoDia(TDateTime pHoje);
  void EscreveLog(const TObjectName& pObj, const std::string& pTexto, TTipoLog pTipo) noexcept;
  std::string MontaLinha(const TObjectName& pObj, const std::string& pTexto, TTipoLog pTipo,
                         TDateTime pMomento) const;
  void Enfileira(TEntrada pEntrada);
  void Escritor();
  void GravaLote(const std::vector<TEntrada>& pLote);
  // Writer thread only (and the destructor, once the writer has ended).
  void InformaFalha(const std::string& pArquivo, int pErro) noexcept;
  void InformaPerdidas(const std::string& pSituacao) noexcept;
  void AplicaRetencao(const std::string& pArquivoAtual);

  // Guarded by vTravaNome.
  std::mutex vTravaNome;
  std::string vNomeArquivoLog;
  TDateTime vDataLog;
  const std::string vPrefixoLog;
  const std::string vDiretorioLog;
  std::atomic<bool> vLogAtivo{true};
  std::atomic<int> vDiasRetencao{0};
  std::mutex vTravaEspelho;  // guards vEspelho and serialises its calls
  TEspelho vEspelho;
  // Writer thread only: the file and the setting of the last clean-up.
  std::string vArquivoDaLimpeza;
  int vDiasDaLimpeza = 0;
  std::uint64_t vPerdidas = 0;  // lines lost since the last report

  // Queue of the writer, guarded by vTravaFila.
  std::mutex vTravaFila;
  std::condition_variable vTemTrabalho;
  std::condition_variable vGravou;
  std::vector<TEntrada> vFila;
  std::uint64_t vEnfileiradas = 0;
  std::uint64_t vGravadas = 0;
  bool vEncerrando = false;
  std::thread vEscritor;
};

// The process-wide writer, created with an empty prefix on first use
// (thread-safe) and destroyed at program exit, which writes its last line.
// Objects destroyed after it (static objects created before the first call)
// must not log from their destructors.
TLogArquivo& LogArquivo();

// Level word of the line ("DEBUG ", "INFO  ", "ALERTA", "ERRO  "; "ERRO" for
// any other ordinal).
std::string PalavraNivel(TTipoLog pTipo);

}  // namespace quenarde
