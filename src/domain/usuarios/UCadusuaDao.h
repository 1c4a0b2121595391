#pragma once

#include <memory>
#include <string>
#include <vector>

#include <quenarde/domain/usuarios/UCadusua.h>
#include <quenarde/domain/usuarios/UColCadusua.h>
#include <quenarde/domain/usuarios/UColNivelAcesso.h>

namespace quenarde {

class TConnection;
class TQuery;

// Reads and writes CADUSUA (and reads ACESSOS) on a borrowed connection (no
// transaction of its own). Columns added to CADUSUA over time are read only
// when the result has them; a user read keeps the defaults of the missing
// ones.
//
// Column names handed over as text (pCampo, pCampoOrdernacao) go into the
// statement: they must be plain column names (an order may add ASC/DESC and
// list several, comma separated); anything else raises EArgumentException
// "Nome de coluna inválido: ..." before the database is asked.
//
// Writes raise "Ocorreu um erro ao tentar inserir os dados da
// TCadusuaDao.\rMotivo: ..." (atualizar, apagar); readers let database
// errors through unless said otherwise. The password travels as it is.
class TCadusuaDao {
 public:
  explicit TCadusuaDao(TConnection& pConexao) : vConexao(pConexao) {}

  // Every user (pAtivos: only ATIVO 'S') ordered by pCampoOrdernacao
  // (USUARIO when empty); the user ADMIN is left out unless pAdmin. nullptr
  // when the query gives no row.
  std::unique_ptr<TColCadusua> FRetornaColecao(const std::string& pCampoOrdernacao, bool pAdmin,
                                               bool pAtivos) const;
  // nullptr when there is no such user. USUARIO comes back without blanks.
  std::unique_ptr<TCadusua> FRetorna(const std::string& pUsuario) const;
  bool FInsere(const TCadusua& pCadusua) const;
  bool FUpdate(const TCadusua& pCadusua) const;
  bool FDeleta(const std::string& pUsuario) const;
  bool FInsereColecao(const TColCadusua& pCadusua) const;
  bool FUpdateColecao(const TColCadusua& pCadusua) const;

  // Grant and withdraw the client-list permission; failures use the
  // "apagar" wording.
  bool concedePermissaoListaClientes(const std::string& pUsuario) const;
  bool retiraPermissaoListaClientes(const std::string& pUsuario) const;
  // True for everybody while nobody holds the permission; otherwise only for
  // users whose value is not zero (false for an unknown user).
  bool retornaPermissaoListaCliente(const std::string& pUsuario) const;

  // Every active user with USUARIO and the property named pCampo read from
  // the column pCampo; an empty collection when none.
  std::unique_ptr<TColCadusua> RetornaUsuariosPermissao(const std::string& pCampo) const;
  // The user's pCampo as a boolean (numbers: not zero; texts True/False);
  // false for an unknown user; EConvertError for any other value.
  bool VerificaPermissao(const std::string& pUsuario, const std::string& pCampo) const;
  // Writes each user's property pCampo (booleans as 1/0, numbers as their
  // absolute value) into the column pCampo. Rows written before a failure
  // stay written.
  bool GravaPermissaoUsuarios(const std::string& pCampo, const TColCadusua& pColUsuario) const;
  // Active users of the branch or of no branch, in result order.
  std::vector<std::string> retornaColecaoNomes(const std::string& pCodEmpresa) const;
  // 0..3: 3 for ADMIN and MESTRE (without a query), for a manager (GERENTE
  // S) and for ALFA 86473; otherwise the ACESSOS level of the option (0 when
  // none, for an unknown or inactive user and for empty arguments). Errors
  // become "Houve um erro ao consultar o usuário.\r" + message + "\r" + class.
  int RetornaNivelAcesso(const std::string& pUsuario, const std::string& pOpcaoMenu) const;
  // The user's rows of ACESSOS by option name, each level as
  // NivelAcessoDoTexto reads it; an empty list when there is none.
  std::unique_ptr<TColNivelAcesso> RetornaNiveisAcesso(const std::string& pUsuario) const;
  // The user's TPLANCBANCARIO; "" for an empty or unknown user. Errors as
  // RetornaNivelAcesso.
  std::string RetornaCodTipoLan(const std::string& pUsuario) const;

 private:
  TConnection& vConexao;
};

}  // namespace quenarde
