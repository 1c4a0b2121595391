#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quenarde {
class TCaptioned;
class TConnection;
}  // namespace quenarde

// Fiscal and retail rules shared by the two TFuncoes classes, which must
// answer alike where both offer a routine. Internal to the util layer; no
// state. The pure rules are safe on any thread; the ones that take a
// connection use it on the calling thread, and the ones that show messages
// (through TMessageUtil) run on the user-interface thread.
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

// ---- CST/CFOP e NF-e (banco de dados) ----
// The steps that do not depend on who is logged in; the routines of
// UClassFuncoes add what the session tells.

// Inserts (CST, CFOP) through TCst_cfopDao for each non-blank CFOP at the
// positions 1-4, 7-10, 13-16 and 19-22 of pCFOP. False, doing nothing, for a
// null connection or a blank CST or CFOP. A failing insert shows
// "Falha ao vincular CST ao CFOP.\rMotivo: ..." and ends with false; the
// pairs inserted before it stay.
bool InsereCST_CFOP(TConnection* pConexao, const std::string& pCST, const std::string& pCFOP);

// Offers to link the CST to the CFOPs (pQtdeCFOP and pCodProd only shape the
// question). pPodeVincular is asked first and only once: when it answers false
// the user is told where to link them and the result is false.
bool AssociaCSTCFOP(TConnection* pConexao, const std::string& pCST, const std::string& pCFOP,
                    const std::string& pCodProd, int pQtdeCFOP,
                    const std::function<bool()>& pPodeVincular);

// True when CST_CFOP holds the pair; otherwise AssociaCSTCFOP, whose
// pPodeVincular is not called when the pair exists. Database errors of the
// look-up propagate.
bool ValidaCSTCFOP(TConnection* pConexao, const std::string& pCST, const std::string& pCFOP,
                   const std::string& pCodProd, int pQtdeCFOP,
                   const std::function<bool()>& pPodeVincular);

// PARANFE exists and has the column CODEMPRESA (read from the catalogue).
bool ParaNFeComCodEmpresa(TConnection& pConexao);
// The branch's PARANFE row has a TipoAmbiente (not null, not blank).
bool TipoAmbienteDefinido(TConnection& pConexao, const std::string& pCodEmpresa);

// The branch's PARANFE row has both PortalFiscal and VersaoProcDistXml.
bool VerificaInfParaNFe(TConnection& pConexao, const std::string& VfCodEmpresa);

// What ValidaContingenciaEpec does once NF-e issuing is known to be on: 0
// nothing to do, 1 the user asked to open the transmission routine, 2 it
// must be opened. May append the contingency notice to VpForm's caption and
// show boxes. Database errors propagate.
int AvisaContingenciaEpec(TConnection& pConexao, const std::string& VfCodEmpresa,
                          TCaptioned& VpForm);

}  // namespace quenarde::FuncoesFiscais
