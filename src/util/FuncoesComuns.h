#pragma once

#include <string>

// Pieces shared by the two TFuncoes classes, which must behave alike where
// both offer a routine. Internal to the util layer.
namespace quenarde::FuncoesComuns {

// Character lists of the text routines (UTF-32, one entry per character).
extern const std::u32string cAcentuados;  // accented letters (and the euro sign)
extern const std::u32string cNormais;     // the plain letter of each accented one
extern const std::u32string cEspeciais;   // special characters
extern const std::u32string cSimbolos;    // symbols
extern const std::u32string cPerigosos;   // symbols that other systems choke on

inline bool Contem(const std::u32string& pLista, char32_t pChar) {
  return pLista.find(pChar) != std::u32string::npos;
}

// Scientific rounding: the scaled value cut to 15 significant digits, ties
// away from zero. EConvertError when the intermediate text does not parse.
double ArredondaCientifico(double pValor, int pDecimais);
// Truncation of the 15-digit decimal text. EConvertError when it does not parse.
double TruncaTexto(double pValor, int pDecimais);
double Divide(double pDividendo, double pDivisor);

std::string TrocaAcento(const std::string& pTexto);
// Every occurrence replaced left to right; the inserted text is not scanned again.
std::string TrocaTodos(const std::string& pTexto, const std::string& pAnterior,
                       const std::string& pNovo);
std::string PadL(const std::string& pTexto, int pTamanho);
std::string PadR(const std::string& pTexto, int pTamanho);
std::string PadC(const std::string& pTexto, int pTamanho);
std::string StrZero(const std::string& pTexto, int pTamanho);
std::string Replicar(const std::string& pTexto, int pQtde);
std::string SoNumero(const std::string& pTexto);
bool SoDigitos(const std::string& pTexto);
// Right-fills with blanks to pTamanho without cutting or trimming.
std::string CompletaDireita(const std::string& pTexto, int pTamanho);
bool EmBranco(const std::string& pTexto);  // nothing but characters <= ' '

// Date and time completion; pMascara = the MontaAno flavour (no rebuild of
// digits-only input, "_" read as blank, "Período inválido.\r", no final check).
std::string CompletaData(const std::string& pData, int pAnoBase, bool pMascara);

}  // namespace quenarde::FuncoesComuns
