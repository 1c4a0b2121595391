// docs/biblioteca.md: writes its header index from the installed layers' headers, and checks it.
//
//   biblioteca-doc --gerar ROOT              rewrites the index of ROOT/docs/biblioteca.md
//   biblioteca-doc --verificar ROOT [DOC]    exit 1 when the index differs from the headers, or
//                                            when a row of the unit map names a header that is
//                                            not installed or a name that header does not declare
//
// The index lies between the markers INDICE_INICIO and INDICE_FIM; the unit map between
// MAPA_INICIO and MAPA_FIM (a Markdown table: column 2 the header, column 3 the C++ names).
// Headers are read as clang-format leaves them: a declaration of a namespace starts in column 0.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> CamadasPublicas = {"platform", "db",   "infra", "persistence",
                                                  "queue",    "base", "util",  "domain"};
const std::string IndiceInicio = "<!-- INDICE_INICIO: gerado por biblioteca-doc, não editar -->";
const std::string IndiceFim = "<!-- INDICE_FIM -->";
const std::string MapaInicio = "<!-- MAPA_INICIO -->";
const std::string MapaFim = "<!-- MAPA_FIM -->";
const std::string Regenera = "cmake --build build --target biblioteca-doc-gerar";

std::string Le(const fs::path& pArquivo) {
  std::ifstream vArquivo(pArquivo, std::ios::binary);
  std::stringstream vTexto;
  vTexto << vArquivo.rdbuf();
  return vTexto.str();
}

std::vector<std::string> Linhas(const std::string& pTexto) {
  std::vector<std::string> vLinhas;
  std::istringstream vEntrada(pTexto);
  for (std::string v; std::getline(vEntrada, v);) vLinhas.push_back(v);
  return vLinhas;
}

// Headers of the public layers that are not installed (packaging/Biblioteca.cmake),
// blank-separated.
const std::string CabecalhosInternos = QUENARDE_CABECALHOS_INTERNOS;

bool Interno(const std::string& pCabecalho) {
  std::istringstream vLista(CabecalhosInternos);
  for (std::string v; vLista >> v;) {
    if (v == pCabecalho) return true;
  }
  return false;
}

// Installed headers, relative to src/, sorted.
std::vector<std::string> Cabecalhos(const fs::path& pSrc) {
  std::vector<std::string> vNomes;
  for (const std::string& vCamada : CamadasPublicas) {
    for (const auto& vItem : fs::recursive_directory_iterator(pSrc / vCamada)) {
      const std::string vNome = fs::relative(vItem.path(), pSrc).generic_string();
      if (vItem.path().extension() == ".h" && !Interno(vNome)) vNomes.push_back(vNome);
    }
  }
  std::sort(vNomes.begin(), vNomes.end());
  return vNomes;
}

// What a header declares at namespace scope, by namespace: "TFoo (classe)", "Bar()".
using TDeclaracoes = std::map<std::string, std::vector<std::string>>;

