#pragma once

#include <exception>
#include <string>

#include <quenarde/platform/Exceptions.h>

namespace quenarde {

// A fault of the machine, not of the row being worked: the database's disk full or failing, the
// connection lost, the memory exhausted, the queue folder missing or unreadable, a script that
// cannot be read for the system's reasons. It stops the pass with the pair's rows still pending and
// its transaction undone; the pass is tried again later. Tipo() names the kind ("banco",
// "conexao", "memoria", "pasta", "arquivo", "temporario" for the engine's sort space, "espera" for
// a call cut by its bound), which the log uses to report a lasting fault once.
class EFalhaDaMaquina : public Exception {
 public:
  EFalhaDaMaquina(std::string pTipo, const std::string& pMensagem)
      : Exception(pMensagem), vTipo(std::move(pTipo)) {}
  const char* ClassName() const noexcept override { return "EFalhaDaMaquina"; }
  [[noreturn]] void RaiseWithMessage(const std::string& pMensagem) const override {
    throw EFalhaDaMaquina(vTipo, pMensagem);
  }
  const std::string& Tipo() const { return vTipo; }

 private:
  std::string vTipo;
};

// The program is stopping and the call in progress was cancelled for it (CancelDatabaseCalls): the
// pair being worked is undone and its rows stay pending; nothing is failed by a stop.
class EParadaDoPrograma : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EParadaDoPrograma"; }
  [[noreturn]] void RaiseWithMessage(const std::string& pMensagem) const override {
    throw EParadaDoPrograma(pMensagem);
  }
};

// Whether E is a stop's cancel: EParadaDoPrograma, or Firebird's cancel while a stop was asked.
bool CanceladoPelaParada(const std::exception& E);

// The kind of machine fault that E is (see EFalhaDaMaquina), or empty when E is a fault of the row
// (a constraint, a conversion, a script that does not parse, a file that is not a regular file).
std::string TipoDeFalhaDaMaquina(const std::exception& E);

// Raises EFalhaDaMaquina when the queue folder pPasta is missing, not a folder, or cannot be
// read; never creates it (the installation made it: a missing one may be an unmounted share).
void VerificaPastaFila(const std::string& pPasta);

}  // namespace quenarde
