// usuario: one user of the database that TConexao finds, for the operator.
// The password is never shown.
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/admin/ConexaoAdmin.h>
#include <quenarde/domain/usuarios/UUsuarioBO.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Reflection.h>

namespace quenarde::admin {

namespace {

// A date 0 is unset: shown empty rather than as 30/12/1899.
std::string TextoDaPropriedade(const TCadusua& pUsuario, const TPropInfo& pProp) {
  const Variant vValor = GetPropValue(pUsuario, pProp);
  if (pProp.IsDateTime()) {
    return vValor.AsDouble() == 0 ? "" : DateTimeToStr(vValor.AsDateTime());
  }
  return vValor.AsString();
}

void MostraNiveis(const std::string& pLogin) {
  const TUsuarioBO& vBO = TUsuarioBO::getInstancia();
  const auto vNiveis = vBO.RetornaNiveisAcesso(pLogin);
  std::cout << "Níveis de acesso:" << (vNiveis->Count() == 0 ? " nenhum" : "") << "\n";
  // The level that counts: managers and master users have full access
  // whatever ACESSOS says.
  for (int i = 0; i < vNiveis->Count(); ++i) {
    const std::string& vForm = vNiveis->Retorna(i).Form;
    std::cout << "  " << vForm << ": " << vBO.RetornaNivelAcesso(pLogin, vForm) << "\n";
  }
}

int Mostrar(const std::string& pLogin) {
  const auto vUsuario = TUsuarioBO::getInstancia().RetornaUsuario(pLogin);
  if (!vUsuario) {
    std::cerr << "Usuário \"" << pLogin << "\" não encontrado.\n";
    return 1;
  }
  for (const TPropInfo& vProp : vUsuario->Properties()) {
    if (vProp.Name == "Senha") continue;
    std::cout << vProp.Name << ": " << TextoDaPropriedade(*vUsuario, vProp) << "\n";
  }
  MostraNiveis(pLogin);
  return 0;
}

int Usuario(const std::vector<std::string>& pArgs) {
  std::vector<std::string> vArgs = pArgs;
  std::string vPasta;
  if (!SeparaPasta(vArgs, vPasta) || vArgs.size() != 2 || vArgs[0] != "mostrar") {
    return UsageError("usuario");
  }
  return ExecutaComConexao(vPasta, [&] { return Mostrar(vArgs[1]); });
}

const bool vUsuarioRegistrado = RegisterCommand(
    {"usuario", "usuario mostrar LOGIN [--dir PASTA]", &Usuario,
     "As configurações de um usuário e o seu nível de acesso por formulário; nunca a senha.\n"
     "Saída: 0, 1 quando não existe, 2 com argumentos ruins."});

}  // namespace
}  // namespace quenarde::admin
