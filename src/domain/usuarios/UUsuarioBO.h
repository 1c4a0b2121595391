#pragma once

#include <memory>
#include <string>

#include <quenarde/domain/usuarios/UCadusua.h>
#include <quenarde/domain/usuarios/UColCadusua.h>
#include <quenarde/domain/usuarios/UColNivelAcesso.h>
#include <quenarde/platform/DateTime.h>

namespace quenarde {

// Business rules of users. One process-wide instance without state; each
// operation makes a TCadusuaDao (or TAberturacaixaDao) on the shared
// connection of TConexao, makes its call and lets it go. Meant for the
// user-interface thread, as the shared connection is.
//
// Failures are raised again, of their own class and with their codes, with the operation's message
// followed by the caught one ("Falha ao buscar dados do usuário \"ANA\".\r...")
// unless said otherwise. Users handed back belong to the caller.
class TUsuarioBO {
 public:
  TUsuarioBO(const TUsuarioBO&) = delete;
  TUsuarioBO& operator=(const TUsuarioBO&) = delete;

  static TUsuarioBO& getInstancia();
  static TUsuarioBO& get() { return getInstancia(); }

  // nullptr when there is no such user.
  std::unique_ptr<TCadusua> RetornaUsuario(const std::string& pUsuario) const;
  // The user's levels per form as ACESSOS holds them (what a login defines
  // in the session); errors as RetornaUsuario.
  std::unique_ptr<TColNivelAcesso> RetornaNiveisAcesso(const std::string& pUsuario) const;
  std::unique_ptr<TColCadusua> RetornaTodos(const std::string& pCampoOrdernacao, bool pAdmin,
                                            bool pAtivos) const;
  std::unique_ptr<TColCadusua> RetornaUsuariosPermissao(const std::string& pCampo) const;
  bool VerificaPermissao(const std::string& pUsuario, const std::string& pCampo) const;
  bool GravaPermissaoUsuarios(const std::string& pCampo, const TColCadusua& pColUsuarios) const;
  bool concedePermissaoListaCliente(const std::string& pUsuario) const;
  bool retiraPermissaoListaCliente(const std::string& pUsuario) const;
  // Errors pass unchanged.
  bool retornaPermissaoListaCliente(const std::string& pUsuario) const;
  // The user's PesqClienteCPFCNPJ; false for an unknown user.
  bool VerificaBloqueioPesquisaCliente(const std::string& pUsuario) const;
  // Errors pass unchanged.
  bool atualizaColecao(const TColCadusua& pColCadUsua) const;
  // 0 when either trimmed argument is empty; errors become their message +
  // "\r" + class name.
  int RetornaNivelAcesso(const std::string& pUsuario, const std::string& pOpcaoMenu) const;
  // Shift of the operator's open register on that date ("" when none).
  // Errors pass unchanged.
  std::string RetornaTurnoUsuario(const std::string& pCodEmpresa, const std::string& pUsuario,
                                  int pAberturaEcf, TDateTime pDt_Abertura) const;
  // The next price table the user may switch to from pPreco, following the
  // cycle 0→1→2→3→4→(5 with pPromo, else 1), 5→1, 99→1 and 8→9→10→11→8;
  // tables 8..11 match the entries 1..4 of Precosaalterar ("/"-separated).
  // pRetornaMenos1 steps the answer back once (8 back to 11). 0 for an
  // unknown user. A start value outside the cycle, or a list no step of the
  // cycle ever matches, gives pPreco back (the user stays where he is).
  // Errors pass unchanged.
  int retornaProximoPrecoPermitido(const std::string& pUsuario, int pPreco, bool pPromo,
                                   bool pRetornaMenos1) const;

 private:
  TUsuarioBO() = default;
};

}  // namespace quenarde
