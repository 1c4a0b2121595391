#pragma once

#include <memory>
#include <string>

#include <quenarde/domain/aberturacaixa/UAberturacaixa.h>
#include <quenarde/domain/aberturacaixa/UColAberturacaixa.h>
#include <quenarde/platform/DateTime.h>

namespace quenarde {

class TConnection;
class TQuery;

// Reads and writes ABERTURACAIXA on a borrowed connection (no transaction of
// its own). Dates travel as dates only. An opening is open while its closing
// time (HORA_FH) or date (DT_FECHA) is NULL, as each query says.
//
// Writes raise "Ocorreu um erro ao tentar inserir os dados da
// TAberturacaixaDao.\rMotivo: ..." (atualizar, apagar). Readers that say
// nothing else let database errors through.
class TAberturacaixaDao {
 public:
  explicit TAberturacaixaDao(TConnection& pConexao) : vConexao(pConexao) {}

  // Every opening; nullptr when there is none.
  std::unique_ptr<TColAberturacaixa> FRetornaColecao() const;
  // The opening of the operator on that date and kind; with pAberturaecf 1
  // only an open one; pIDCheckout > 0 narrows to that checkout. pcodTurno is
  // not used. nullptr when none.
  std::unique_ptr<TAberturacaixa> FRetorna(const std::string& pUsuario,
                                           const std::string& pcodTurno, TDateTime pDt_abertura,
                                           int pAberturaecf, int pIDCheckout) const;
  // Same question with the shift; the ID is left at 0.
  std::unique_ptr<TAberturacaixa> RetornaValoresFechamento(const std::string& pUsuario,
                                                           const std::string& pcodTurno,
                                                           TDateTime pDt_abertura, int pAberturaecf,
                                                           int pIDCaixa) const;
  // Writes the opening (not its closing) and stores the ID the database gives
  // back in pAberturacaixa; an ID of 0 is a failure.
  bool FInsere(TAberturacaixa& pAberturacaixa) const;
  // Writes the closing and the other values of the opening found by
  // (USUARIO, DT_ABERTURA, HORA_AB, ABERTURAECF). An unset closing date is
  // written as NULL.
  bool FUpdate(const TAberturacaixa& pAberturacaixa) const;
  bool FDeleta(const std::string& pUsuario, TDateTime pDt_abertura, const std::string& pHora_ab,
               int pAberturaEcf) const;
  bool FInsereColecao(TColAberturacaixa& pAberturacaixa) const;
  bool FUpdateColecao(const TColAberturacaixa& pAberturacaixa) const;

  // The operator has an open register (no closing time); pDt_Abertura 0 means
  // any date, pIDCheckout > 0 narrows to that checkout. A failure reading the
  // count becomes "Ocorreu um erro ao tentar consulta os dados da
  // TAberturacaixaDao.\rMotivo: ...".
  bool RetornaCaixaAberto(const std::string& pCodEmpresa, const std::string& pUsuario,
                          int pAberturaEcf, TDateTime pDt_Abertura, int pIDCheckout) const;
  // The operator has an opening (open or closed) of that shift on that date.
  bool RetornaCaixaAbertoTurno(const std::string& pCodEmpresa, const std::string& pCodTurno,
                               const std::string& pUsuario, TDateTime pDt_Abertura,
                               int pAberturaEcf, int pIDCheckout) const;
  // A register is open on the checkout (closing time NULL or empty), whoever
  // the operator. Errors come back with "\r" + their class name appended.
  bool RetornaCaixaAbertoPorCheckout(int pCodCheck) const;
  // Fiscal-printer openings (ABERTURAECF 1) with their closings joined, by
  // opening date; pCondicao is a WHERE fragment of the caller's (without
  // WHERE). IDs are left at 0. nullptr when none.
  std::unique_ptr<TColAberturacaixa> RetornaColecaoCaixasAbertos(
      const std::string& pCondicao) const;
  // No opening of the operator at the branch is later than the date and
  // time given (times compare as hh:mm:ss text).
  bool verificaUltimaAberturaOperador(const std::string& pUsuario, const std::string& pCodEmpresa,
                                      const std::string& pHoraAbertura,
                                      TDateTime pDataAbertura) const;
  // An opening with the same operator, date and time exists.
  bool ValidaAbertura(const TAberturacaixa& pAberturacaixa) const;
  // Shift of the operator's open register on that date; "" when none. Any
  // failure becomes the "consulta" message.
  std::string RetornaTurnoCaixaAberto(const std::string& pCodEmpresa, const std::string& pUsuario,
                                      int pAberturaEcf, TDateTime pDt_Abertura) const;
  // The operator's opening of the shift at the branch with the highest ID;
  // nullptr when none. Any failure becomes the "consulta" message.
  std::unique_ptr<TAberturacaixa> RetornaUltimoCaixaPorUsarioTurno(
      const std::string& pCodEmpresa, const std::string& pCodTurno,
      const std::string& pUsuario) const;

 private:
  TConnection& vConexao;
};

}  // namespace quenarde
