/*
 * Rewrites caminho.ini text so that section DATABASEESTOQUE holds CAMINHO, USUARIO and SENHA,
 * keeping every other line. TextoCaminhoIni splits the text with Linhas and tracks whether it is
 * inside the first DATABASEESTOQUE section. There it replaces the first occurrence of each key,
 * drops later ones, and appends missing keys when the section ends or the text ends.
 * TextoCaminhoIniCifrado enciphers the user and password first. GravaCaminhoIni reads the existing
 * file and writes the result through GravaArquivoProtegido.
 */
#include <quenarde/admin/CaminhoIniAdmin.h>

#include <array>
#include <utility>

#include <quenarde/admin/ArquivoProtegido.h>
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>

namespace quenarde::admin {

namespace {

constexpr const char* Secao = "DATABASEESTOQUE";
// Values are padded to this many characters before enciphering, so the cipher's length does not
// tell a short password.
constexpr int TamanhoCifra = 20;

using TChaves = std::array<std::pair<std::string, std::string>, 3>;

// CR, LF and CRLF all end a line, and a last line without an ending is kept. "a\r\nb" gives
// {"a","b"}, "a\n" gives {"a"}, and "a\n\n" gives {"a",""}.
std::vector<std::string> Linhas(const std::string& pTexto) {
  std::vector<std::string> vLinhas;
  std::string vLinha;
  for (std::size_t i = 0; i < pTexto.size(); ++i) {
    const char c = pTexto[i];
    if (c != '\r' && c != '\n') {
      vLinha += c;
      continue;
    }
    if (c == '\r' && i + 1 < pTexto.size() && pTexto[i + 1] == '\n') ++i;
    vLinhas.push_back(vLinha);
    vLinha.clear();
  }
  if (!vLinha.empty()) vLinhas.push_back(vLinha);
  return vLinhas;
}

// "[name]" -> "NAME"; "" for other lines.
std::string NomeDaSecao(const std::string& pLinha) {
  const std::string vLinha = Trim(pLinha);
  if (vLinha.size() < 2 || vLinha.front() != '[' || vLinha.back() != ']') return "";
  return UpperCase(Trim(vLinha.substr(1, vLinha.size() - 2)));
}

// Without '=', find returns npos and the whole line is the key, so a bare "senha" matches SENHA.
// Matching ignores case and blanks: "Senha =x" gives "SENHA".
std::string NomeDaChave(const std::string& pLinha) {
  return UpperCase(Trim(pLinha.substr(0, pLinha.find('='))));
}

// Every key is marked as written, so a second call adds nothing. This is why the final call after
// the loop adds only keys still missing.
void AcrescentaFaltantes(const TChaves& pChaves, std::array<bool, 3>& pGravadas,
                         std::vector<std::string>& pSaida) {
  for (std::size_t k = 0; k < pChaves.size(); ++k) {
    if (!pGravadas[k]) pSaida.push_back(pChaves[k].first + "=" + pChaves[k].second);
    pGravadas[k] = true;
  }
}

}  // namespace

std::string TextoCaminhoIni(const std::string& pAtual, const std::string& pCaminho,
                            const std::string& pUsuarioCifrado, const std::string& pSenhaCifrada) {
  const TChaves vChaves = {
      {{"CAMINHO", pCaminho}, {"USUARIO", pUsuarioCifrado}, {"SENHA", pSenhaCifrada}}};
  std::array<bool, 3> vGravadas = {false, false, false};
  std::vector<std::string> vSaida;
  bool vNaSecao = false;
  bool vSecaoVista = false;
  for (const std::string& vLinha : Linhas(pAtual)) {
    const std::string vSecao = NomeDaSecao(vLinha);
    if (!vSecao.empty()) {
      if (vNaSecao) AcrescentaFaltantes(vChaves, vGravadas, vSaida);
      // Only the first [DATABASEESTOQUE] is edited; a later section with the same name is copied
      // unchanged. When the section is left, the call above has already added its missing keys
      // before the next header.
      vNaSecao = vSecao == Secao && !vSecaoVista;
      vSecaoVista = vSecaoVista || vNaSecao;
    } else if (vNaSecao) {
      const std::string vChave = NomeDaChave(vLinha);
      std::size_t k = 0;
      while (k < vChaves.size() && vChaves[k].first != vChave) ++k;
      if (k < vChaves.size()) {
        // The first occurrence is the one read; later ones go.
        if (!vGravadas[k]) vSaida.push_back(vChaves[k].first + "=" + vChaves[k].second);
        vGravadas[k] = true;
        continue;
      }
    }
    vSaida.push_back(vLinha);
  }
  // With no section in the text, its header is appended and the call below adds all three keys
  // under it. If the section was the last one, the call below completes it.
  if (!vSecaoVista) vSaida.push_back(std::string("[") + Secao + "]");
  AcrescentaFaltantes(vChaves, vGravadas, vSaida);
  // A UTF-8 byte-order mark comes first, then every line ends in CRLF, the last one included.
  std::string vTexto = "\xEF\xBB\xBF";
  for (const std::string& vLinha : vSaida) vTexto += vLinha + "\r\n";
  return vTexto;
}

std::string TextoCaminhoIniCifrado(const std::string& pAtual, const std::string& pCaminho,
                                   const std::string& pUsuario, const std::string& pSenha) {
  const TCriptografia& vCifra = TCriptografia::get();
  // Both values go to encriptaString with TamanhoCifra as the length.
  return TextoCaminhoIni(pAtual, pCaminho, vCifra.encriptaString(pUsuario, TamanhoCifra),
                         vCifra.encriptaString(pSenha, TamanhoCifra));
}

void GravaCaminhoIni(const std::string& pPasta, const std::string& pCaminho,
                     const std::string& pUsuario, const std::string& pSenha) {
  const std::string vArquivo = IncludeTrailingPathDelimiter(pPasta) + "caminho.ini";
  const std::string vAtual = FileExists(vArquivo) ? ReadTextFile(vArquivo) : std::string();
  GravaArquivoProtegido(vArquivo, TextoCaminhoIniCifrado(vAtual, pCaminho, pUsuario, pSenha));
}

}  // namespace quenarde::admin
