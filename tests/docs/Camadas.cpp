// Checks that includes go down the layers only: every #include <quenarde/<layer>/...> of the
// source tree given must name the file's own layer or one it is built on. Prints each arrow that
// climbs and exits 1; exits 0 when there is none.
//
//   camadas SRC_DIR

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What each layer is built on (directly); the same arrows as the libraries of src/CMakeLists.txt.
const std::map<std::string, std::vector<std::string>> Camadas = {
    {"platform", {}},
    {"db", {"platform"}},
    {"infra", {"db"}},
    {"persistence", {"infra"}},
    {"queue", {"persistence"}},
    {"engine", {"queue"}},
    {"base", {"platform"}},
    {"domain", {"persistence", "base"}},
    {"util", {"db", "domain", "base"}},
    {"app", {"engine", "util"}},
    {"admin", {"engine", "util"}},
};

// pCamada and every layer under it.
std::set<std::string> Alcance(const std::string& pCamada) {
  std::set<std::string> vAlcance = {pCamada};
  std::vector<std::string> vFila = {pCamada};
  while (!vFila.empty()) {
    const std::string vAtual = vFila.back();
    vFila.pop_back();
    for (const std::string& vAbaixo : Camadas.at(vAtual)) {
      if (vAlcance.insert(vAbaixo).second) vFila.push_back(vAbaixo);
    }
  }
  return vAlcance;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: camadas SRC_DIR\n";
    return 2;
  }
  const fs::path vRaiz = argv[1];
  const std::regex vInclusao(R"(^\s*#\s*include\s*[<"]quenarde/([A-Za-z_]+)/)");
  int vErros = 0;
  for (const auto& vItem : fs::recursive_directory_iterator(vRaiz)) {
    const std::string vExt = vItem.path().extension().string();
    if (!vItem.is_regular_file() || (vExt != ".h" && vExt != ".cpp")) continue;
    const std::string vCamada = fs::relative(vItem.path(), vRaiz).begin()->string();
    if (!Camadas.contains(vCamada)) {
      std::cout << vItem.path().string() << ": folder " << vCamada << " is no known layer\n";
      ++vErros;
      continue;
    }
    const std::set<std::string> vPermitidas = Alcance(vCamada);
    std::ifstream vArquivo(vItem.path());
    int vNumero = 0;
    for (std::string vLinha; std::getline(vArquivo, vLinha);) {
      ++vNumero;
      std::smatch m;
      if (!std::regex_search(vLinha, m, vInclusao) || vPermitidas.contains(m[1].str())) continue;
      std::cout << vItem.path().string() << ":" << vNumero << ": " << vCamada << " may not include "
                << m[1].str() << " (" << vLinha << ")\n";
      ++vErros;
    }
  }
  return vErros == 0 ? 0 : 1;
}
