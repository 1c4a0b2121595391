/*
 * Pure GTIN and encoding rules with no database or session: `ValidaCodigoEAN` checks the GS1 check
 * digit, and `ValidaPrefixoGS1` normalises a code to 14 digits and looks its three-digit prefix up
 * in `TabelaPrefixosGTIN`. `Base26` and `Base36` turn counters into letter or alphanumeric codes.
 * `TabelaUF` lists the states. The two tables are function-local statics, built once on first call
 * and then shared read-only by every caller.
 */
#include <quenarde/util/FuncoesFiscais.h>

#include <algorithm>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Text.h>

namespace quenarde::FuncoesFiscais {

namespace {

// Accepts ASCII '0'..'9' only. An empty string gives true, so every caller checks the length
// first.
bool SoDigitos(const std::string& pTexto) {
  return std::all_of(pTexto.begin(), pTexto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The lengths of GTIN-8, GTIN-12 (UPC), GTIN-13 and GTIN-14.
bool TamanhoGTIN(std::size_t pTamanho) {
  return pTamanho == 8 || pTamanho == 12 || pTamanho == 13 || pTamanho == 14;
}

// An `rfind` starting at position 0 can only match at the very start, so this is a prefix test
// that never scans the rest of the text.
bool ComecaCom(const std::string& pTexto, const char* pPrefixo) {
  return pTexto.rfind(pPrefixo, 0) == 0;
}

}  // namespace

// Each row is an inclusive range of three-digit prefixes. Gaps between rows, such as 381-382, are
// prefixes that `ValidaPrefixoGS1` rejects. The lookup uses `any_of`, so the row order does not
// change its result.
const std::vector<TRangePrefixGTIN>& TabelaPrefixosGTIN() {
  static const std::vector<TRangePrefixGTIN> cTabela = {
      {0, 19, 0, "GS1 US"},
      {20, 29, 1, "Circulação restrita"},
      {30, 39, 0, "GS1 US"},
      {40, 49, 1, "Circulação restrita"},
      {50, 59, 1, "GS1 US (cupons)"},
      {60, 139, 0, "GS1 US"},
      {200, 299, 1, "Circulação restrita"},
      {300, 379, 0, "GS1 France"},
      {380, 380, 0, "GS1 Bulgaria"},
      {383, 383, 0, "GS1 Slovenija"},
      {385, 385, 0, "GS1 Croatia"},
      {387, 387, 0, "GS1 BIH (Bosnia-Herzegovina)"},
      {389, 389, 0, "GS1 Montenegro"},
      {400, 440, 0, "GS1 Germany"},
      {450, 459, 0, "GS1 Japan"},
      {460, 469, 0, "GS1 Russia"},
      {470, 470, 0, "GS1 Kyrgyzstan"},
      {471, 471, 0, "GS1 Taiwan"},
      {474, 474, 0, "GS1 Estonia"},
      {475, 475, 0, "GS1 Latvia"},
      {476, 476, 0, "GS1 Azerbaijan"},
      {477, 477, 0, "GS1 Lithuania"},
      {478, 478, 0, "GS1 Uzbekistan"},
      {479, 479, 0, "GS1 Sri Lanka"},
      {480, 480, 0, "GS1 Philippines"},
      {481, 481, 0, "GS1 Belarus"},
      {482, 482, 0, "GS1 Ukraine"},
      {483, 483, 0, "GS1 Turkmenistan"},
      {484, 484, 0, "GS1 Moldova"},
      {485, 485, 0, "GS1 Armenia"},
      {486, 486, 0, "GS1 Georgia"},
      {487, 487, 0, "GS1 Kazakstan"},
      {488, 488, 0, "GS1 Tajikistan"},
      {489, 489, 0, "GS1 Hong Kong"},
      {490, 499, 0, "GS1 Japan"},
      {500, 509, 0, "GS1 UK"},
      {520, 521, 0, "GS1 Association Greece"},
      {528, 528, 0, "GS1 Lebanon"},
      {529, 529, 0, "GS1 Cyprus"},
      {530, 530, 0, "GS1 Albania"},
      {531, 531, 0, "GS1 Macedonia"},
      {535, 535, 0, "GS1 Malta"},
      {539, 539, 0, "GS1 Ireland"},
      {540, 549, 0, "GS1 Belgium & Luxembourg"},
      {560, 560, 0, "GS1 Portugal"},
      {569, 569, 0, "GS1 Iceland"},
      {570, 579, 0, "GS1 Denmark"},
      {590, 590, 0, "GS1 Poland"},
      {594, 594, 0, "GS1 Romania"},
      {599, 599, 0, "GS1 Hungary"},
      {600, 601, 0, "GS1 South Africa"},
      {603, 603, 0, "GS1 Ghana"},
      {604, 604, 0, "GS1 Senegal"},
      {608, 608, 0, "GS1 Bahrain"},
      {609, 609, 0, "GS1 Mauritius"},
      {611, 611, 0, "GS1 Morocco"},
      {613, 613, 0, "GS1 Algeria"},
      {615, 615, 0, "GS1 Nigeria"},
      {616, 616, 0, "GS1 Kenya"},
      {618, 618, 0, "GS1 Ivory Coast"},
      {619, 619, 0, "GS1 Tunisia"},
      {620, 620, 0, "GS1 Tanzania"},
      {621, 621, 0, "GS1 Syria"},
      {622, 622, 0, "GS1 Egypt"},
      {623, 623, 0, "GS1 Brunei"},
      {624, 624, 0, "GS1 Libya"},
      {625, 625, 0, "GS1 Jordan"},
      {626, 626, 0, "GS1 Iran"},
      {627, 627, 0, "GS1 Kuwait"},
      {628, 628, 0, "GS1 Saudi Arabia"},
      {629, 629, 0, "GS1 Emirates"},
      {640, 649, 0, "GS1 Finland"},
      {690, 699, 0, "GS1 China"},
      {700, 709, 0, "GS1 Norway"},
      {729, 729, 0, "GS1 Israel"},
      {730, 739, 0, "GS1 Sweden"},
      {740, 740, 0, "GS1 Guatemala"},
      {741, 741, 0, "GS1 El Salvador"},
      {742, 742, 0, "GS1 Honduras"},
      {743, 743, 0, "GS1 Nicaragua"},
      {744, 744, 0, "GS1 Costa Rica"},
      {745, 745, 0, "GS1 Panama"},
      {746, 746, 0, "GS1 Republica Dominicana"},
      {750, 750, 0, "GS1 Mexico"},
      {754, 755, 0, "GS1 Canada"},
      {759, 759, 0, "GS1 Venezuela"},
      {760, 769, 0, "GS1 Schweiz, Suisse, Svizzera"},
      {770, 771, 0, "GS1 Colombia"},
      {773, 773, 0, "GS1 Uruguay"},
      {775, 775, 0, "GS1 Peru"},
      {777, 777, 0, "GS1 Bolivia"},
      {778, 779, 0, "GS1 Argentina"},
      {780, 780, 0, "GS1 Chile"},
      {784, 784, 0, "GS1 Paraguay"},
      {786, 786, 0, "GS1 Ecuador"},
      {789, 790, 0, "GS1 Brasil"},
      {800, 839, 0, "GS1 Italy"},
      {840, 849, 0, "GS1 Spain"},
      {850, 850, 0, "GS1 Cuba"},
      {858, 858, 0, "GS1 Slovakia"},
      {859, 859, 0, "GS1 Czech"},
      {860, 860, 0, "GS1 Serbia"},
      {865, 865, 0, "GS1 Mongolia"},
      {867, 867, 0, "GS1 North Korea"},
      {868, 869, 0, "GS1 Turkey"},
      {870, 879, 0, "GS1 Netherlands"},
      {880, 880, 0, "GS1 South Korea"},
      {884, 884, 0, "GS1 Cambodia"},
      {885, 885, 0, "GS1 Thailand"},
      {888, 888, 0, "GS1 Singapore"},
      {890, 890, 0, "GS1 India"},
      {893, 893, 0, "GS1 Vietnam"},
      {896, 896, 0, "GS1 Pakistan"},
      {899, 899, 0, "GS1 Indonesia"},
      {900, 919, 0, "GS1 Austria"},
      {930, 939, 0, "GS1 Australia"},
      {940, 949, 0, "GS1 New Zealand"},
      {950, 950, 1, "GS1 Global Office"},
      {951, 951, 1, "GS1 Global Office (EPC)"},
      {955, 955, 0, "GS1 Malaysia"},
      {958, 958, 0, "GS1 Macau"},
      {960, 969, 1, "GS1 Global Office (GTIN-8)"},
      {977, 977, 1, "Publicações seriadas (ISSN)"},
      {978, 979, 1, "Bookland (ISBN)"},
      {980, 980, 1, "Recibos de devolução"},
      {981, 984, 1, "GS1 cupons em moeda comum"},
      {990, 999, 1, "GS1 cupons"},
  };
  // The table is initialised once; C++ serialises concurrent first calls to a function-local
  // static.
  return cTabela;
}

// Worked GTIN-13 example, "4006381333931": even indexes weigh 1 and odd weigh 3, so
// 4+0+0+18+3+24+1+9+3+9+9+9 = 89 and (10-9)%10 = 1, which matches the last digit. For GTIN-8
// "96385074" the weights flip to 3,1,3,...; the sum is 86, giving digit 4.
bool ValidaCodigoEAN(const std::string& pCodigo) {
  if (!TamanhoGTIN(pCodigo.size()) || !SoDigitos(pCodigo)) return false;
  // GTIN-13 weighs odd positions once; the other lengths weigh them three times.
  const bool vTreze = pCodigo.size() == 13;
  int vSoma = 0;
  for (std::size_t i = 0; i + 1 < pCodigo.size(); ++i) {
    const bool vImpar = i % 2 == 0;
    vSoma += (pCodigo[i] - '0') * (vImpar == vTreze ? 1 : 3);
  }
  // The outer `% 10` turns a sum that already ends in 0 into check digit 0 rather than 10.
  const int vDigito = (10 - vSoma % 10) % 10;
  return vDigito == pCodigo.back() - '0';
}

// Only the first three characters after trimming are checked, with no length or digit test, so a
// short text like "7891" passes.
bool ValidaPrefixoEANNacional(const std::string& pCodigo) {
  const std::string vCodigo = Trim(pCodigo);
  return ComecaCom(vCodigo, "789") || ComecaCom(vCodigo, "790");
}

bool ValidaPrefixoGS1(const std::string& pCodigo) {
  const std::string vCodigo = Trim(pCodigo);
  if (vCodigo.empty() || !TamanhoGTIN(vCodigo.size()) || !SoDigitos(vCodigo)) return false;
  // Codes starting with five zeros are rejected before the free-prefix list is consulted.
  if (ComecaCom(vCodigo, "00000")) return false;
  // These leading patterns are accepted without any table lookup.
  for (const char* vLivre : {"00001", "0001", "0009", "00009", "99"}) {
    if (ComecaCom(vCodigo, vLivre)) return true;
  }
  // Left-pads to 14 digits. Example: GTIN-13 "7891234567895" becomes "07891234567895", its prefix
  // is the text at index 1, "789", and that lies in the 789-790 row. For GTIN-8 "96385074" the
  // padded "00000096385074" starts with six zeros, so the prefix is read at index 6 as "963" (row
  // 960-969).
  const std::string v14 = std::string(14 - vCodigo.size(), '0') + vCodigo;
  // A GTIN-8 carries its prefix after six zeros of fill.
  const bool vGTIN8 = v14.compare(0, 6, "000000") == 0;
  // `stoi` sees exactly three digits that passed `SoDigitos`, so it cannot throw here.
  const int vPrefixo = std::stoi(v14.substr(vGTIN8 ? 6 : 1, 3));
  // Prefix 000 is refused even though the 0-19 row covers it. An example is GTIN-12
  // "003456789012", whose padded form is "00003456789012".
  if (vPrefixo == 0) return false;
  const auto& vTabela = TabelaPrefixosGTIN();
  return std::any_of(vTabela.begin(), vTabela.end(), [&](const TRangePrefixGTIN& r) {
    return r.fxPrefixIni <= vPrefixo && vPrefixo <= r.fxPrefixFim;
  });
}

// Decrementing before the modulo makes the scheme bijective: 1 gives "A", 26 gives "Z", and 27
// gives "AA". Trace for 28: it becomes 27, which yields 'B' (27%26=1) and leaves 27/26=1; that
// becomes 0, which yields 'A', giving "AB". Zero and negative numbers skip the loop and return "".
std::string Base26(long long pNumero) {
  std::string vResultado;
  while (pNumero > 0) {
    --pNumero;
    vResultado.insert(vResultado.begin(), static_cast<char>('A' + pNumero % 26));
    pNumero /= 26;
  }
  return vResultado;
}

// Digits are prepended, most significant first, and the loop stops after `pQuantidadeCasas` digits
// or when nothing is left. Example: `Base36(71, 3)` gives 71%36=35, 'Z', and rest 1, then '1', so
// "1Z", zero-filled to "01Z". With 46656 (36^3) and 3 places a remainder of 1 survives, so it
// throws.
std::string Base36(long long pNumero, int pQuantidadeCasas) {
  static const char cDigitos[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string vResultado;
  long long vResto = pNumero;
  for (int i = 0; i < pQuantidadeCasas && vResto > 0; ++i) {
    vResultado.insert(vResultado.begin(), cDigitos[vResto % 36]);
    vResto /= 36;
  }
  // Left over digits mean pNumero >= 36^pQuantidadeCasas (no power is computed, so no overflow).
  if (vResto > 0 || pNumero < 0) throw Exception("Limite excedido.");
  // `pNumero` 0 never enters the loop and comes back as all zeros, e.g. "000" for 3 places.
  return std::string(std::max(0, pQuantidadeCasas) - vResultado.size(), '0') + vResultado;
}

// Codes are two-character strings, so callers compare text, not numbers; the gaps between codes
// (for example 18-20, 34) hold no state.
const std::vector<TUF>& TabelaUF() {
  static const std::vector<TUF> cTabela = {
      {"11", "RO", "Rondônia"},
      {"12", "AC", "Acre"},
      {"13", "AM", "Amazonas"},
      {"14", "RR", "Roraima"},
      {"15", "PA", "Pará"},
      {"16", "AP", "Amapá"},
      {"17", "TO", "Tocantins"},
      {"21", "MA", "Maranhão"},
      {"22", "PI", "Piauí"},
      {"23", "CE", "Ceará"},
      {"24", "RN", "Rio Grande do Norte"},
      {"25", "PB", "Paraíba"},
      {"26", "PE", "Pernambuco"},
      {"27", "AL", "Alagoas"},
      {"28", "SE", "Sergipe"},
      {"29", "BA", "Bahia"},
      {"31", "MG", "Minas Gerais"},
      {"32", "ES", "Espírito Santo"},
      {"33", "RJ", "Rio de Janeiro"},
      {"35", "SP", "São Paulo"},
      {"41", "PR", "Paraná"},
      {"42", "SC", "Santa Catarina"},
      {"43", "RS", "Rio Grande do Sul"},
      {"50", "MS", "Mato Grosso do Sul"},
      {"51", "MT", "Mato Grosso"},
      {"52", "GO", "Goiás"},
      {"53", "DF", "Distrito Federal"},
  };
  // Built once on first call, like `TabelaPrefixosGTIN`.
  return cTabela;
}

}  // namespace quenarde::FuncoesFiscais
