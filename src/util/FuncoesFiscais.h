#pragma once

#include <string>
#include <vector>

// Fiscal and retail rules shared by the two TFuncoes classes, which must
// answer alike where both offer a routine. Internal to the util layer; no
// state, safe on any thread.
namespace quenarde::FuncoesFiscais {

// One row of the GS1 prefix allocation list (three-digit prefixes).
struct TRangePrefixGTIN {
  int fxPrefixIni;
  int fxPrefixFim;
  int indEsp;  // 1: restricted circulation, coupons, ISSN/ISBN, refunds, Global Office, EPC
  const char* fxPaisNome;
};

const std::vector<TRangePrefixGTIN>& TabelaPrefixosGTIN();

// GS1 modulo-10 check digit of a GTIN-8/12/13/14 given with its digit.
bool ValidaCodigoEAN(const std::string& pCodigo);
// Begins (after trimming) with a Brazilian prefix, 789 or 790.
bool ValidaPrefixoEANNacional(const std::string& pCodigo);
// The code's GS1 prefix is allocated (see TabelaPrefixosGTIN).
bool ValidaPrefixoGS1(const std::string& pCodigo);

// Bijective base 26 ("A".."Z", "AA", ...); empty for numbers below 1.
std::string Base26(long long pNumero);
// pNumero in base 36, zero-filled to pQuantidadeCasas characters;
// Exception "Limite excedido." when it does not fit (or is negative).
std::string Base36(long long pNumero, int pQuantidadeCasas);

// The 27 IBGE state codes and abbreviations, in IBGE order.
struct TUF {
  const char* Codigo;
  const char* Sigla;
  const char* Nome;
};
const std::vector<TUF>& TabelaUF();

}  // namespace quenarde::FuncoesFiscais
