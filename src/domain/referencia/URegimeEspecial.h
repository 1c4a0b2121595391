/*
 * Holds one REGIMEESPECIAL row as plain fields with getters and setters. TRegimeEspecialDao fills
 * it in Preenche, binds it in Parametros and uses Id as the key for update and delete. Id and Tipo
 * start at 0 and the strings start empty, while the two periods take TDateTime's default value.
 */
#pragma once

#include <string>

#include <quenarde/platform/DateTime.h>

namespace quenarde {

// One row of REGIMEESPECIAL: a special tax regime of a company, valid from
// PeriodoInicial to PeriodoFinal (both days included).
class TRegimeEspecial {
 public:
  int Id() const { return vID; }
  void SetId(int pValue) { vID = pValue; }
  const std::string& CodEmpresa() const { return vCodEmpresa; }
  void SetCodEmpresa(const std::string& pValue) { vCodEmpresa = pValue; }
  const std::string& CodRegimeEspecial() const { return vCodRegimeEspecial; }
  void SetCodRegimeEspecial(const std::string& pValue) { vCodRegimeEspecial = pValue; }
  TDateTime PeriodoInicial() const { return vPeriodoInicial; }
  void SetPeriodoInicial(TDateTime pValue) { vPeriodoInicial = pValue; }
  TDateTime PeriodoFinal() const { return vPeriodoFinal; }
  void SetPeriodoFinal(TDateTime pValue) { vPeriodoFinal = pValue; }
  const std::string& Descricao() const { return vDescricao; }
  void SetDescricao(const std::string& pValue) { vDescricao = pValue; }
  int Tipo() const { return vTipo; }
  void SetTipo(int pValue) { vTipo = pValue; }
  const std::string& EmbasamentoFiscal() const { return vEmbasamentoFiscal; }
  void SetEmbasamentoFiscal(const std::string& pValue) { vEmbasamentoFiscal = pValue; }

 private:
  int vID = 0;
  std::string vCodEmpresa;
  std::string vCodRegimeEspecial;
  std::string vDescricao;
  std::string vEmbasamentoFiscal;
  // FRetornaCodEmpresa and FRetornaRegistroTipo look only at rows whose TIPO is 1.
  int vTipo = 0;
  TDateTime vPeriodoInicial;
  TDateTime vPeriodoFinal;
};

}  // namespace quenarde
