// Statement texts with named parameters (":NAME"), as a script's
// "SQLMORVANEOFFLINE" entry or a data-access object gives them.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "FuzzCheck.h"
#include <quenarde/db/ParamParser.h>

using namespace quenarde;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string vSQL(reinterpret_cast<const char*>(Data), Size);
  const fbdetail::TParsedSql vParsed = fbdetail::ParseParams(vSQL);

  if (vParsed.Places.empty()) {
    FUZZ_EXIGE(vParsed.Names.empty());
    FUZZ_EXIGE(vParsed.Sql == vSQL);
    return 0;
  }
  // Every marker refers to a name; every name is used; names are distinct.
  std::set<int> vUsados;
  for (const int vIndice : vParsed.Places) {
    FUZZ_EXIGE(vIndice >= 0 && vIndice < static_cast<int>(vParsed.Names.size()));
    vUsados.insert(vIndice);
  }
  FUZZ_EXIGE(vUsados.size() == vParsed.Names.size());
  std::set<std::string> vChaves;
  for (const std::string& vNome : vParsed.Names) {
    FUZZ_EXIGE(!vNome.empty());
    FUZZ_EXIGE(vChaves.insert(fbdetail::NameKey(vNome)).second);
  }
  // Each ":NAME" (at least two bytes) became one '?'.
  FUZZ_EXIGE(vParsed.Sql.size() < vSQL.size());
  // Putting the names back gives the text again (names compare ignoring case).
  if (vSQL.find('?') == std::string::npos) {
    std::string vDeVolta;
    std::size_t k = 0;
    for (const char c : vParsed.Sql) {
      if (c != '?') {
        vDeVolta += c;
        continue;
      }
      FUZZ_EXIGE(k < vParsed.Places.size());
      vDeVolta += ":" + vParsed.Names[vParsed.Places[k++]];
    }
    FUZZ_EXIGE(k == vParsed.Places.size());
    FUZZ_EXIGE(fbdetail::NameKey(vDeVolta) == fbdetail::NameKey(vSQL));
  }
  // The rewritten text has no named marker left.
  const fbdetail::TParsedSql vDeNovo = fbdetail::ParseParams(vParsed.Sql);
  FUZZ_EXIGE(vDeNovo.Places.empty());
  return 0;
}
