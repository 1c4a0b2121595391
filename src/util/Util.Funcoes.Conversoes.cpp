// Conversoes, arquivos e codigos.
#include <algorithm>
#include <fstream>
#include <numeric>
#include <vector>

#include <quenarde/base/FuncoesConversoes.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde::Util::Funcoes {

// ---- Conversoes ----

namespace {

// Letters of pre-release versions: A..F stand for 1..6, G for 0.
std::string DigitoDaVersao(char32_t pChar) {
  if (pChar >= U'0' && pChar <= U'9') return std::string(1, static_cast<char>(pChar));
  const char32_t vLetra = AnsiUpperChar(pChar);
  // For example 'c' is upper-cased to 'C' and becomes "3"; a letter outside A..G gives "", so it
  // adds no digit.
  if (vLetra >= U'A' && vLetra <= U'F')
    return std::string(1, static_cast<char>('1' + (vLetra - U'A')));
  if (vLetra == U'G') return "0";
  return "";
}

}  // namespace

int TFuncoes::VersaoEmNumero(const std::string& pVersao) const {
  std::string vVersao = Trim(pVersao);
  if (vVersao.empty()) return 0;
  const std::size_t vParentese = vVersao.find('(');
  // Everything from the first "(" on is dropped, so "2.1 (beta)" keeps only "2.1 ".
  if (vParentese != std::string::npos) vVersao.erase(vParentese);
  std::string vSaida;
  for (char32_t c : ToU32(vVersao)) {
    // Stops once seven digits are collected; dots and other unknown characters add nothing but are
    // still scanned.
    if (vSaida.size() >= 7) break;
    vSaida += DigitoDaVersao(c);
  }
  if (vSaida.empty()) return 0;
  // Six digits are padded to seven, so "1.2.3.45.6" gives "123456" and then 1234560; shorter
  // results are left as they are.
  if (vSaida.size() == 6) vSaida += "0";
  return StrToInt(vSaida);
}

std::string TFuncoes::StrToAnsiChar(const std::string& pTexto) const { return Utf8ToAnsi(pTexto); }

std::string TFuncoes::AsciiToHex(const std::string& pBinaryString) const {
  std::string vResultado;
  // Each byte, including those of multi-byte UTF-8 characters, becomes two hex digits, so the
  // result is twice as long as the input.
  for (unsigned char c : pBinaryString) vResultado += IntToHex(c, 2);
  return vResultado;
}

// ---- Arquivos e caminhos ----

long long TFuncoes::TamanhoArquivo(const std::string& pNomeArquivo) const {
  // A missing file gives 0 rather than an error; only an existing file that cannot be opened
  // raises.
  if (!FileExists(pNomeArquivo)) return 0;
  std::ifstream vArquivo(pNomeArquivo, std::ios::binary | std::ios::ate);
  if (!vArquivo) {
    throw Exception("Falha ao capturar tamanho do arquivo: Não foi possível abrir o arquivo " +
                    pNomeArquivo + ".");
  }
  // The stream was opened at its end, so the read position is the size in bytes.
  return static_cast<long long>(vArquivo.tellg());
}

namespace {

constexpr long double cKB = 1000, cMB = 1e6, cGB = 1e9;
constexpr long double cKiB = 1024, cMiB = 1048576, cGiB = 1073741824;

std::string Escreve(long double pValor, const char* pUnidade) {
  return FormatFloat("0.00", pValor) + pUnidade;
}

}  // namespace

std::string TFuncoes::TamanhoArquivoFromBytesToString(long long pTamanhoEmBytes,
                                                      bool pValorArredondado) const {
  // pValorArredondado picks steps of 1000 instead of 1024. Below one MB the value is shown in KB,
  // so 1536 bytes without rounding gives 1.50 KB; negative sizes also land in the KB branch.
  if (pTamanhoEmBytes == 0) return "Nenhum";
  const long double vBytes = pTamanhoEmBytes;
  const long double vKB = pValorArredondado ? cKB : cKiB;
  const long double vMB = pValorArredondado ? cMB : cMiB;
  const long double vGB = pValorArredondado ? cGB : cGiB;
  if (vBytes < vMB) return Escreve(vBytes / vKB, " KB");
  if (vBytes >= vGB) return Escreve(vBytes / vGB, " GB");
  return Escreve(vBytes / vMB, " MB");
}

std::string TFuncoes::TamanhoArquivoFromKilobytesToString(double pTamanhoEmKilobytes,
                                                          bool pValorArredondado) const {
  if (pTamanhoEmKilobytes == 0) return "Nenhum";
  // Kilobytes are turned into bytes only to pick the unit. Below one MB the input is written back
  // unchanged in KB, while 2048 KB without rounding reaches 2097152 bytes and gives 2.00 MB.
  const long double vBytes = pTamanhoEmKilobytes * (pValorArredondado ? cKB : cKiB);
  const long double vMB = pValorArredondado ? cMB : cMiB;
  const long double vGB = pValorArredondado ? cGB : cGiB;
  if (vBytes < vMB) return Escreve(pTamanhoEmKilobytes, " KB");
  if (vBytes >= vGB) return Escreve(vBytes / vGB, " GB");
  return Escreve(vBytes / vMB, " MB");
}

