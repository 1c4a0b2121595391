// filial: the branches of the database that TConexao finds (Caminho.ini,
// Caminho.dir, the registry, Morvane.ini), for the operator. "mostrar" masks
// the branch's secrets (passwords, tokens, keys) unless --mostrar-segredos.
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/admin/ConexaoAdmin.h>
#include <quenarde/db/Connection.h>
#include <quenarde/domain/filiais/UFilialBO.h>
#include <quenarde/domain/referencia/URegimeEspecialDao.h>
#include <quenarde/persistence/Util.Conexao.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Reflection.h>
#include <quenarde/platform/Text.h>

namespace quenarde::admin {

namespace {

// The flag is taken out wherever it stands among the words, so "mostrar 01 --mostrar-segredos" and
// "--mostrar-segredos mostrar 01" both leave the words ["mostrar", "01"].
constexpr const char* OpcaoSegredos = "--mostrar-segredos";
// A fixed mask, so the output shows that a secret is set but not its length; an empty secret is
// never masked and still prints as empty.
constexpr const char* Mascara = "********";

struct TArgsFilial {
  std::string Acao;
  std::string Codigo;
  bool MostraSegredos = false;
};

// listar | mostrar CODIGO [--mostrar-segredos] | validar CODIGO (the words left once --dir is
// taken out).
bool LeArgsFilial(const std::vector<std::string>& pTodos, TArgsFilial& pLidos) {
  std::vector<std::string> vArgs;
  for (const std::string& vArg : pTodos) {
    if (vArg == OpcaoSegredos) {
      pLidos.MostraSegredos = true;
    } else {
      vArgs.push_back(vArg);
    }
  }
  // A bare "filial", or one holding only the flag, is a usage error.
  if (vArgs.empty()) return false;
  pLidos.Acao = vArgs[0];
  // listar takes no code: "listar 01" fails.
  if (pLidos.Acao == "listar") return vArgs.size() == 1;
  if (pLidos.Acao != "mostrar" && pLidos.Acao != "validar") return false;
  // The flag is refused with validar and listar rather than silently ignored.
  if (pLidos.MostraSegredos && pLidos.Acao != "mostrar") return false;
  // Exactly one code: "mostrar" alone or with two codes is a usage error.
  if (vArgs.size() != 2) return false;
  pLidos.Codigo = vArgs[1];
  return true;
}

int Listar() {
  const auto vFiliais = TFilialBO::getInstancia().RetornaListaFiliais("", "");
  // When RetornaListaFiliais gives nothing this still exits 0; a list with no rows would print
  // only the header.
  if (!vFiliais) {
    std::cout << "Nenhuma filial cadastrada.\n";
    return 0;
  }
  // Tab-separated with a header row, so the listing can be cut into columns.
  std::cout << "CODEMPRESA\tNOMEEMPRESA\tCGC\tESTADO\tREGIMETRIBUTARIO\n";
  for (int i = 0; i < vFiliais->Count(); ++i) {
    const TFiliais& vFilial = *vFiliais->FRetorna(i);
    std::cout << vFilial.Codempresa() << "\t" << vFilial.Nomeempresa() << "\t" << vFilial.Cgc()
              << "\t" << vFilial.Estado() << "\t" << vFilial.Regimetributario() << "\n";
  }
  return 0;
}

// Shared by mostrar and validar: the warning goes to stderr, and each caller turns the null into
// exit 1.
std::unique_ptr<TFiliais> FilialOuAviso(const std::string& pCodigo) {
  auto vFilial = TFilialBO::getInstancia().RetornaFilial(pCodigo);
  if (!vFilial) std::cerr << "Filial \"" << pCodigo << "\" não encontrada.\n";
  return vFilial;
}

// A date 0 is unset: shown empty rather than as 30/12/1899.
std::string TextoDaPropriedade(const TFiliais& pFilial, const TPropInfo& pProp) {
  // Cidade and UF hold objects, not text: they are shown by one field of the object, empty when
  // unset, before the generic GetPropValue path is tried.
  if (pProp.Name == "Cidade") return pFilial.Cidade() ? pFilial.Cidade()->Cidade() : "";
  if (pProp.Name == "UF") return pFilial.UF() ? pFilial.UF()->Estado() : "";
  const Variant vValor = GetPropValue(pFilial, pProp);
  if (pProp.IsDateTime()) {
    return vValor.AsDouble() == 0 ? "" : DateToStr(vValor.AsDateTime());
  }
  return vValor.AsString();
}

// Passwords, tokens and keys of the branch's integrations (SenhaISSDigital, Token_AutoCenter,
// SenhaSmartTEF, ChaveSmartTEF, ...).
bool Secreta(const TPropInfo& pProp) {
  // A substring match on the lower-cased name, so "SenhaSmartTEF" matches "senha", and any other
  // property whose name merely contains one of these parts is masked too.
  const std::string vNome = LowerCase(pProp.Name);
  for (const char* vParte : {"senha", "token", "chave", "password", "secret"}) {
    if (vNome.find(vParte) != std::string::npos) return true;
  }
  return false;
}

int Mostrar(const TArgsFilial& pArgs) {
  const auto vFilial = FilialOuAviso(pArgs.Codigo);
  if (!vFilial) return 1;
  for (const TPropInfo& vProp : vFilial->Properties()) {
    std::string vTexto = TextoDaPropriedade(*vFilial, vProp);
    // Masking comes after the text is built and only for a non-empty text.
    if (!vTexto.empty() && !pArgs.MostraSegredos && Secreta(vProp)) vTexto = Mascara;
    std::cout << vProp.Name << ": " << vTexto << "\n";
  }
  return 0;
}

// Reports one check; false adds the reason to stderr.
bool Verifica(bool pValido, const std::string& pItem, const std::string& pMotivo) {
  std::cout << pItem << ": " << (pValido ? "ok" : "falhou") << "\n";
  if (!pValido) std::cerr << pMotivo << "\n";
  return pValido;
}

bool VerificaRegimeEspecial(const std::string& pCodigo) {
  TConnection* vConexao = TConexao::getInstance().getConn();
  // With no connection the branch is taken as having no special regime, which passes.
  const bool vTemRegime = vConexao && TRegimeEspecialDao(*vConexao).FRetornaRegistroTipo(pCodigo);
  if (!vTemRegime) {
    std::cout << "Regime especial: nenhum\n";
    return true;
  }
  const bool vValido = TFilialBO::getInstancia().EmpresaEstaComRegimeEspecialValido(pCodigo);
  return Verifica(vValido, "Regime especial hoje",
                  "O regime especial da filial não tem código ou não está vigente hoje.");
}

int Validar(const std::string& pCodigo) {
  const auto vFilial = FilialOuAviso(pCodigo);
  if (!vFilial) return 1;
  const TFilialBO& vBO = TFilialBO::getInstancia();
  // Checks are combined with &= rather than &&, so every check runs and prints even after one
  // fails.
  bool vTudoValido = Verifica(vBO.ValidaCPFCNPJ(vFilial.get()), "CNPJ " + vFilial->Cgc(),
                              "CNPJ \"" + vFilial->Cgc() + "\" inválido.");
  vTudoValido &=
      Verifica(vBO.ValidaInscESt(vFilial.get()),
               "Inscrição estadual " + vFilial->Inscest() + " (" + vFilial->Estado() + ")",
               "Inscrição estadual \"" + vFilial->Inscest() + "\" inválida para \"" +
                   vFilial->Estado() + "\".");
  // Only shown; the CRT never changes the exit code.
  std::cout << "CRT do CT-e: " << vBO.RetornaCRTCTe(pCodigo) << "\n";
  vTudoValido &= VerificaRegimeEspecial(pCodigo);
  return vTudoValido ? 0 : 1;
}

int Executa(const TArgsFilial& pArgs) {
  if (pArgs.Acao == "listar") return Listar();
  if (pArgs.Acao == "mostrar") return Mostrar(pArgs);
  // LeArgsFilial lets only listar, mostrar and validar through, so anything reaching here is
  // validar.
  return Validar(pArgs.Codigo);
}

int Filial(const std::vector<std::string>& pArgs) {
  std::vector<std::string> vArgs = pArgs;
  std::string vPasta;
  TArgsFilial vLidos;
  // --dir is separated first so LeArgsFilial sees only the action words.
  if (!SeparaPasta(vArgs, vPasta) || !LeArgsFilial(vArgs, vLidos)) return UsageError("filial");
  return ExecutaComConexao(vPasta, [&] { return Executa(vLidos); });
}

const bool vFilialRegistrado = RegisterCommand(
    {"filial", "filial listar | mostrar CODIGO [--mostrar-segredos] | validar CODIGO [--dir PASTA]",
     &Filial,
     "As filiais do banco que o gerenciador de conexões encontra: listar, mostrar uma (senhas,\n"
     "tokens e chaves mascarados, salvo --mostrar-segredos) ou validar os seus documentos.\n"
     "Saída: 0, 1 quando não encontra ou o banco não abre, 2 com argumentos ruins."});

}  // namespace
}  // namespace quenarde::admin
