/*
 * Obscures texts and files with four schemes on one process-wide instance, whose key is fixed on
 * the first use of get(). The string cipher carries a 16-bit state across code points. Each
 * character's low byte is XORed with the state's low byte and written as two base-36 symbols,
 * shifted by an offset taken from the state. The character and the key then advance the state, so
 * every symbol depends on all earlier characters. The decimal, Base64 and file schemes ignore the
 * key.
 */
#include <quenarde/infra/Util.Criptografia.h>

#include <optional>

#include <quenarde/infra/ChaveCifra.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>

namespace quenarde {

namespace {

// Generator of the string cipher. These constants are a FILE FORMAT: every
// caminho.ini and every registry password in the field was enciphered with
// them. Never change them.
constexpr std::uint32_t kMultiplicador = 52845;    // M
constexpr std::uint32_t kModulo = 65521;           // N (<= 65536: the state fits 16 bits)
constexpr std::uint16_t kEstadoInicial = 22719;    // S0
constexpr std::uint16_t kModuloDeslocamento = 20;  // R (offset + 15 stays <= 35)

constexpr char kAlfabeto[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kChavePadrao = "MIRPOL";

int IndiceSimbolo(char pSimbolo) {
  if (pSimbolo >= '0' && pSimbolo <= '9') return pSimbolo - '0';
  if (pSimbolo >= 'A' && pSimbolo <= 'Z') return pSimbolo - 'A' + 10;
  return 0;
}

// Offset added to both symbol indices of a character: the state's high byte mod 20. The initial
// state 22719 has high byte 88, giving offset 8.
int Deslocamento(std::uint16_t pEstado) { return (pEstado >> 8) % kModuloDeslocamento; }

// Changes the extension of the file name only, so a dot in a folder name is never taken as the
// extension.
std::string CaminhoComExtensao(const std::string& pArquivo, const std::string& pExtensao) {
  return ExtractFilePath(pArquivo) + ChangeFileExt(ExtractFileName(pArquivo), pExtensao);
}

// Key stream: a zero byte, then the low byte of each password character, again
// and again. The operation undoes itself.
void Embaralha(std::string& pBytes, const std::string& pSenha) {
  const std::u32string vSenha = ToU32(pSenha);
  // The cycle is one longer than the password because of the zero byte. With "ab", bytes 0, 1, 2
  // are XORed with 0, 'a', 'b'; an empty password leaves the data unchanged.
  const std::size_t vCiclo = vSenha.size() + 1;
  for (std::size_t i = 0; i < pBytes.size(); ++i) {
    const std::size_t vPosicao = i % vCiclo;
    const char32_t vChave = vPosicao == 0 ? 0 : vSenha[vPosicao - 1];
    pBytes[i] = static_cast<char>(static_cast<unsigned char>(pBytes[i]) ^ (vChave & 0xFF));
  }
}

// Reads the whole file into memory. XOR is its own inverse, so the same path serves both
// directions.
void ProcessaArquivo(const std::string& pEntrada, const std::string& pSaida,
                     const std::string& pSenha) {
  std::string vBytes = ReadBinaryFile(pEntrada);
  Embaralha(vBytes, pSenha);
  WriteBinaryFile(pSaida, vBytes);
}

std::u32string ChaveDoSite() {
  const std::optional<std::string> vChave = ChaveCifraDoSite();
  if (!vChave || vChave->empty()) return ToU32(kChavePadrao);
  return ToU32(*vChave);
}

}  // namespace

TCriptografia::TCriptografia(std::u32string pChave) : vChave(std::move(pChave)) {}

// A constructor that raises leaves the local static uninitialised, so the next call tries again.
TCriptografia& TCriptografia::get() {
  static TCriptografia vInstancia(ChaveDoSite());
  return vInstancia;
}

namespace {

// Advances the running state after the character at 1-based position pPosicao.
std::uint16_t Avanca(std::uint16_t pEstado, std::size_t pPosicao, const std::u32string& pChave) {
  // Picks the key character by position modulo key length, so the key's first character is used at
  // multiples of its length. 64-bit arithmetic keeps (code + state) * 52845 from overflowing.
  const std::uint64_t vCodigo = pChave[pPosicao % pChave.size()];
  const std::uint64_t v = (vCodigo + pEstado) * kMultiplicador;
  return static_cast<std::uint16_t>(v % kModulo);
}

}  // namespace

std::string TCriptografia::encriptaString(const std::string& pValor, int pTamanho) const {
  std::u32string vTexto = ToU32(pValor);
  // Padding with NUL hides the length of short values; pTamanho <= 0 pads nothing.
  if (pTamanho > 0 && vTexto.size() < static_cast<std::size_t>(pTamanho)) {
    vTexto.resize(static_cast<std::size_t>(pTamanho), U'\0');
  }
  std::string vResultado;
  vResultado.reserve(vTexto.size() * 2);
  std::uint16_t s = kEstadoInicial;
  for (std::size_t i = 0; i < vTexto.size(); ++i) {
    const char32_t c = vTexto[i];
    const unsigned b = (c & 0xFF) ^ (s & 0xFF);
    const int vDesloc = Deslocamento(s);
    vResultado += kAlfabeto[vDesloc + (b & 15)];
    vResultado += kAlfabeto[vDesloc + (b >> 4)];
    // Folding the plain character into the state chains each character to all before it.
    s = static_cast<std::uint16_t>(s ^ (c & 0xFFFF));
    s = Avanca(s, i + 1, vChave);
  }
  return vResultado;
}

std::string TCriptografia::decriptaString(const std::string& pValor) const {
  std::u32string vTexto;
  std::uint16_t s = kEstadoInicial;
  // k counts symbol pairs from 1, matching the i + 1 that encriptaString passes to Avanca.
  for (std::size_t k = 1; 2 * k <= pValor.size(); ++k) {
    const int vDesloc = Deslocamento(s);
    const int lo = IndiceSimbolo(pValor[2 * k - 2]) - vDesloc;
    const int hi = IndiceSimbolo(pValor[2 * k - 1]) - vDesloc;
    // Subtracting the offset inverts the alphabet lookup. The mask keeps the result within one
    // byte even when a symbol gives a negative value.
    const unsigned b = (static_cast<unsigned>(lo + 16 * hi) & 0xFF) ^ (s & 0xFF);
    vTexto += static_cast<char32_t>(b);
    s = static_cast<std::uint16_t>(s ^ b);
    s = Avanca(s, k, vChave);
  }
  const std::size_t vNul = vTexto.find(U'\0');
  if (vNul != std::u32string::npos) vTexto.resize(vNul);
  return FromU32(vTexto);
}

std::string TCriptografia::EncriptaASCII(const std::string& pString, std::uint16_t pTamanho) const {
  std::u32string vTexto = ToU32(pString);
  if (pTamanho < 10 && vTexto.size() < 11) vTexto.resize(11, U' ');
  std::string vResultado;
  vResultado.reserve(3u * pTamanho);
  // Runs from the last position to the first, so "AB" with pTamanho 2 gives "066065". pTamanho 0
  // gives an empty string.
  for (std::size_t k = pTamanho; k >= 1; --k) {
    const char32_t c = k <= vTexto.size() ? vTexto[k - 1] : U' ';
    // Three digits hold only codes below 1000, hence the modulo.
    const unsigned vCodigo = static_cast<unsigned>(c) % 1000;
    vResultado += static_cast<char>('0' + vCodigo / 100);
    vResultado += static_cast<char>('0' + vCodigo / 10 % 10);
    vResultado += static_cast<char>('0' + vCodigo % 10);
  }
  return vResultado;
}

std::string TCriptografia::DecriptaASCII(const std::string& pString, std::uint16_t pTamanho) const {
  std::u32string vTexto;
  // Reading groups from the last back to the first undoes the reversal: "066065" with pTamanho 2
  // reads "065", then "066", and gives "AB". Blank padding is not trimmed.
  for (std::size_t k = pTamanho; k >= 1; --k) {
    const std::size_t vInicio = 3 * k - 3;
    const std::string vGrupo = vInicio < pString.size() ? pString.substr(vInicio, 3) : "";
    // Delphi's Chr keeps the low 16 bits of what the group reads.
    vTexto += static_cast<char32_t>(StrToInt(vGrupo) & 0xFFFF);
  }
  return FromU32(vTexto);
}

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLinhaBase64 = 76;

int IndiceBase64(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// CRLF goes only between lines, never after the last; an empty input stays empty.
std::string QuebraLinhas(const std::string& pBase64) {
  std::string vResultado;
  for (std::size_t i = 0; i < pBase64.size(); i += kLinhaBase64) {
    if (i > 0) vResultado += "\r\n";
    vResultado += pBase64.substr(i, kLinhaBase64);
  }
  return vResultado;
}

}  // namespace

std::string TCriptografia::EncriptaBase64(const std::string& pString) const {
  std::string vSaida;
  // Exact length before line breaks: every started group of three bytes gives four symbols.
  vSaida.reserve((pString.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < pString.size(); i += 3) {
    const std::size_t vResto = pString.size() - i;
    std::uint32_t v = static_cast<unsigned char>(pString[i]) << 16;
    if (vResto > 1) v |= static_cast<unsigned char>(pString[i + 1]) << 8;
    if (vResto > 2) v |= static_cast<unsigned char>(pString[i + 2]);
    vSaida += kBase64[(v >> 18) & 63];
    vSaida += kBase64[(v >> 12) & 63];
    vSaida += vResto > 1 ? kBase64[(v >> 6) & 63] : '=';
    vSaida += vResto > 2 ? kBase64[v & 63] : '=';
  }
  return QuebraLinhas(vSaida);
}

std::string TCriptografia::DecriptaBase64(const std::string& pString) const {
  std::string vBytes;
  std::uint32_t vAcumulado = 0;
  int vBits = 0;
  for (const char c : pString) {
    // Padding ends the data, so anything after the first '=' is ignored.
    if (c == '=') break;
    const int vIndice = IndiceBase64(c);
    if (vIndice < 0) continue;
    // Older bits shift out of the 32-bit accumulator; only the low vBits + 8 bits are read. Fewer
    // than 8 bits left at the end are dropped.
    vAcumulado = (vAcumulado << 6) | static_cast<std::uint32_t>(vIndice);
    vBits += 6;
    if (vBits >= 8) {
      vBits -= 8;
      vBytes += static_cast<char>((vAcumulado >> vBits) & 0xFF);
    }
  }
  return vBytes;
}

bool TCriptografia::encriptaArquivo(const std::string& pArquivo, const std::string& pSenha,
                                    const TCallBack& /*pCallBAck*/) const {
  // Only the password scrambles the bytes, so decriptaArquivo with the same password restores the
  // content.
  ProcessaArquivo(pArquivo, CaminhoComExtensao(pArquivo, ".qnv"), pSenha);
  return true;
}

bool TCriptografia::decriptaArquivo(const std::string& pArquivo, const std::string& pSenha,
                                    const std::string& pExtensao,
                                    const TCallBack& /*pCallBAck*/) const {
  ProcessaArquivo(pArquivo, CaminhoComExtensao(pArquivo, "." + pExtensao), pSenha);
  return true;
}

}  // namespace quenarde
