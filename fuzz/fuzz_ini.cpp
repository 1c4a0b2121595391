// Raw bytes of an ini file (caminho.ini and the like), decoded by its BOM or
// the ANSI code page; every section and key found is looked up again.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/platform/IniFile.h>
#include <quenarde/platform/TextFile.h>

using namespace quenarde;

namespace {
constexpr std::size_t kNomesRelidos = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string vBytes(reinterpret_cast<const char*>(Data), Size);
  const TMemIniFile vIni = TMemIniFile::FromText(DecodeText(vBytes));

  // Lookups are linear: only the first names are looked up again, so that a
  // long file does not time the harness out.
  const std::vector<std::string> vSecoes = vIni.ReadSections();
  for (std::size_t i = 0; i < vSecoes.size() && i < kNomesRelidos; ++i) {
    const std::string& vSecao = vSecoes[i];
    FUZZ_EXIGE(vIni.SectionExists(vSecao));
    const std::vector<std::string> vChaves = vIni.ReadSection(vSecao);
    for (std::size_t k = 0; k < vChaves.size() && k < kNomesRelidos; ++k) {
      const std::string& vChave = vChaves[k];
      FUZZ_EXIGE(vIni.ValueExists(vSecao, vChave));
      FUZZ_EXIGE(fuzz::Utf8Valido(vIni.ReadString(vSecao, vChave, "")));
      (void)vIni.ReadInteger(vSecao, vChave, -1);
      (void)vIni.ReadBool(vSecao, vChave, false);
    }
  }
  // What the connection reads from caminho.ini.
  const TCriptografia& vCifra = TCriptografia::get();
  (void)vIni.ReadString("DATABASEESTOQUE", "CAMINHO", "");
  (void)vCifra.decriptaString(vIni.ReadString("DATABASEESTOQUE", "USUARIO", ""));
  (void)vCifra.decriptaString(vIni.ReadString("DATABASEESTOQUE", "SENHA", ""));
  // MorvaneCheckout.ini keeps its password in three-digit groups.
  const std::string vSenha = vIni.ReadString("CONEXAO", "Senha", "");
  try {
    (void)vCifra.DecriptaASCII(vSenha, static_cast<std::uint16_t>(vSenha.size() / 3));
  } catch (const std::exception&) {
  }
  return 0;
}
