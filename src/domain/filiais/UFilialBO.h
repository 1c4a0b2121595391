#pragma once

#include <memory>
#include <string>

#include <quenarde/domain/filiais/UColFiliais.h>
#include <quenarde/domain/filiais/UFiliais.h>

namespace quenarde {

class TConnection;

// Business rules of branches. One process-wide instance without state; each
// operation makes a TFiliaisDao on the shared connection of TConexao, makes
// one call and lets it go. Meant for the user-interface thread (as the
// shared connection is).
//
// Failures are raised again, of their own class and with their codes, with the operation's message
// followed by the caught one ("Falha ao buscar dados da Filial \"01\".\r...").
// A process whose TConexao finds no database raises the same way.
class TFilialBO {
 public:
  TFilialBO(const TFilialBO&) = delete;
  TFilialBO& operator=(const TFilialBO&) = delete;

  static TFilialBO& getInstancia();

  // The caller owns what comes back; nullptr when there is none.
  std::unique_ptr<TFiliais> RetornaFilial(const std::string& pCodEmpresa) const;
  std::unique_ptr<TColFiliais> RetornaListaFiliais(const std::string& pCondicao,
                                                   const std::string& pOrdem) const;
  std::string RetornaCgcFilial(const std::string& pCodEmpresa) const;
  std::string retornaRegimeTributario(const std::string& pCodEmpresa) const;
  // Tax-regime code for a transport document: "1" for a simplified-regime
  // branch ("S", blanks ignored), "2" when it also exceeds the gross-revenue
  // sublimit, "3" for anything else and for an unknown branch.
  std::string RetornaCRTCTe(const std::string& pCodEmpresa) const;
  // The branch's CNPJ (kind "J") and state registration (with its Estado).
  bool ValidaCPFCNPJ(const TFiliais* pFilial) const;
  bool ValidaInscESt(const TFiliais* pFilial) const;
  // Every branch code starts with 0 (the one-digit code option); each branch
  // that does not is reported through TMessageUtil::Informacao. True without
  // branches.
  bool ValidaQtdeDigitoFiliais() const;
  bool EmpresaEstaComRegimeEspecialValido(const std::string& pCodEmpresa) const;
  // True whenever no error was raised (false never comes back for a branch).
  bool AtualizaTokenAutoCenter(const TFiliais* pFilial) const;

 private:
  TFilialBO() = default;
  static TConnection& Conexao();
};

}  // namespace quenarde