TDeclaracoes Declaracoes(const std::string& pTexto) {
  static const std::regex vNamespace(R"(^namespace ([\w:]+) \{)");
  static const std::regex vTipo(R"(^(?:template <.*> )?(class|struct) (\w+)(?: final)?\s*[:{])");
  static const std::regex vExcecao(R"(^QUENARDE_EXCEPTION\((\w+),)");
  static const std::regex vEnum(R"(^enum (?:class )?(\w+))");
  static const std::regex vAlias(R"(^using (\w+) =)");
  static const std::regex vConstante(
      R"(^(?:inline )?(?:constexpr|const|extern const) .*?(\w+)\s*(?:=|;|\{|\[))");
  static const std::regex vFuncao(R"(^[\w:<>,*& ]*?\b(operator\S+?|~?\w+)\s*\()");
  TDeclaracoes vSaida;
  std::vector<std::string> vPilha;  // the namespaces open, each fully qualified
  std::string vAtual;
  bool vNoCorpo = false;  // inside a class, enum or function body opened in column 0
  for (const std::string& vLinha : Linhas(pTexto)) {
    std::smatch m;
    if (vLinha.empty() || std::isspace(static_cast<unsigned char>(vLinha[0])) || vLinha[0] == '#' ||
        vLinha.rfind("//", 0) == 0) {
      continue;
    }
    if (vLinha[0] == '}') {
      // A body opened in column 0 closes there too; otherwise the brace ends a namespace.
      if (!vNoCorpo && !vPilha.empty()) vPilha.pop_back();
      vAtual = vPilha.empty() ? "" : vPilha.back();
      vNoCorpo = false;
      continue;
    }
    if (std::regex_search(vLinha, m, vNamespace)) {
      vPilha.push_back(vAtual.empty() ? m[1].str() : vAtual + "::" + m[1].str());
      vAtual = vPilha.back();
      if (vLinha.find('}') != std::string::npos) vPilha.pop_back();  // one line
      vAtual = vPilha.empty() ? "" : vPilha.back();
      continue;
    }
    if (vNoCorpo || vAtual.empty() || vLinha.rfind("template", 0) == 0 ||
        vLinha.rfind("using namespace", 0) == 0 || vLinha.rfind("static_assert", 0) == 0) {
      continue;
    }
    const bool vAbre =
        vLinha.find('{') != std::string::npos && vLinha.find('}') == std::string::npos;
    std::string vNome;
    if (std::regex_search(vLinha, m, vExcecao)) {
      vNome = m[1].str() + " (exceção)";
    } else if (std::regex_search(vLinha, m, vTipo)) {
      vNome = m[2].str() + " (" + (m[1] == "class" ? "classe" : "struct") + ")";
    } else if (std::regex_search(vLinha, m, vEnum)) {
      vNome = m[1].str() + " (enum)";
    } else if (std::regex_search(vLinha, m, vAlias)) {
      vNome = m[1].str() + " (tipo)";
    } else if (std::regex_search(vLinha, m, vFuncao) &&
               vLinha.find(" = ") > static_cast<std::size_t>(m.position(1))) {
      vNome = m[1].str() + "()";
    } else if (std::regex_search(vLinha, m, vConstante)) {
      vNome = m[1].str() + " (constante)";
    }
    vNoCorpo = vAbre;
    if (vNome.empty()) continue;
    auto& vLista = vSaida[vAtual];
    if (std::find(vLista.begin(), vLista.end(), vNome) == vLista.end()) vLista.push_back(vNome);
  }
  return vSaida;
}

std::string Indice(const fs::path& pSrc) {
  std::ostringstream vSaida;
  vSaida << IndiceInicio << "\n";
  std::string vCamada;
  for (const std::string& vCabecalho : Cabecalhos(pSrc)) {
    const std::string vDaCamada = vCabecalho.substr(0, vCabecalho.find('/'));
    if (vDaCamada != vCamada) {
      vCamada = vDaCamada;
      vSaida << "\n### " << vCamada << "\n\n| cabeçalho | declara |\n|---|---|\n";
    }
    vSaida << "| `" << vCabecalho << "` |";
    bool vPrimeiro = true;
    for (const auto& [vNamespace, vNomes] : Declaracoes(Le(pSrc / vCabecalho))) {
      vSaida << (vPrimeiro ? " " : "<br>") << "`" << vNamespace << "`: ";
      for (std::size_t i = 0; i < vNomes.size(); ++i) {
        vSaida << (i ? ", " : "") << "`" << vNomes[i] << "`";
      }
      vPrimeiro = false;
    }
    vSaida << " |\n";
  }
  vSaida << "\n" << IndiceFim;
  return vSaida.str();
}

// The document with its index replaced by pIndice; empty when a marker is missing.
std::string ComIndice(const std::string& pDoc, const std::string& pIndice) {
  const auto vInicio = pDoc.find(IndiceInicio);
  const auto vFim = pDoc.find(IndiceFim);
  if (vInicio == std::string::npos || vFim == std::string::npos || vFim < vInicio) return "";
  return pDoc.substr(0, vInicio) + pIndice + pDoc.substr(vFim + IndiceFim.size());
}

std::vector<std::string> Celulas(const std::string& pLinha) {
  std::vector<std::string> vCelulas;
  std::string vAtual;
  for (std::size_t i = 1; i < pLinha.size(); ++i) {
    if (pLinha[i] == '|' && pLinha[i - 1] != '\\') {
      vCelulas.push_back(vAtual);
      vAtual.clear();
    } else {
      vAtual += pLinha[i];
    }
  }
  return vCelulas;
}

