#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/TempDatabase.h"
#include "support/TempDir.h"

namespace quenarde::test {

// One script entry: name, type code, value.
struct TEntrada {
  std::string Nome;
  std::string Tipo;
  std::string Valor;
};

// A temporary installation folder for a store database: caminho.ini (path in
// clear, user and password enciphered), FILA/ and log/ beside it. While it
// exists the program's folder (ExeDir) points at it.
class TInstalacao {
 public:
  explicit TInstalacao(const TTempDatabase& pBanco);
  ~TInstalacao();
  TInstalacao(const TInstalacao&) = delete;
  TInstalacao& operator=(const TInstalacao&) = delete;

  const std::string& Pasta() const { return vPasta.Path(); }  // without trailing '/'
  std::string ArquivoFila(int pId) const;

  // Queues one row (status 0) of the pair with a script made of the statement
  // and the entries; returns its ID.
  int Enfileira(const std::string& pFilial, const std::string& pMaquina, const std::string& pTabela,
                const std::string& pSQL, const std::vector<TEntrada>& pEntradas = {});
  // Writes a script file as given (any bytes).
  void GravaScript(int pId, const std::string& pConteudo) const;

 private:
  const TTempDatabase& vBanco;
  TTempDir vPasta;
};

// Text of a script file: a JSON array of {"nome","tipo","valor"}.
std::string MontaScript(const std::string& pSQL, const std::vector<TEntrada>& pEntradas);

}  // namespace quenarde::test
