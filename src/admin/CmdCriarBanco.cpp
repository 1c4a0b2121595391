// criar-banco: a fresh store database through the embedded engine, from a schema script, with the
// caminho.ini, FILA/ and log/ of an installation folder beside it (the demo of scripts/run.sh).
// "--senha -" reads the password from the first line of stdin; caminho.ini is created 0640.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <quenarde/admin/CaminhoIniAdmin.h>
#include <quenarde/admin/Command.h>
#include <quenarde/admin/LeituraSenha.h>
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>

namespace quenarde::admin {

namespace {

constexpr const char* NomeBanco = "loja.fdb";

struct TArgsCriarBanco {
  std::string Pasta;
  std::string Esquema;
  std::string Usuario = "SYSDBA";
  std::string Senha;                                       // empty: a random one
  std::vector<std::pair<std::string, std::string>> Pares;  // filial, maquina
};

std::optional<std::pair<std::string, std::string>> LePar(const std::string& pTexto) {
  const std::size_t vSeparador = pTexto.find(':');
  if (vSeparador == std::string::npos || vSeparador == 0 || vSeparador + 1 == pTexto.size()) {
    return std::nullopt;
  }
  return std::make_pair(pTexto.substr(0, vSeparador), pTexto.substr(vSeparador + 1));
}

std::optional<TArgsCriarBanco> LeArgs(const std::vector<std::string>& pArgs) {
  TArgsCriarBanco vArgs;
  for (std::size_t i = 0; i < pArgs.size(); i += 2) {
    if (i + 1 >= pArgs.size()) return std::nullopt;
    const std::string& vValor = pArgs[i + 1];
    if (pArgs[i] == "--dir") {
      vArgs.Pasta = vValor;
    } else if (pArgs[i] == "--esquema") {
      vArgs.Esquema = vValor;
    } else if (pArgs[i] == "--usuario") {
      vArgs.Usuario = vValor;
    } else if (pArgs[i] == "--senha") {
      vArgs.Senha = vValor;
    } else if (pArgs[i] == "--par") {
      auto vPar = LePar(vValor);
      if (!vPar) return std::nullopt;
      vArgs.Pares.push_back(std::move(*vPar));
    } else {
      return std::nullopt;
    }
  }
  if (vArgs.Pasta.empty() || vArgs.Esquema.empty() || vArgs.Usuario.empty()) return std::nullopt;
  return vArgs;
}

std::string SenhaAleatoria() {
  std::ifstream vAleatorio("/dev/urandom", std::ios::binary);
  std::string vSenha;
  for (int i = 0; i < 12; ++i) {
    const int vByte = vAleatorio.get();
    vSenha += "0123456789abcdef"[(vByte < 0 ? i : vByte) & 15];
  }
  return vSenha;
}

// Statements of an isql-style script: ';' ends one (or the terminator of "SET TERM"), quotes and
// comments are skipped over; isql's own commands (SET ..., COMMIT) are dropped, since every
// statement here commits on its own.
class TLeitorScript {
 public:
  explicit TLeitorScript(std::string pTexto) : vTexto(std::move(pTexto)) {}

  std::vector<std::string> Comandos() {
    std::vector<std::string> vComandos;
    std::string vAtual;
    while (vPos < vTexto.size()) {
      if (Comentario(vAtual) || Citacao(vAtual)) continue;
      if (vTexto.compare(vPos, vTerminador.size(), vTerminador) == 0) {
        vPos += vTerminador.size();
        Guarda(Trim(vAtual), vComandos);
        vAtual.clear();
        continue;
      }
      vAtual += vTexto[vPos++];
    }
    Guarda(Trim(vAtual), vComandos);
    return vComandos;
  }

 private:
  bool Comentario(std::string& pAtual) {
    if (vTexto.compare(vPos, 2, "--") == 0) {
      const std::size_t vFim = vTexto.find('\n', vPos);
      vPos = vFim == std::string::npos ? vTexto.size() : vFim;
      pAtual += ' ';
      return true;
    }
    if (vTexto.compare(vPos, 2, "/*") == 0) {
      const std::size_t vFim = vTexto.find("*/", vPos + 2);
      vPos = vFim == std::string::npos ? vTexto.size() : vFim + 2;
      pAtual += ' ';
      return true;
    }
    return false;
  }

  bool Citacao(std::string& pAtual) {
    const char vAspa = vTexto[vPos];
    if (vAspa != '\'' && vAspa != '"') return false;
    const std::size_t vFim = vTexto.find(vAspa, vPos + 1);
    const std::size_t vAte = vFim == std::string::npos ? vTexto.size() : vFim + 1;
    pAtual += vTexto.substr(vPos, vAte - vPos);
    vPos = vAte;
    return true;
  }

  void Guarda(const std::string& pComando, std::vector<std::string>& pComandos) {
    if (pComando.empty()) return;
    const std::string vMaiusculo = UpperCase(pComando);
    if (vMaiusculo.rfind("SET TERM", 0) == 0) {
      vTerminador = Trim(pComando.substr(8));
      return;
    }
    if (vMaiusculo.rfind("SET ", 0) == 0 || vMaiusculo == "COMMIT" || vMaiusculo == "COMMIT WORK") {
      return;
    }
    pComandos.push_back(pComando);
  }

