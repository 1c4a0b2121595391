#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quenarde {

// Progress callback of the file operations (kept for the interface; neither
// file operation calls it).
using TCallBack = std::function<void(const std::string& pMensagem)>;

// String and file cipher used to keep passwords out of plain sight in
// caminho.ini and in the registry. Not cryptography: it only obscures.
//
// Text is UTF-8; "characters" are code points. The string cipher and the
// decimal encoding treat characters as 8-bit: a code point above 255 loses its
// high byte and does not come back unchanged.
//
// Key of the string cipher: the site's key file (ChaveCifra.h), read once on
// the first use of get() that succeeds; when there is no such file, or it is
// empty, the built-in default "MIRPOL" applies. A key file that cannot be read
// makes get() raise (std::runtime_error naming the file), never a cipher with
// another key. Every enciphered value already stored was made with the
// key in force at the time, so changing it makes those values unreadable.
//
// Thread safety: no mutable state; any thread may use the shared instance.
class TCriptografia {
 public:
  // The process-wide instance (created on first use, thread-safe). Raises
  // std::runtime_error, and is tried again on the next call, while the key
  // file cannot be read.
  static TCriptografia& get();

  // Cipher text of 2 x max(code points of pValor, pTamanho) symbols of 0-9A-Z.
  // pValor is padded with NUL up to pTamanho; a longer pValor is not cut.
  std::string encriptaString(const std::string& pValor, int pTamanho) const;
  // Plain text; never fails (symbols outside the alphabet count as 0, a
  // trailing odd symbol is ignored, the text ends at the first NUL).
  std::string decriptaString(const std::string& pValor) const;

  // 3 x pTamanho decimal digits: the codes of characters pTamanho..1, each as
  // three digits (code mod 1000). A text shorter than 11 characters is padded
  // with blanks to 11 when pTamanho < 10; positions past the end of the text
  // encode as blanks.
  std::string EncriptaASCII(const std::string& pString, std::uint16_t pTamanho) const;
  // pTamanho characters from the digit groups; EConvertError when a group is
  // not a whole number (also when pString is too short).
  std::string DecriptaASCII(const std::string& pString, std::uint16_t pTamanho) const;

  // MIME Base64 of the UTF-8 bytes, CRLF between lines of 76 characters.
  std::string EncriptaBase64(const std::string& pString) const;
  // Characters outside the Base64 alphabet (line breaks) are skipped.
  std::string DecriptaBase64(const std::string& pString) const;

  // Byte-wise scrambler keyed by pSenha. encriptaArquivo writes the file with
  // its extension replaced by ".qnv"; decriptaArquivo writes it with the
  // extension replaced by "." + pExtensao. The output is overwritten. Raises
  // EFOpenError (input unreadable) or EFCreateError (output not writable);
  // returns true otherwise. pCallBAck is not called.
  bool encriptaArquivo(const std::string& pArquivo, const std::string& pSenha,
                       const TCallBack& pCallBAck = {}) const;
  bool decriptaArquivo(const std::string& pArquivo, const std::string& pSenha,
                       const std::string& pExtensao, const TCallBack& pCallBAck = {}) const;

  // The key the string cipher uses (from the key file or the default).
  const std::u32string& Chave() const { return vChave; }

 private:
  explicit TCriptografia(std::u32string pChave);

  std::u32string vChave;
};

}  // namespace quenarde
