// sessao: defines the session as a login does (branch, branch list, user and
// his levels per form) and shows what it holds. The password is never shown.
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/admin/ConexaoAdmin.h>
#include <quenarde/domain/filiais/UColFiliais.h>
#include <quenarde/domain/filiais/UFiliais.h>
#include <quenarde/domain/sessao/USessao.h>
#include <quenarde/domain/usuarios/UCadusua.h>
#include <quenarde/domain/usuarios/UColNivelAcesso.h>
#include <quenarde/domain/usuarios/UUsuarioBO.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>

namespace quenarde::admin {

namespace {

// Follows the login's order. The branch is set and checked first, then the branch collection is
// loaded and the user is set. Last, the levels are reloaded from TUsuarioBO. It returns false,
// with a message on stderr, for an unknown branch or user.
bool DefineSessao(TSessao& pSessao, const std::string& pLogin, const std::string& pFilial) {
  pSessao.DefineFilialLogada(pFilial);
  if (!pSessao.VerificaFilialLogada()) {
    std::cerr << "Filial \"" << pFilial << "\" não encontrada.\n";
    return false;
  }
  pSessao.DefineColecaoFilial();
  pSessao.DefineUsuarioLogado(pLogin);
  try {
    // Called only for its exception: an unknown login makes Usuario() throw, and nothing is kept
    // from it.
    pSessao.Usuario();
  } catch (const Exception&) {
    std::cerr << "Usuário \"" << pLogin << "\" não encontrado.\n";
    return false;
  }
  const auto vNiveis = TUsuarioBO::getInstancia().RetornaNiveisAcesso(pLogin);
  // Clears earlier levels before filling, so levels from a previous definition of this shared
  // session cannot remain.
  pSessao.limpaAcessos();
  for (int i = 0; i < vNiveis->Count(); ++i) {
    const TNivelAcesso& vNivel = vNiveis->Retorna(i);
    // Each level is stored as the decimal text of its numeric value, keyed by the form.
    pSessao.DefineNivelAcesso(std::to_string(static_cast<int>(vNivel.Nivel)), vNivel.Form);
  }
  return true;
}

// Prints "form=level" pairs as the session reports them through NivelDeAcesso with its second
// argument true.
void MostraNiveis(const TSessao& pSessao) {
  std::cout << "Níveis de acesso:";
  // A user without ACESSOS rows leaves the levels undefined.
  const TColNivelAcesso* vNiveis = nullptr;
  try {
    vNiveis = &pSessao.NiveisAcesso();
  } catch (const Exception&) {
    std::cout << " nenhum\n";
    return;
  }
  for (int i = 0; i < vNiveis->Count(); ++i) {
    const TNivelAcesso& vNivel = vNiveis->Retorna(i);
    std::cout << " " << vNivel.Form << "="
              << static_cast<int>(pSessao.NivelDeAcesso(vNivel.Form, true));
  }
  std::cout << "\n";
}

int Mostra(const std::string& pLogin, const std::string& pFilial) {
  // Works on the process-wide session instance, so DefineSessao changes that shared state.
  TSessao& vSessao = TSessao::getInstancia();
  if (!DefineSessao(vSessao, pLogin, pFilial)) return 1;
  const TFiliais& vFilial = vSessao.Filial();
  std::cout << "Filial: " << vFilial.Codempresa() << " - " << vFilial.Nomeempresa() << "\n";
  // The branch collection pointer may be null, and then 0 is printed.
  std::cout << "Filiais: " << (vSessao.ColFilial() ? vSessao.ColFilial()->Count() : 0) << "\n";
  const TCadusua& vUsuario = vSessao.Usuario();
  std::cout << "Usuário: " << vUsuario.Usuario() << " - " << vUsuario.Nome() << "\n";
  MostraNiveis(vSessao);
  std::cout << "Data de movimento: " << DateToStr(vSessao.DataMov()) << "\n";
  std::cout << "Data do servidor: " << DateTimeToStr(vSessao.DataServidor()) << "\n";
  std::cout << "Computador: " << vSessao.NomeComputador() << "\n";
  std::cout << "Hash da máquina: " << vSessao.HashMaquina() << "\n";
  std::cout << "Serial do disco: " << vSessao.SerialHD() << "\n";
  std::cout << "Serial do terminal: " << vSessao.SerialTerminalPOS() << "\n";
  return 0;
}

int Sessao(const std::vector<std::string>& pArgs) {
  std::vector<std::string> vArgs = pArgs;
  std::string vPasta;
  // --dir may appear anywhere; exactly LOGIN and FILIAL must remain, in that order.
  if (!SeparaPasta(vArgs, vPasta) || vArgs.size() != 2) return UsageError("sessao");
  return ExecutaComConexao(vPasta, [&] { return Mostra(vArgs[0], vArgs[1]); });
}

const bool vSessaoRegistrado = RegisterCommand(
    {"sessao", "sessao LOGIN FILIAL [--dir PASTA]", &Sessao,
     "Define a sessão como um login (filial, usuário, níveis de acesso por formulário, datas,\n"
     "dados da máquina, série do terminal de PreVenda.ini) e mostra o que ela guarda; nunca a\n"
     "senha. Saída: 0, 1 quando o login ou a filial não existem, 2 com argumentos ruins."});

}  // namespace
}  // namespace quenarde::admin
