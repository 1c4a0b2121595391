// enfileirar: queues one row the way a producer does (row + FILA/<ID>.json). The row goes
// through the connection of caminho.ini, or through the producer's own (--caminho, --usuario and
// the password from stdin with "--senha -", else asked on the terminal): a producer writes
// FILA/ through its group and never reads the service's secrets.
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <quenarde/admin/ArquivoProtegido.h>
#include <quenarde/admin/Command.h>
#include <quenarde/admin/LeituraSenha.h>
#include <quenarde/db/Connection.h>
#include <quenarde/db/Transaction.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/queue/RotinasComunsOffline.h>
#include <quenarde/queue/UFilaintegoffline.h>
#include <quenarde/queue/UFilaintegofflineDAO.h>

namespace quenarde::admin {

namespace {

struct TArgsEnfileirar {
  std::string Pasta, Filial, Maquina, Tabela, SQL, Acao;
  std::string Caminho, Usuario;  // the producer's own connection; empty: caminho.ini
  bool SenhaDaEntrada = false;
  int IdOrigem = 0;
  std::vector<TCampo> Parametros;
};

// NOME:TIPO:VALOR; the value may itself hold ':'.
bool LeParametro(const std::string& pTexto, TCampo& pCampo) {
  const size_t vPrimeiro = pTexto.find(':');
  if (vPrimeiro == std::string::npos || vPrimeiro == 0) return false;
  const size_t vSegundo = pTexto.find(':', vPrimeiro + 1);
  if (vSegundo == std::string::npos) return false;
  pCampo.Setnome(pTexto.substr(0, vPrimeiro));
  pCampo.Settipo(pTexto.substr(vPrimeiro + 1, vSegundo - vPrimeiro - 1));
  pCampo.Setvalor(pTexto.substr(vSegundo + 1));
  return TipoCampoValido(pCampo.tipo()) && pCampo.nome() != NomeCampoSQL;
}

bool LeArgsEnfileirar(const std::vector<std::string>& pArgs, TArgsEnfileirar& pSaida) {
  for (size_t i = 0; i < pArgs.size(); i += 2) {
    if (i + 1 >= pArgs.size()) return false;
    const std::string& vOpcao = pArgs[i];
    const std::string& vValor = pArgs[i + 1];
    if (vOpcao == "--dir") {
      pSaida.Pasta = vValor;
    } else if (vOpcao == "--filial") {
      pSaida.Filial = vValor;
    } else if (vOpcao == "--maquina") {
      pSaida.Maquina = vValor;
    } else if (vOpcao == "--tabela") {
      pSaida.Tabela = vValor;
    } else if (vOpcao == "--sql") {
      pSaida.SQL = vValor;
    } else if (vOpcao == "--caminho") {
      pSaida.Caminho = vValor;
    } else if (vOpcao == "--usuario") {
      pSaida.Usuario = vValor;
    } else if (vOpcao == "--senha" && vValor == "-") {
      pSaida.SenhaDaEntrada = true;
    } else if (vOpcao == "--acao") {
      pSaida.Acao = vValor;
    } else if (vOpcao == "--id-origem") {
      if (!TryStrToInt(vValor, pSaida.IdOrigem)) return false;
    } else if (vOpcao == "--param") {
      TCampo vCampo;
      if (!LeParametro(vValor, vCampo)) return false;
      pSaida.Parametros.push_back(vCampo);
    } else {
      return false;
    }
  }
  // The producer's connection is given whole or not at all.
  const bool vConexaoPropria = !pSaida.Caminho.empty() || !pSaida.Usuario.empty();
  if (vConexaoPropria && (pSaida.Caminho.empty() || pSaida.Usuario.empty())) return false;
  if (!vConexaoPropria && pSaida.SenhaDaEntrada) return false;
  return !pSaida.Pasta.empty() && !pSaida.Filial.empty() && !pSaida.Maquina.empty() &&
         !pSaida.Tabela.empty() && !pSaida.SQL.empty();
}

std::string Script(const TArgsEnfileirar& pArgs) {
  TColCampo vCampos;
  auto vSQL = std::make_unique<TCampo>();
  vSQL->Setnome(NomeCampoSQL);
  vSQL->Settipo("S");
  vSQL->Setvalor(pArgs.SQL);
  vCampos.Adiciona(std::move(vSQL));
  for (const TCampo& vParametro : pArgs.Parametros) {
    vCampos.Adiciona(std::make_unique<TCampo>(vParametro));
  }
  return GeraScript(vCampos);
}

void AbreConexaoDoProdutor(const TArgsEnfileirar& pArgs, TConnection& pConexao) {
  const std::optional<std::string> vSenha =
      pArgs.SenhaDaEntrada
          ? std::optional<std::string>(LeLinhaDaEntrada())
          : PerguntaNoTerminal("Senha de " + pArgs.Usuario + " em " + pArgs.Caminho + ": ");
  if (!vSenha) {
    throw std::runtime_error(
        "enfileirar: sem terminal para perguntar a senha; passe-a pela entrada padrão com "
        "--senha -");
  }
  TConnectionParams vParametros;
  vParametros.Database = pArgs.Caminho;
  vParametros.UserName = pArgs.Usuario;
  vParametros.Password = *vSenha;
  pConexao.Open(vParametros);
}

// A producer of FILA/ may have taken the next ID's name: a folder there cannot be replaced, and
// nothing else there is a script of ours. The row is undone (its ID stays unused) and the name
// said, instead of a system error.
void ExigeNomeLivre(const std::string& pCaminho) {
  struct stat vInfo {};
  if (::lstat(pCaminho.c_str(), &vInfo) != 0 || S_ISREG(vInfo.st_mode)) return;
  const char* const vTipo = S_ISDIR(vInfo.st_mode)    ? "uma pasta"
                            : S_ISLNK(vInfo.st_mode)  ? "um link simbólico"
                            : S_ISFIFO(vInfo.st_mode) ? "um FIFO"
                                                      : "um arquivo especial";
  throw std::runtime_error("enfileirar: " + pCaminho + " já existe e é " + vTipo +
                           ", não um script; a linha foi desfeita e nada foi enfileirado (remova-o "
                           "e enfileire de novo)");
}

// The row becomes visible (pending) only with the commit, after its file exists.
int Enfileira(const TArgsEnfileirar& pArgs) {
  TConnection vConexao;
  if (pArgs.Caminho.empty()) {
    AbreConexao(vConexao);  // deciphers caminho.ini: raises when the key file cannot be read
  } else {
    AbreConexaoDoProdutor(pArgs, vConexao);
  }
  TTransaction vTransacao(vConexao);
  TFilaintegoffline vLinha;
  vLinha.SetId_origem(pArgs.IdOrigem);
  vLinha.SetCodempresa(pArgs.Filial);
  vLinha.SetMaquina(pArgs.Maquina);
  vLinha.SetAcao(pArgs.Acao);
  vLinha.SetStatus(sfPendente);
  vLinha.SetTabela(pArgs.Tabela);
  vLinha.SetData_inclusao(Now());
  TFilaintegofflineDAO(vConexao).Insere(vLinha, "ID");

  const std::string vCaminho = CaminhoScript(vLinha.Id());
  ForceDirectories(ExtractFilePath(vCaminho));
  ExigeNomeLivre(vCaminho);
  // Temporary file + rename: the engine never sees a half-written script; a row's values are
  // for the service's group only.
  GravaArquivoProtegido(vCaminho, Script(pArgs));
  try {
    vTransacao.Commit();
  } catch (...) {
    DeleteFile(vCaminho);
    throw;
  }
  return vLinha.Id();
}

int Enfileirar(const std::vector<std::string>& pArgs) {
  TArgsEnfileirar vArgs;
  if (!LeArgsEnfileirar(pArgs, vArgs)) return UsageError("enfileirar");
  OverrideExeDir(vArgs.Pasta);
  int vCodigo = 0;
  try {
    std::cout << Enfileira(vArgs) << "\n";
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
    vCodigo = 1;
  }
  ShutdownFirebird();
  return vCodigo;
}

const bool vEnfileirarRegistrado = RegisterCommand(
    {"enfileirar",
     "enfileirar --dir PASTA --filial F --maquina M --tabela T --sql SQL "
     "[--param NOME:TIPO:VALOR]... [--acao A] [--id-origem N] "
     "[--caminho BANCO --usuario U [--senha -]]",
     &Enfileirar,
     "Enfileira uma linha como um produtor: a linha em FILAINTEGOFFLINE (pendente) e o script\n"
     "PASTA/FILA/<ID>.json (0640) com o SQL e os parâmetros NOME:TIPO:VALOR; mostra o ID.\n"
     "A linha vai pela conexão de caminho.ini, ou, para um produtor (grupo quenarde-fila, que\n"
     "não lê caminho.ini), pela sua própria: --caminho BANCO --usuario U e a senha da entrada\n"
     "padrão com --senha -, ou perguntada no terminal. Saída: 0, 1 quando falha, 2 com\n"
     "argumentos ruins.",
     false});

}  // namespace
}  // namespace quenarde::admin
