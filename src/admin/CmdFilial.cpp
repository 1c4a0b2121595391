// filial: the branches of the database that TConexao finds (Caminho.ini,
// Caminho.dir, the registry, Morvane.ini), for the operator.
#include <iostream>
#include <string>
#include <vector>

#include "admin/Command.h"
#include "admin/ConexaoAdmin.h"
#include "db/Connection.h"
#include "domain/filiais/UFilialBO.h"
#include "domain/referencia/URegimeEspecialDao.h"
#include "persistence/Util.Conexao.h"
#include "platform/Format.h"
#include "platform/Reflection.h"

namespace quenarde::admin {

namespace {

struct TArgsFilial {
  std::string Acao;
  std::string Codigo;
};

// listar | mostrar CODIGO | validar CODIGO (the words left once --dir is taken out).
bool LeArgsFilial(const std::vector<std::string>& pArgs, TArgsFilial& pLidos) {
  if (pArgs.empty()) return false;
  pLidos.Acao = pArgs[0];
  if (pLidos.Acao == "listar") return pArgs.size() == 1;
  if (pLidos.Acao != "mostrar" && pLidos.Acao != "validar") return false;
  if (pArgs.size() != 2) return false;
  pLidos.Codigo = pArgs[1];
  return true;
}

int Listar() {
  const auto vFiliais = TFilialBO::getInstancia().RetornaListaFiliais("", "");
  if (!vFiliais) {
    std::cout << "Nenhuma filial cadastrada.\n";
    return 0;
  }
  std::cout << "CODEMPRESA\tNOMEEMPRESA\tCGC\tESTADO\tREGIMETRIBUTARIO\n";
  for (int i = 0; i < vFiliais->Count(); ++i) {
    const TFiliais& vFilial = *vFiliais->FRetorna(i);
    std::cout << vFilial.Codempresa() << "\t" << vFilial.Nomeempresa() << "\t" << vFilial.Cgc()
              << "\t" << vFilial.Estado() << "\t" << vFilial.Regimetributario() << "\n";
  }
  return 0;
}

std::unique_ptr<TFiliais> FilialOuAviso(const std::string& pCodigo) {
  auto vFilial = TFilialBO::getInstancia().RetornaFilial(pCodigo);
  if (!vFilial) std::cerr << "Filial \"" << pCodigo << "\" não encontrada.\n";
  return vFilial;
}

// A date 0 is unset: shown empty rather than as 30/12/1899.
std::string TextoDaPropriedade(const TFiliais& pFilial, const TPropInfo& pProp) {
  if (pProp.Name == "Cidade") return pFilial.Cidade() ? pFilial.Cidade()->Cidade() : "";
  if (pProp.Name == "UF") return pFilial.UF() ? pFilial.UF()->Estado() : "";
  const Variant vValor = GetPropValue(pFilial, pProp);
  if (pProp.IsDateTime()) {
    return vValor.AsDouble() == 0 ? "" : DateToStr(vValor.AsDateTime());
  }
  return vValor.AsString();
}

int Mostrar(const std::string& pCodigo) {
  const auto vFilial = FilialOuAviso(pCodigo);
  if (!vFilial) return 1;
  for (const TPropInfo& vProp : vFilial->Properties()) {
    std::cout << vProp.Name << ": " << TextoDaPropriedade(*vFilial, vProp) << "\n";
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
  bool vTudoValido = Verifica(vBO.ValidaCPFCNPJ(vFilial.get()), "CNPJ " + vFilial->Cgc(),
                              "CNPJ \"" + vFilial->Cgc() + "\" inválido.");
  vTudoValido &=
      Verifica(vBO.ValidaInscESt(vFilial.get()),
               "Inscrição estadual " + vFilial->Inscest() + " (" + vFilial->Estado() + ")",
               "Inscrição estadual \"" + vFilial->Inscest() + "\" inválida para \"" +
                   vFilial->Estado() + "\".");
  std::cout << "CRT do CT-e: " << vBO.RetornaCRTCTe(pCodigo) << "\n";
  vTudoValido &= VerificaRegimeEspecial(pCodigo);
  return vTudoValido ? 0 : 1;
}

int Executa(const TArgsFilial& pArgs) {
  if (pArgs.Acao == "listar") return Listar();
  if (pArgs.Acao == "mostrar") return Mostrar(pArgs.Codigo);
  return Validar(pArgs.Codigo);
}

int Filial(const std::vector<std::string>& pArgs) {
  std::vector<std::string> vArgs = pArgs;
  std::string vPasta;
  TArgsFilial vLidos;
  if (!SeparaPasta(vArgs, vPasta) || !LeArgsFilial(vArgs, vLidos)) return UsageError("filial");
  return ExecutaComConexao(vPasta, [&] { return Executa(vLidos); });
}

const bool vFilialRegistrado = RegisterCommand(
    {"filial", "filial listar | mostrar CODIGO | validar CODIGO [--dir PASTA]", &Filial});

}  // namespace
}  // namespace quenarde::admin
