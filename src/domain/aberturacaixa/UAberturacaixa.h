/*
 * Plain value object for one ABERTURACAIXA row, filled by TAberturacaixaDao from the columns of
 * the same names and written back by its insert and update. It holds no logic: each getter returns
 * the stored field and each setter replaces it, and texts come back by const reference, valid only
 * while the object lives. Dates are TDateTime values whose zero Value the DAO treats as unset, and
 * times are kept as text beside them.
 */
#pragma once

#include <string>

#include <quenarde/platform/DateTime.h>

namespace quenarde {

// One row of ABERTURACAIXA: an operator's opening of a cash register
// (checkout) for a shift; the closing date and time are filled when the
// register is closed. A new opening has empty texts and zero numbers and dates.
class TAberturacaixa {
 public:
  // Stays 0 until FInsere stores the ID the database returns; readers that skip the id column also
  // leave it 0.
  int ID() const { return vID; }
  void SetID(int pValor) { vID = pValor; }
  const std::string& Usuario() const { return vUsuario; }
  void SetUsuario(const std::string& pValor) { vUsuario = pValor; }
  TDateTime Dt_abertura() const { return vDt_abertura; }
  void SetDt_abertura(TDateTime pValor) { vDt_abertura = pValor; }
  // Part of the key FUpdate and FDeleta match on, with USUARIO, DT_ABERTURA and ABERTURAECF;
  // FUpdate never rewrites it.
  const std::string& Hora_ab() const { return vHora_ab; }
  void SetHora_ab(const std::string& pValor) { vHora_ab = pValor; }
  // FUpdate writes a zero Value here as NULL.
  TDateTime Dt_fecha() const { return vDt_fecha; }
  void SetDt_fecha(TDateTime pValor) { vDt_fecha = pValor; }
  const std::string& Hora_fh() const { return vHora_fh; }
  void SetHora_fh(const std::string& pValor) { vHora_fh = pValor; }
  double Valorlib() const { return vValorlib; }
  void SetValorlib(double pValor) { vValorlib = pValor; }
  const std::string& Qliberou() const { return vQliberou; }
  void SetQliberou(const std::string& pValor) { vQliberou = pValor; }
  const std::string& Chavereceber() const { return vChavereceber; }
  void SetChavereceber(const std::string& pValor) { vChavereceber = pValor; }
  const std::string& Codempresa() const { return vCodempresa; }
  void SetCodempresa(const std::string& pValor) { vCodempresa = pValor; }
  const std::string& Codturno() const { return vCodturno; }
  void SetCodturno(const std::string& pValor) { vCodturno = pValor; }
  int Idcaixa() const { return vIdcaixa; }
  void SetIdcaixa(int pValor) { vIdcaixa = pValor; }
  // The value 1 marks a fiscal-printer opening: FRetorna then looks only for open ones, and
  // RetornaColecaoCaixasAbertos lists only these.
  int Aberturaecf() const { return vAberturaecf; }
  void SetAberturaecf(int pValor) { vAberturaecf = pValor; }
  int IdFechamentoCaixa() const { return vIdFechamentoCaixa; }
  void SetIdFechamentoCaixa(int pValor) { vIdFechamentoCaixa = pValor; }

 private:
  int vID = 0;
  std::string vUsuario;
  TDateTime vDt_abertura;
  std::string vHora_ab;
  TDateTime vDt_fecha;
  std::string vHora_fh;
  double vValorlib = 0;
  std::string vQliberou;
  std::string vChavereceber;
  std::string vCodempresa;
  std::string vCodturno;
  int vIdcaixa = 0;
  int vAberturaecf = 0;
  int vIdFechamentoCaixa = 0;
};

}  // namespace quenarde
