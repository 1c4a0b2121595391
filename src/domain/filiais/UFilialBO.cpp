/*
 * Each query method here builds a TFiliaisDao on the shared connection inside a lambda and hands
 * that lambda to Protege with a message naming the operation. The DAO therefore lives only for
 * that one call, and any error raised inside the lambda gets that message, including a null branch
 * argument. RetornaCRTCTe and ValidaQtdeDigitoFiliais reuse those wrappers instead of building a
 * DAO themselves.
 */
#include <quenarde/domain/filiais/UFilialBO.h>

#include <exception>

#include <quenarde/base/UValidacoes.h>
#include <quenarde/base/uMessageUtil.h>
#include <quenarde/domain/DaoComum.h>
#include <quenarde/domain/filiais/UFiliaisDao.h>
#include <quenarde/persistence/Util.Conexao.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

using dao::Protege;

// Turns a null branch into EArgumentException; it is called inside the Protege lambdas so this
// error also gets the operation's message.
const TFiliais& Exige(const TFiliais* pFilial) {
  if (!pFilial) throw EArgumentException("Filial não informada.");
  return *pFilial;
}

std::string MensagemCodigoDeDoisDigitos(const TFiliais& pFilial) {
  return "Foi selecionada a opção de usar código de empresa de 1 dígito mas, no entanto, a "
         "filial \"" +
         QuotedStr(pFilial.Codempresa()) + " " + QuotedStr(pFilial.Nomeempresa()) +
         "\" possui um código de " + " dois dígitos.\r\n" +
         "Não será viável realizar cadastros de produtos novos até que " +
         "este problema esteja sanado.\r\n" + "Favor, entrar em contato com o suporte técnico.";
}

}  // namespace

// A function-local static is built on the first call (thread-safe since C++11) and shared by every
// later caller; copying is deleted and the constructor is private.
TFilialBO& TFilialBO::getInstancia() {
  static TFilialBO vInstancia;
  return vInstancia;
}

TConnection& TFilialBO::Conexao() { return dao::ConexaoCompartilhada(); }

std::unique_ptr<TFiliais> TFilialBO::RetornaFilial(const std::string& pCodEmpresa) const {
  return Protege("Falha ao buscar dados da Filial \"" + pCodEmpresa + "\".\r",
                 [&] { return TFiliaisDao(Conexao()).FRetorna(pCodEmpresa); });
}

std::unique_ptr<TColFiliais> TFilialBO::RetornaListaFiliais(const std::string& pCondicao,
                                                            const std::string& pOrdem) const {
  return Protege("Falha ao buscar lista de filiais.\r",
                 [&] { return TFiliaisDao(Conexao()).FRetornaColecao(pCondicao, pOrdem); });
}

std::string TFilialBO::RetornaCgcFilial(const std::string& pCodEmpresa) const {
  return Protege("Falha ao buscar dados da Filial \"" + pCodEmpresa + "\".\r",
                 [&] { return TFiliaisDao(Conexao()).RetornaCgcFilial(pCodEmpresa); });
}

std::string TFilialBO::retornaRegimeTributario(const std::string& pCodEmpresa) const {
  return Protege("Falha ao buscar dados do regime tributário da Filial \"" + pCodEmpresa + "\".\r",
                 [&] { return TFiliaisDao(Conexao()).retornaRegimeTributario(pCodEmpresa); });
}

std::string TFilialBO::RetornaCRTCTe(const std::string& pCodEmpresa) const {
  const std::unique_ptr<TFiliais> vFilial = RetornaFilial(pCodEmpresa);
  // Regimetributario " S " trims to "S" and goes on to the next test; "N" or an unknown branch
  // gives "3" at once. An error from RetornaFilial carries that method's message.
  if (!vFilial || Trim(vFilial->Regimetributario()) != "S") return "3";
  // Only exactly 1 gives "2"; 0 or any other value gives "1".
  return vFilial->Excesso_Sublimite_Rec_Bruta() == 1 ? "2" : "1";
}

bool TFilialBO::ValidaCPFCNPJ(const TFiliais* pFilial) const {
  return Protege("Falha ao validar CPF/CNPJ da Filial.\r",
                 [&] { return TValidacoes::ValidaCPFCNPJ(Exige(pFilial).Cgc(), "J"); });
}

bool TFilialBO::ValidaInscESt(const TFiliais* pFilial) const {
  return Protege("Falha ao validar inscrição estadual da Filial.\r", [&] {
    const TFiliais& vFilial = Exige(pFilial);
    return TValidacoes::ValidaInscEst(vFilial.Inscest(), vFilial.Estado());
  });
}

bool TFilialBO::ValidaQtdeDigitoFiliais() const {
  // With no condition and no order, the DAO lists every branch by code.
  const std::unique_ptr<TColFiliais> vFiliais = RetornaListaFiliais("", "");
  // Null means there are no branches, and the check passes.
  if (!vFiliais) return true;
  bool vResultado = true;
  for (int i = 0; i < vFiliais->Count(); ++i) {
    const TFiliais& vFilial = *vFiliais->FRetorna(i);
    // rfind from position 0 tests a prefix, so "01" passes and "12" is reported; an empty code is
    // also reported.
    if (vFilial.Codempresa().rfind('0', 0) == 0) continue;
    TMessageUtil::Informacao(MensagemCodigoDeDoisDigitos(vFilial));
    // The loop does not stop at the first failure, so each offending branch gets its own message.
    vResultado = false;
  }
  return vResultado;
}

bool TFilialBO::EmpresaEstaComRegimeEspecialValido(const std::string& pCodEmpresa) const {
  return Protege("Falha ao consultar se a filial tem regime especial.\"\r", [&] {
    return TFiliaisDao(Conexao()).EmpresaEstaComRegimeEspecialValido(pCodEmpresa);
  });
}

bool TFilialBO::AtualizaTokenAutoCenter(const TFiliais* pFilial) const {
  // The DAO's answer is discarded, so a null branch still ends in true.
  Protege("Falha ao atualizar Token da filial ",
          [&] { return TFiliaisDao(Conexao()).UpdateTokenAutoCenter(pFilial); });
  return true;
}

}  // namespace quenarde