std::string TFuncoes::TamanhoArquivoFromMegabytesToString(double pTamanhoEmMegabytes,
                                                          bool pValorArredondado) const {
  if (pTamanhoEmMegabytes == 0) return "Nenhum";
  // Same scheme in megabytes: 1024 MB without rounding gives 1.00 GB, and anything smaller is
  // written as given.
  const long double vBytes = pTamanhoEmMegabytes * (pValorArredondado ? cMB : cMiB);
  const long double vGB = pValorArredondado ? cGB : cGiB;
  if (vBytes >= vGB) return Escreve(vBytes / vGB, " GB");
  return Escreve(pTamanhoEmMegabytes, " MB");
}

namespace {

std::vector<std::string> Linhas(const std::string& pTexto) {
  std::vector<std::string> vLinhas;
  std::size_t vInicio = 0;
  // Splits on "\n" and drops one trailing "\r". A final newline adds no empty last line, and an
  // empty text gives no lines.
  while (vInicio < pTexto.size()) {
    std::size_t vFim = pTexto.find('\n', vInicio);
    if (vFim == std::string::npos) vFim = pTexto.size();
    std::string vLinha = pTexto.substr(vInicio, vFim - vInicio);
    if (!vLinha.empty() && vLinha.back() == '\r') vLinha.pop_back();
    vLinhas.push_back(std::move(vLinha));
    vInicio = vFim + 1;
  }
  return vLinhas;
}

}  // namespace

std::string TFuncoes::RetornaUltimasLinhasArquivo(const std::string& pCaminhoArquivo,
                                                  int pNumLinhas) const {
  if (!FileExists(pCaminhoArquivo)) return "";
  const std::vector<std::string> vLinhas = Linhas(ReadTextFile(pCaminhoArquivo));
  std::size_t vPrimeira = 0;
  // A negative count, or one at least the number of lines, keeps every line. Two lines of
  // "a\nb\nc" give "b | c | ", with the separator after the last line too.
  if (pNumLinhas >= 0 && vLinhas.size() > static_cast<std::size_t>(pNumLinhas)) {
    vPrimeira = vLinhas.size() - pNumLinhas;
  }
  std::string vResultado;
  for (std::size_t i = vPrimeira; i < vLinhas.size(); ++i) vResultado += Trim(vLinhas[i]) + " | ";
  return vResultado;
}

std::string TFuncoes::ReduzTamanhoPatchFile(const std::string& pCaminho, int pTamanho) const {
  // Paths up to three characters over the limit are kept whole.
  if (Length(pCaminho) <= pTamanho + 3) return pCaminho;
  // "/" separates folders here, so the elision mark is "../".
  const std::string vNome = "../" + ExtractFileName(pCaminho);
  // The folder part is cut to leave room for the name, so "/home/u/docs/a.txt" with 10 gives
  // "/h../a.txt". A name longer than the limit drops the whole folder, and the result exceeds the
  // limit.
  return Copy(ExtractFilePath(pCaminho), 1, std::max(0, pTamanho - Length(vNome))) + vNome;
}

std::string TFuncoes::ExtractFileNameFromURL(const std::string& FileName) const {
  const std::size_t vPos = FileName.find_last_of("/:");
  return vPos == std::string::npos ? FileName : FileName.substr(vPos + 1);
}

// ---- Codigos ----

std::string TFuncoes::geraCodigoAleatorio() const {
  std::vector<int> vNumeros(10);
  std::iota(vNumeros.begin(), vNumeros.end(), 1);
  // Swaps each position from the end with one picked by Aleatorio(0, i), so each of 1..10 appears
  // once; "10" adds two characters, making eleven in all.
  for (int i = 9; i > 0; --i) std::swap(vNumeros[i], vNumeros[FuncoesConversoes::Aleatorio(0, i)]);
  std::string vResultado;
  for (int n : vNumeros) vResultado += IntToStr(n);
  return vResultado;
}

std::string TFuncoes::GeraStringHash(int pTamanho, int pTipo) const {
  return FuncoesConversoes::GeraStringHash(pTamanho, pTipo);
}

std::string TFuncoes::StrCrypt(const std::string& AString, const std::string& StrChave) const {
  if (AString.empty() || StrChave.empty()) return AString;
  std::string vResultado = AString;
  for (std::size_t i = 0; i < vResultado.size(); ++i) {
    // The key repeats along the text: with a 3-byte key, byte 5 uses key byte 2.
    const char vChave = StrChave[i % StrChave.size()];
    // A byte equal to its key byte would become zero: it stays as it is.
    if (vResultado[i] != vChave) vResultado[i] = static_cast<char>(vResultado[i] ^ vChave);
  }
  return vResultado;
}

std::string TFuncoes::Descripta(const std::string& pString, int pTamanho) const {
  std::string vBytes;
  const int vTotal = Length(pString);
  for (int k = 1; k <= pTamanho; ++k) {
    // Takes pTamanho groups of three characters from the end backwards, each read as a byte value.
    // "065066" with 2 reads "066" first, then "065".
    vBytes += static_cast<char>(StrToInt(Copy(pString, vTotal - 3 * k + 1, 3)));
  }
  return AnsiToUtf8(vBytes);
}

}  // namespace quenarde::Util::Funcoes
