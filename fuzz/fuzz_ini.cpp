// Raw bytes of an ini file (caminho.ini and the like), decoded by its BOM or
// the ANSI code page; every section and key found is looked up again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "infra/Util.Criptografia.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

using namespace quenarde;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string vBytes(reinterpret_cast<const char*>(Data), Size);
  const TMemIniFile vIni = TMemIniFile::FromText(DecodeText(vBytes));

  for (const std::string& vSecao : vIni.ReadSections()) {
    FUZZ_EXIGE(vIni.SectionExists(vSecao));
    for (const std::string& vChave : vIni.ReadSection(vSecao)) {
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
  return 0;
}