std::vector<std::string> Crases(const std::string& pTexto) {
  static const std::regex vCrase("`([^`]+)`");
  std::vector<std::string> vSaida;
  for (std::sregex_iterator i(pTexto.begin(), pTexto.end(), vCrase), fim; i != fim; ++i) {
    vSaida.push_back((*i)[1]);
  }
  return vSaida;
}

// The header's text without its comments, for "is this name declared there".
std::string SemComentarios(const std::string& pTexto) {
  static const std::regex vComentario(R"(//[^\n]*)");
  return std::regex_replace(pTexto, vComentario, "");
}

// Every identifier of a C++ name ("Util::Funcoes::TFuncoes::get()", "operator<<") but operators.
std::vector<std::string> Identificadores(const std::string& pNome) {
  static const std::regex vIdentificador(R"(~?[A-Za-z_]\w*)");
  std::string vNome = pNome.substr(0, pNome.find('('));
  std::vector<std::string> vSaida;
  for (std::sregex_iterator i(vNome.begin(), vNome.end(), vIdentificador), fim; i != fim; ++i) {
    if (i->str() != "operator" && i->str() != "quenarde") vSaida.push_back(i->str());
  }
  return vSaida;
}

// Problems of the unit map: headers not installed, names not declared.
std::vector<std::string> VerificaMapa(const std::string& pDoc, const fs::path& pSrc) {
  std::vector<std::string> vErros;
  const auto vInicio = pDoc.find(MapaInicio);
  const auto vFim = pDoc.find(MapaFim);
  if (vInicio == std::string::npos || vFim == std::string::npos) {
    return {"the document has no unit map (" + MapaInicio + " ... " + MapaFim + ")"};
  }
  const std::vector<std::string> vPublicos = Cabecalhos(pSrc);
  int vLinhasDoMapa = 0;
  for (const std::string& vLinha : Linhas(pDoc.substr(vInicio, vFim - vInicio))) {
    if (vLinha.rfind("|", 0) != 0 || vLinha.rfind("|---", 0) == 0) continue;
    const std::vector<std::string> vCelulas = Celulas(vLinha);
    if (vCelulas.size() < 3 || Crases(vCelulas[1]).size() != 1) continue;  // the title row
    ++vLinhasDoMapa;
    const std::string vCabecalho = Crases(vCelulas[1])[0];
    if (std::find(vPublicos.begin(), vPublicos.end(), vCabecalho) == vPublicos.end()) {
      vErros.push_back("header not installed: " + vCabecalho + " (row: " + vLinha + ")");
      continue;
    }
    const std::string vTexto = SemComentarios(Le(pSrc / vCabecalho));
    for (const std::string& vNome : Crases(vCelulas[2])) {
      for (const std::string& vId : Identificadores(vNome)) {
        if (!std::regex_search(vTexto, std::regex("(^|[^\\w~])" + vId + "\\b"))) {
          vErros.push_back("name not declared in " + vCabecalho + ": " + vId + " (of " + vNome +
                           ")");
        }
      }
    }
  }
  if (vLinhasDoMapa == 0) vErros.push_back("the unit map has no row");
  return vErros;
}

int Uso() {
  std::cerr << "uso: biblioteca-doc --gerar ROOT | --verificar ROOT [DOC]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Uso();
  const std::string vModo = argv[1];
  const fs::path vRaiz = argv[2];
  const fs::path vSrc = vRaiz / "src";
  const fs::path vDoc = argc > 3 ? fs::path(argv[3]) : vRaiz / "docs/biblioteca.md";
  const std::string vTexto = Le(vDoc);
  const std::string vNovo = ComIndice(vTexto, Indice(vSrc));
  if (vModo == "--gerar") {
    if (vNovo.empty()) {
      std::cerr << vDoc.string() << ": the index markers are missing\n";
      return 1;
    }
    std::ofstream(vDoc, std::ios::binary) << vNovo;
    return 0;
  }
  if (vModo != "--verificar") return Uso();
  std::vector<std::string> vErros = VerificaMapa(vTexto, vSrc);
  if (vNovo.empty()) {
    vErros.push_back("the index markers are missing");
  } else if (vNovo != vTexto) {
    vErros.push_back("the header index is out of date; regenerate it: " + Regenera);
  }
  for (const std::string& vErro : vErros) std::cerr << vDoc.string() << ": " << vErro << "\n";
  return vErros.empty() ? 0 : 1;
}
