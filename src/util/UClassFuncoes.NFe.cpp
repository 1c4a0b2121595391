// CST/CFOP e NF-e: as rotinas que leem a sessao (usuario, nivel de acesso e filial logada).
#include <quenarde/util/UClassFuncoes.h>

#include <quenarde/domain/filiais/UFiliais.h>
#include <quenarde/domain/sessao/USessao.h>
#include <quenarde/util/FuncoesFiscais.h>

namespace quenarde::UClassFuncoes {

namespace ff = FuncoesFiscais;

namespace {

// ADMIN, or a level on FCST that lets the user include and alter.
bool PodeVincularCST() {
  const TTpNivelAcesso vNivel = TSessao::getInstancia().NivelDeAcesso("FCST", true);
  return vNivel == TTpNivelAcesso::tnTotal || vNivel == TTpNivelAcesso::tnIncAlt;
}

}  // namespace

bool TFuncoes::AssociaCSTCFOP(TConnection* pConexao, const std::string& pCST,
                              const std::string& pCFOP, const std::string& pCodProd,
                              int pQtdeCFOP) {
  return ff::AssociaCSTCFOP(pConexao, pCST, pCFOP, pCodProd, pQtdeCFOP, PodeVincularCST);
}

bool TFuncoes::ValidaCSTCFOP(TConnection* pConexao, const std::string& pCST,
                             const std::string& pCFOP, const std::string& pCodProd, int pQtdeCFOP) {
  return ff::ValidaCSTCFOP(pConexao, pCST, pCFOP, pCodProd, pQtdeCFOP, PodeVincularCST);
}

bool TFuncoes::EmitirNFe(TConnection& pConexao) {
  if (!ff::ParaNFeComCodEmpresa(pConexao)) return false;
  // The session keeps no per-module switch for NF-e, so a branch with an
  // environment in PARANFE issues it.
  return ff::TipoAmbienteDefinido(pConexao, TSessao::getInstancia().Filial().Codempresa());
}

int TFuncoes::ValidaContingenciaEpec(TConnection& pConexao, const std::string& VfCodEmpresa,
                                     TCaptioned& VpForm) {
  if (!EmitirNFe(pConexao)) return 0;
  return ff::AvisaContingenciaEpec(pConexao, VfCodEmpresa, VpForm);
}

}  // namespace quenarde::UClassFuncoes