  std::string vTexto;
  std::size_t vPos = 0;
  std::string vTerminador = ";";
};

void InserePares(TConnection& pConexao, const TArgsCriarBanco& pArgs) {
  TQuery vQuery(pConexao);
  vQuery.SetSQL("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES (:MAQUINA, :MAQUINAECF)");
  for (const auto& [vFilial, vMaquina] : pArgs.Pares) {
    vQuery.ParamByName("MAQUINA").AsString(vFilial);
    vQuery.ParamByName("MAQUINAECF").AsString(vMaquina);
    vQuery.ExecSQL();
  }
}

// FILA/ and log/ hold a row's values and the log: never open to others, whatever the umask.
bool CriaPastaFechada(const std::string& pPasta, const std::string& pNome) {
  if (!ForceDirectories(pPasta)) return false;
  return ::mkdir((pPasta + pNome).c_str(), 0750) == 0 || DirectoryExists(pPasta + pNome);
}

// root making the database in a folder of another account (the service's, as the README
// suggests) hands what it made there to that account, which must write it; in a folder of
// root's it says how.
void EntregaAoDonoDaPasta(const std::string& pPasta, const std::string& pBanco) {
  struct stat vPasta {};
  if (::geteuid() != 0 || ::stat(pPasta.c_str(), &vPasta) != 0) return;
  if (vPasta.st_uid == 0) {
    if (::getpwnam("quenarde") != nullptr) {
      std::cerr << "aviso: " << pBanco << " é de root; para o serviço gravar nele: chown "
                << "quenarde:quenarde " << pBanco << " (e a pasta do banco em ReadWritePaths= "
                << "da unidade, veja o README)\n";
    }
    return;
  }
  for (const std::string& vCaminho : {pBanco, pPasta + "FILA", pPasta + "log"}) {
    if (::chown(vCaminho.c_str(), vPasta.st_uid, vPasta.st_gid) != 0) {
      throw std::runtime_error("criar-banco: não foi possível entregar " + vCaminho +
                               " ao dono da pasta: " + std::strerror(errno));
    }
  }
  const passwd* vDono = ::getpwuid(vPasta.st_uid);
  const group* vGrupo = ::getgrgid(vPasta.st_gid);
  std::cerr << "criar-banco: " << pBanco << ", FILA/ e log/ entregues a "
            << (vDono != nullptr ? vDono->pw_name : std::to_string(vPasta.st_uid)) << ":"
            << (vGrupo != nullptr ? vGrupo->gr_name : std::to_string(vPasta.st_gid))
            << ", dono da pasta\n";
}

int CriarBanco(const std::vector<std::string>& pArgs) {
  const std::optional<TArgsCriarBanco> vArgs = LeArgs(pArgs);
  if (!vArgs) return UsageError("criar-banco");
  // caminho.ini must name the database by an absolute path: the program runs from anywhere.
  const std::string vPasta = IncludeTrailingPathDelimiter(
      std::filesystem::absolute(vArgs->Pasta).lexically_normal().string());
  const std::string vBanco = vPasta + NomeBanco;
  if (FileExists(vBanco) || FileExists(vPasta + "caminho.ini")) {
    std::cerr << "criar-banco: " << vBanco << " ou " << vPasta
              << "caminho.ini já existe; nada foi alterado\n";
    return 1;
  }
  if (!CriaPastaFechada(vPasta, "FILA") || !CriaPastaFechada(vPasta, "log")) {
    std::cerr << "criar-banco: não foi possível criar as pastas em " << vPasta << "\n";
    return 1;
  }
  const std::vector<std::string> vComandos = TLeitorScript(ReadTextFile(vArgs->Esquema)).Comandos();
  const std::string vSenha = vArgs->Senha.empty()  ? SenhaAleatoria()
                             : vArgs->Senha == "-" ? LeLinhaDaEntrada()
                                                   : vArgs->Senha;
  TConnectionParams vParametros;
  vParametros.Database = vBanco;
  vParametros.UserName = vArgs->Usuario;
  vParametros.Password = vSenha;
  TConnection::CreateDatabase(vParametros);
  try {
    TConnection vConexao;
    vConexao.Open(vParametros);
    for (const std::string& vComando : vComandos) vConexao.ExecuteDirect(vComando);
    InserePares(vConexao, *vArgs);
  } catch (...) {
    // A half-built database would block the next attempt.
    DeleteFile(vBanco);
    throw;
  }
  GravaCaminhoIni(vPasta, vBanco, vArgs->Usuario, vSenha);
  ShutdownFirebird();
  EntregaAoDonoDaPasta(vPasta, vBanco);
  std::cout << vBanco << "\n";
  return 0;
}

const bool vRegistrado = RegisterCommand(
    {"criar-banco",
     "criar-banco --dir PASTA --esquema ARQUIVO.sql [--usuario U] [--senha S|-] "
     "[--par FILIAL:MAQUINA]...",
     &CriarBanco,
     "Cria PASTA/loja.fdb pelo Firebird embutido a partir de um script de esquema (isql), com\n"
     "caminho.ini, FILA/ e log/ ao lado, e os pares FILIAL:MAQUINA em IGFMAQUINA. Sem --senha,\n"
     "uma senha aleatória; --senha - lê da entrada padrão. Como root numa pasta de outra conta\n"
     "(a do serviço), o banco, FILA/ e log/ ficam com o dono e o grupo da pasta.\n"
     "Saída: 0, 1 quando algo já existe ou falha, 2 com argumentos ruins."});

}  // namespace

}  // namespace quenarde::admin
