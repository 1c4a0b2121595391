#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/Reflection.h"
#include "platform/StringList.h"
#include "util/UValidacoes.h"

namespace quenarde::Util::Funcoes {

// Kind of taxpayer of ValidaCNPJCPF: a person (CPF) or a company (CNPJ).
enum TTipoPessoa { tpFisica = 0, tpJuridica = 1 };

enum TCaractere { ccEspeciais, ccSimbolos, ccAlfa, ccNormais, ccSimbolosPerigosos };
using TCaracteres = std::set<TCaractere>;

// Form of the difference report of ComparaObjetos.
enum TModeloLista { mlLog = 0, mlTratar = 1 };

// Property names split by kind; the caller owns both lists.
struct TPropriedades {
  std::unique_ptr<TStringList> Simples;  // properties that are not objects
  std::unique_ptr<TStringList> Classes;  // object-valued properties
};

// General routines reached through the process-wide instance
// (TFuncoes::get().Round(x, 2)). Texts are UTF-8 and handled by code point;
// positions are 1-based. Unless a routine says otherwise it keeps no state
// and is safe on any thread.
class TFuncoes {
 public:
  // Created on first use, lives until the end of the process.
  static TFuncoes& get();

  TFuncoes(const TFuncoes&) = delete;
  TFuncoes& operator=(const TFuncoes&) = delete;

  // ---- Arredondamento e truncamento ----

  // Cuts the scaled value to 15 significant digits, then rounds ties away
  // from zero; 0 when the intermediate text does not parse back.
  double Round(double pValor, int pDecimais) const;
  // Truncates the 15-digit decimal text; EConvertError when it does not parse back.
  double Trunc(double pValor, int pDecimais) const;
  // 0 when the divisor is 0 or the division overflows; never raises.
  double DivisaoSegura(double pDividendo, double pDivisor) const;

  // ---- Valor por extenso ----

  // Writes pValor in Portuguese words: a bare number (pMoeda false) or an
  // amount in reais (pTipo 0) or US dollars with cents. EArgumentException
  // outside 0 .. 999 999 999 999.99.
  std::string ValorPorExtenso(long double pValor, bool pMoeda, int pTipo) const;

  // ---- Texto: preenchimento e repeticao ----

  std::string PadL(const std::string& pString, int pTamanho) const;
  std::string PadR(const std::string& pString, int pTamanho) const;
  std::string PadC(const std::string& pString, int pTamanho) const;
  std::string StrZero(const std::string& pValor, int pTamanho) const;
  std::string RetornaEspaco(int pTamanho) const;
  std::string CopyRight(const std::string& pString, int pQuantidade) const;

  // ---- Texto: digitos e numeros ----

  std::string SoNumero(const std::string& pValor) const;
  bool isNumero(const std::string& pValor) const;
  std::string RetiraZeroAEsquerda(const std::string& pNumero) const;
  int CharToInt(char32_t pChar) const;
  char32_t IntToChar(int pValor) const;

  // ---- Texto: busca e troca ----

  std::string Troca(const std::string& pString, const std::string& pAnterior,
                    const std::string& pNovo) const;
  int PosLast(const std::string& SubStr, const std::string& S) const;
  std::string RetornarConteudoEntre(const std::string& Frase, const std::string& Inicio,
                                    const std::string& Fim, bool IncluiInicioFim) const;

  // ---- Texto: espacos e linhas ----

  std::string EliminaEspacoDuplo(const std::string& pTexto) const;
  std::string AdicionaQuebraLinha(const std::string& pTexto, int pTamanhoLinha) const;

  // ---- Texto: limpeza de caracteres ----

  std::string TrocaAcento(const std::string& pTexto) const;
  std::string RetiraCaracteres(const std::string& pTexto, const TCaracteres& pCaracteres) const;
  // May replace pChar by its plain letter (ccAlfa without ccNormais).
  bool IsCaractere(char32_t& pChar, const TCaracteres& pCaracteres) const;
  std::string RemoveCaracteresEspeciais(const std::string& pTexto) const;
  std::string ConverteEspecialXMLToStr(const std::string& pTexto) const;

  // ---- Mascaras ----

  std::string MontaMascara(int pTamanho, int pDecimais) const;

  // ---- Datas e horas ----

  // Completes a typed date from today's date; Exception "Data inválida." or
  // "Período inválido.\r\n..." when the result is not a date.
  std::string CompletaData(const std::string& pData, int pAnoBase) const;
  // Completes a typed time from the current time; Exception "Hora inválida.".
  std::string CompletaHora(const std::string& pHora) const;
  std::string retornaDescricaoDiaSemana(int pDia) const;

  // ---- Propriedades publicadas ----
  // Forwarders to the reflection module (platform/Reflection.h), which holds
  // the behaviour and its contracts.

  void PreenchePropriedade(TObject* pObjeto, const std::string& pPropertyName,
                           const Variant& pValue) const {
    SetPropertyValue(pObjeto, pPropertyName, pValue);
  }
  Variant ValorPropriedade(const TObject* pObjeto, const std::string& pPropertyName) const {
    return PropertyValue(pObjeto, pPropertyName);
  }
  // Published properties except object-valued ones; nullptr for none.
  std::unique_ptr<TStringList> RetornaListaPropriedades(const TObject* pObjeto) const {
    return PropertyNames(pObjeto, false);
  }
  TPropriedades RetornaListaPropriedadesDivididas(const TObject* pObjeto) const {
    TPropriedades vResult;
    SplitPropertyNames(pObjeto, vResult.Simples, vResult.Classes);
    return vResult;
  }
  std::unique_ptr<TObject> CopiaObjeto(const TObject* pObj) const { return CopyObject(pObj); }
  void CopiaObjeto(const TObject* pObj1, TObject* pObj2) const { CopyObjectInto(pObj1, pObj2); }
  // Difference report (see ObjectDifferences); nullptr when nothing differs.
  std::unique_ptr<TStringList> ComparaObjetos(const TObject* pObj1, const TObject* pObj2,
                                              TModeloLista pModeloLista) const {
    return ObjectDifferences(pObj1, pObj2, pModeloLista == mlLog);
  }

  // ---- CPF/CNPJ ----

  // Same check as TValidacoes::ValidaCPFCNPJ: tpJuridica checks a CNPJ,
  // tpFisica a CPF. Never raises.
  bool ValidaCNPJCPF(const std::string& pCNPJCPF, TTipoPessoa pTipoPessoa) const noexcept {
    return TValidacoes::ValidaCPFCNPJ(pCNPJCPF, pTipoPessoa == tpJuridica ? "J" : "F");
  }
  // "999.999.999-99" for up to 11 characters, else "99.999.999/9999-99"; checks nothing.
  std::string FormataCNPJCPF(const std::string& pCNPJCPF) const {
    return FormataMascaraCNPJCPF(pCNPJCPF);
  }

  // ---- Outras rotinas ----

 private:
  TFuncoes() = default;
  std::string Replicar(const std::string& pChr, int pQtde) const;

  // ---- Campos ----
};

}  // namespace quenarde::Util::Funcoes
