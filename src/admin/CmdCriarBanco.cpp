// criar-banco: a fresh store database through the embedded engine, from a schema script, with the
// caminho.ini, FILA/ and log/ of an installation folder beside it (the demo of scripts/run.sh).
// The password never goes on the command line: "--senha -" reads it from the first line of
// stdin, else a random one is made; caminho.ini is created 0640.
//
// root in a folder another account owns (the service's, as the README suggests) works there as
// that account, in a child process: what it makes is that account's from the start, and nothing
// the account planted there (a link, a FIFO) can lead root's rights elsewhere. In a folder of
// root's, every folder on the way must be root's alone, so that no other account can swap one.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <quenarde/admin/ArquivoProtegido.h>
#include <quenarde/admin/CaminhoIniAdmin.h>
#include <quenarde/admin/Command.h>
#include <quenarde/admin/ExecucaoComoConta.h>
#include <quenarde/admin/LeituraSenha.h>
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/RegularFile.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>

namespace quenarde::admin {

namespace {

constexpr const char* NomeBanco = "loja.fdb";

struct TArgsCriarBanco {
  std::string Pasta;
  std::string Esquema;
  std::string Usuario = "SYSDBA";
  bool SenhaDaEntrada = false;                             // else a random one
  bool SenhaNaLinha = false;                               // refused: "--senha S"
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
      vArgs.SenhaDaEntrada = vValor == "-";
      vArgs.SenhaNaLinha = vValor != "-";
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

// Everything criar-banco will make, settled before any of it is made (and before root hands
// the work to the folder's owner, who may read neither the schema nor the cipher key).
struct TPlano {
  std::string Pasta;  // absolute, with a trailing '/'
  std::string Banco;
  std::string Usuario;
  std::string Senha;
  std::vector<std::string> Comandos;
  std::vector<std::pair<std::string, std::string>> Pares;
  std::string CaminhoIni;  // the text of caminho.ini
};

[[noreturn]] void Falha(const std::string& pMotivo) {
  throw std::runtime_error("criar-banco: " + pMotivo);
}

void InserePares(TConnection& pConexao, const TPlano& pPlano) {
  TQuery vQuery(pConexao);
  vQuery.SetSQL("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES (:MAQUINA, :MAQUINAECF)");
  for (const auto& [vFilial, vMaquina] : pPlano.Pares) {
    vQuery.ParamByName("MAQUINA").AsString(vFilial);
    vQuery.ParamByName("MAQUINAECF").AsString(vMaquina);
    vQuery.ExecSQL();
  }
}

// What stands at pNome in the folder, never following a link; nullopt when nothing does.
std::optional<struct stat> OQueHa(int pPasta, const std::string& pNome) {
  struct stat vInfo {};
  if (::fstatat(pPasta, pNome.c_str(), &vInfo, AT_SYMLINK_NOFOLLOW) == 0) return vInfo;
  if (errno != ENOENT) Falha("não foi possível ver " + pNome + ": " + std::strerror(errno));
  return std::nullopt;
}

// FILA/ or log/ already there must be a folder itself, never a link to one.
void ConferePastaExistente(int pPasta, const TPlano& pPlano, const std::string& pNome) {
  const std::optional<struct stat> vHa = OQueHa(pPasta, pNome);
  if (!vHa || S_ISDIR(vHa->st_mode)) return;
  if (S_ISLNK(vHa->st_mode)) {
    Falha(pPlano.Pasta + pNome +
          " é um link simbólico; nada foi criado (remova-o ou crie a pasta)");
  }
  Falha(pPlano.Pasta + pNome + " já existe e não é uma pasta; nada foi criado");
}

// FILA/ and log/ hold a row's values and the log: never open to others, whatever the umask.
void CriaPastaFechada(int pPasta, const TPlano& pPlano, const std::string& pNome) {
  if (::mkdirat(pPasta, pNome.c_str(), 0750) == 0) return;
  if (errno != EEXIST) {
    Falha("não foi possível criar " + pPlano.Pasta + pNome + ": " + std::strerror(errno));
  }
  ConferePastaExistente(pPasta, pPlano, pNome);
}

void CriaBanco(int pPasta, const TPlano& pPlano) {
  TConnectionParams vParametros;
  vParametros.Database = pPlano.Banco;
  vParametros.UserName = pPlano.Usuario;
  vParametros.Password = pPlano.Senha;
  TConnection::CreateDatabase(vParametros);
  try {
    TConnection vConexao;
    vConexao.Open(vParametros);
    for (const std::string& vComando : pPlano.Comandos) vConexao.ExecuteDirect(vComando);
    InserePares(vConexao, pPlano);
  } catch (...) {
    // A half-built database would block the next attempt.
    ::unlinkat(pPasta, NomeBanco, 0);
    throw;
  }
}

// The work itself, as the account that owns the folder (or as root in a folder no other account
// can change).
int CriaNaPasta(int pPasta, const TPlano& pPlano) {
  if (OQueHa(pPasta, NomeBanco) || OQueHa(pPasta, "caminho.ini")) {
    std::cerr << "criar-banco: " << pPlano.Banco << " ou " << pPlano.Pasta
              << "caminho.ini já existe; nada foi alterado\n";
    return 1;
  }
  for (const char* vNome : {"FILA", "log"}) ConferePastaExistente(pPasta, pPlano, vNome);
  for (const char* vNome : {"FILA", "log"}) CriaPastaFechada(pPasta, pPlano, vNome);
  CriaBanco(pPasta, pPlano);
  GravaArquivoProtegido(pPlano.Pasta + "caminho.ini", pPlano.CaminhoIni);
  ShutdownFirebird();
  return 0;
}

// The folder, made when missing and opened as it is: a link there is refused, not followed.
TFileDescriptor AbrePasta(const std::string& pPasta) {
  if (!ForceDirectories(pPasta)) Falha("não foi possível criar a pasta " + pPasta);
  // Without the trailing '/', which would make the system follow a link after all.
  const std::string vNome = ExcludeTrailingPathDelimiter(pPasta);
  TFileDescriptor vPasta(
      ::open(vNome.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (vPasta.Get() >= 0) return vPasta;
  if (errno == ELOOP) {
    Falha(vNome + " é um link simbólico; passe a pasta a que ele leva");
  }
  Falha("não foi possível abrir a pasta " + vNome + ": " + std::strerror(errno));
}

std::string Modo(mode_t pModo) {
  char vTexto[8];
  std::snprintf(vTexto, sizeof vTexto, "%04o", static_cast<unsigned>(pModo & 07777));
  return vTexto;
}

// root working by name in a folder of its own: no other account may rename or replace anything
// on the way to it (a folder writable by others only with the sticky bit, and never the
// database's folder itself).
void ExigePastaSoDeRoot(int pPasta, const std::string& pNome) {
  struct stat vInfo {};
  if (::fstat(pPasta, &vInfo) != 0 || (vInfo.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    Falha(pNome + " pode ser alterada por outras contas (modo " + Modo(vInfo.st_mode) +
          "); crie o banco numa pasta que só o dono altere");
  }
  std::error_code vErro;
  std::filesystem::path vAcima = std::filesystem::canonical(pNome, vErro).parent_path();
  for (; !vErro; vAcima = vAcima.parent_path()) {
    if (::lstat(vAcima.c_str(), &vInfo) != 0) break;
    const bool vOutrosGravam = (vInfo.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (vInfo.st_uid != 0 || (vOutrosGravam && (vInfo.st_mode & S_ISVTX) == 0)) {
      Falha(vAcima.string() + " pode ser alterada por outra conta (dono " +
            std::to_string(vInfo.st_uid) + ", modo " + Modo(vInfo.st_mode) +
            "); crie o banco numa pasta da conta que vai usá-lo, ou num caminho só de root");
    }
    if (vAcima == vAcima.root_path()) return;
  }
  Falha("não foi possível conferir as pastas acima de " + pNome);
}

std::string NomeDoDono(uid_t pUsuario, gid_t pGrupo) {
  const passwd* vDono = ::getpwuid(pUsuario);
  const group* vGrupo = ::getgrgid(pGrupo);
  return (vDono != nullptr ? vDono->pw_name : std::to_string(pUsuario)) + ":" +
         (vGrupo != nullptr ? vGrupo->gr_name : std::to_string(pGrupo));
}

// root in a folder of another account becomes that account for the work (its groups, with the
// folder's as its own, so that what it makes gets the folder's group).
int CriaComoDono(int pPasta, const struct stat& pDono, const TPlano& pPlano) {
  const passwd* vConta = ::getpwuid(pDono.st_uid);
  const std::string vNome = vConta != nullptr ? vConta->pw_name : std::string();
  const gid_t vGrupoDaConta = vConta != nullptr ? vConta->pw_gid : pDono.st_gid;
  const int vCodigo =
      ExecutaComoConta({pDono.st_uid, pDono.st_gid, vGrupoDaConta, vNome}, "criar-banco",
                       NomeDoDono(pDono.st_uid, pDono.st_gid) + ", dono da pasta",
                       [&] { return CriaNaPasta(pPasta, pPlano); });
  if (vCodigo == 0) {
    std::cerr << "criar-banco: " << pPlano.Banco << ", FILA/ e log/ criados como "
              << NomeDoDono(pDono.st_uid, pDono.st_gid) << ", dono da pasta\n";
  }
  return vCodigo;
}

// A word for a shell: as it is when it needs no quoting.
std::string ParaShell(const std::string& pTexto) {
  const bool vSimples =
      !pTexto.empty() && pTexto.find_first_not_of(
                             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                             "0123456789_./:@%+=,-") == std::string::npos;
  if (vSimples) return pTexto;
  std::string vTexto = "'";
  for (const char c : pTexto) vTexto += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return vTexto + "'";
}

// The program reads the caminho.ini of its own folder: a database made elsewhere is the
// service's only once that one names it.
void DizOQueFazerDepois(const TPlano& pPlano, const TArgsCriarBanco& pArgs, uid_t pDono) {
  const std::string vPrograma = ExeFileName();
  const std::string vInstalacao = ExtractFilePath(vPrograma);
  if (pPlano.Pasta == vInstalacao) return;
  if (::geteuid() == 0 && pDono == 0 && ::getpwnam("quenarde") != nullptr) {
    std::cerr << "aviso: " << pPlano.Banco << " é de root; para o serviço gravar nele: chown "
              << "quenarde:quenarde " << pPlano.Banco << " (e a pasta do banco em ReadWritePaths= "
              << "da unidade, veja o README)\n";
  }
  std::cerr << "criar-banco: o serviço lê o caminho.ini de " << vInstalacao
            << ", não o desta pasta; para ele usar este banco, rode como root ("
            << (pArgs.SenhaDaEntrada ? "com a mesma senha em $SENHA"
                                     : "o motor embutido não confere a senha de um banco local: "
                                       "a que configurar pedir pode ser qualquer uma")
            << "):\n  " << (pArgs.SenhaDaEntrada ? "printf '%s\\n' \"$SENHA\" | " : "")
            << ParaShell(vPrograma) << " configurar --dir "
            << ParaShell(ExcludeTrailingPathDelimiter(vInstalacao)) << " --caminho "
            << ParaShell(pPlano.Banco) << " --usuario " << ParaShell(pPlano.Usuario)
            << (pArgs.SenhaDaEntrada ? " --senha -" : "") << "\n";
}

int CriarBanco(const std::vector<std::string>& pArgs) {
  const std::optional<TArgsCriarBanco> vArgs = LeArgs(pArgs);
  if (!vArgs) return UsageError("criar-banco");
  if (vArgs->SenhaNaLinha) {
    std::cerr << "criar-banco: a senha não vai na linha de comando, onde outros a veem; passe-a "
                 "pela entrada padrão com --senha -, ou omita --senha para uma aleatória\n";
    return 2;
  }
  TPlano vPlano;
  // caminho.ini must name the database by an absolute path: the program runs from anywhere.
  vPlano.Pasta = IncludeTrailingPathDelimiter(
      std::filesystem::absolute(vArgs->Pasta).lexically_normal().string());
  vPlano.Banco = vPlano.Pasta + NomeBanco;
  vPlano.Usuario = vArgs->Usuario;
  vPlano.Pares = vArgs->Pares;
  const TFileDescriptor vPasta = AbrePasta(vPlano.Pasta);
  struct stat vDono {};
  if (::fstat(vPasta.Get(), &vDono) != 0) Falha("não foi possível ver " + vPlano.Pasta);
  vPlano.Comandos = TLeitorScript(ReadTextFile(vArgs->Esquema)).Comandos();
  vPlano.Senha = vArgs->SenhaDaEntrada ? LeLinhaDaEntrada() : SenhaAleatoria();
  vPlano.CaminhoIni = TextoCaminhoIniCifrado("", vPlano.Banco, vPlano.Usuario, vPlano.Senha);

  int vCodigo = 0;
  if (::geteuid() == 0 && vDono.st_uid != 0) {
    vCodigo = CriaComoDono(vPasta.Get(), vDono, vPlano);
  } else {
    if (::geteuid() == 0)
      ExigePastaSoDeRoot(vPasta.Get(), ExcludeTrailingPathDelimiter(vPlano.Pasta));
    vCodigo = CriaNaPasta(vPasta.Get(), vPlano);
  }
  if (vCodigo != 0) return vCodigo;
  std::cout << vPlano.Banco << std::endl;
  DizOQueFazerDepois(vPlano, *vArgs, vDono.st_uid);
  return 0;
}

const bool vRegistrado = RegisterCommand(
    {"criar-banco",
     "criar-banco --dir PASTA --esquema ARQUIVO.sql [--usuario U] [--senha -] "
     "[--par FILIAL:MAQUINA]...",
     &CriarBanco,
     "Cria PASTA/loja.fdb pelo Firebird embutido a partir de um script de esquema (isql), com\n"
     "caminho.ini, FILA/ e log/ ao lado, e os pares FILIAL:MAQUINA em IGFMAQUINA. Sem --senha,\n"
     "uma senha aleatória (guardada só, cifrada, no caminho.ini); --senha - lê da entrada\n"
     "padrão (a senha nunca vai na linha de comando). Como root numa pasta de outra conta (a do\n"
     "serviço), trabalha como essa conta: o banco, FILA/ e log/ ficam com o dono e o grupo da\n"
     "pasta; um link simbólico no lugar deles é recusado. Numa pasta fora da instalação, diz o\n"
     "comando configurar que faz o serviço usar o banco.\n"
     "Saída: 0, 1 quando algo já existe ou falha, 2 com argumentos ruins."});

}  // namespace

}  // namespace quenarde::admin
