// reprocessar: puts failed queue rows (status 3) back to pending, but only
// those whose script file is still in FILA (without it the engine would only
// fail them again with "Arquivo não encontrado.").
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/queue/RotinasComunsOffline.h>
#include <quenarde/queue/UFilaintegoffline.h>

namespace quenarde::admin {

namespace {

// Parsed command line: the installation folder, plus either one row ID (Id > 0) or the flag for
// every failed row (Falhas).
struct TArgsReprocessar {
  std::string Pasta;
  int Id = 0;
  bool Falhas = false;
};

// Reads the arguments left to right. --falhas is a bare flag, while --dir and --id each consume
// the next word. Any other word fails, and so does an option left without a value, because it then
// falls into the final else. An --id that does not parse or is not positive also fails. A repeated
// --dir or --id keeps its last value.
bool LeArgs(const std::vector<std::string>& pArgs, TArgsReprocessar& pLidos) {
  for (std::size_t i = 0; i < pArgs.size(); ++i) {
    const std::string& vArg = pArgs[i];
    if (vArg == "--falhas") {
      pLidos.Falhas = true;
    } else if ((vArg == "--dir" || vArg == "--id") && i + 1 < pArgs.size()) {
      const std::string& vValor = pArgs[++i];
      if (vArg == "--dir") {
        pLidos.Pasta = vValor;
      } else if (!TryStrToInt(vValor, pLidos.Id) || pLidos.Id <= 0) {
        return false;
      }
    } else {
      return false;
    }
  }
  // Needs a folder and exactly one selector. For "--dir /x --id 5 --falhas", Falhas is true and Id
  // > 0 is true, so true != true rejects it; with neither selector, false != false rejects it too.
  return !pLidos.Pasta.empty() && (pLidos.Falhas != (pLidos.Id > 0));
}

// With pId > 0 the query returns that ID only if the row has STATUS 3. Otherwise it returns every
// failed row in ascending ID order.
std::vector<int> IdsFalhados(TConnection& pConexao, int pId) {
  std::vector<int> vIds;
  TQuery vQry(pConexao);
  vQry.SetSQL(pId > 0 ? "SELECT ID FROM FILAINTEGOFFLINE WHERE STATUS = 3 AND ID = :ID"
                      : "SELECT ID FROM FILAINTEGOFFLINE WHERE STATUS = 3 ORDER BY ID");
  if (pId > 0) vQry.ParamByName("ID").AsInteger(pId);
  for (vQry.Open(); !vQry.Eof(); vQry.Next()) vIds.push_back(vQry.FieldByName("ID").AsInteger());
  return vIds;
}

// Back to pending with no execution date, so the window counts it again.
int Reprocessa(const TArgsReprocessar& pArgs) {
  TConnection vConexao;
  AbreConexao(vConexao);
  const std::vector<int> vIds = IdsFalhados(vConexao, pArgs.Id);
  // Only an explicit --id is an error when nothing matches. With --falhas, an empty list still
  // commits and prints "Reenfileirados: 0".
  if (pArgs.Id > 0 && vIds.empty()) {
    std::cerr << "ID " << pArgs.Id << " não é um registro com falha (status 3).\n";
    return 1;
  }
  TQuery vAtualiza(vConexao);
  // The UPDATE repeats STATUS = 3, so a row whose status changed after the SELECT is not reset.
  vAtualiza.SetSQL(
      "UPDATE FILAINTEGOFFLINE SET STATUS = 0, DATA_EXECUCAO = NULL, MSG_ERRO = NULL "
      "WHERE ID = :ID AND STATUS = 3");
  int vReenfileirados = 0;
  std::vector<int> vSemScript;
  // All resets share one transaction that is committed once after the loop. An exception before
  // the Commit propagates to Reprocessar, which prints it.
  vConexao.StartTransaction();
  for (const int vId : vIds) {
    // A row without its script stays in STATUS 3; it is only listed after the commit.
    if (!FileExists(CaminhoScript(vId))) {
      vSemScript.push_back(vId);
      continue;
    }
    vAtualiza.ParamByName("ID").AsInteger(vId);
    vReenfileirados += vAtualiza.ExecSQL();
  }
  vConexao.Commit();
  std::cout << "Reenfileirados: " << vReenfileirados << "\n";
  for (const int vId : vSemScript) {
    std::cout << "Não reenfileirado: ID " << vId << " (script " << CaminhoScript(vId)
              << " não encontrado)\n";
  }
  // Exits 1 whenever any row was skipped, even if others were put back to pending.
  return vSemScript.empty() ? 0 : 1;
}

int Reprocessar(const std::vector<std::string>& pArgs) {
  TArgsReprocessar vArgs;
  if (!LeArgs(pArgs, vArgs)) return UsageError("reprocessar");
  // Points the program's folder at --dir before any connection is opened.
  OverrideExeDir(vArgs.Pasta);
  // Stays 1 when Reprocessa throws.
  int vCodigo = 1;
  try {
    vCodigo = Reprocessa(vArgs);
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
  }
  // Shuts the engine down after success and after an exception alike.
  ShutdownFirebird();
  return vCodigo;
}

const bool vReprocessarRegistrado = RegisterCommand(
    {"reprocessar", "reprocessar --dir PASTA (--id N | --falhas)", &Reprocessar,
     "Põe de volta como pendentes (STATUS 0) as linhas que falharam (STATUS 3), uma (--id) ou\n"
     "todas (--falhas), só as que ainda têm o script em FILA/. Saída: 0, 1 quando falha,\n"
     "2 com argumentos ruins."});

}  // namespace
}  // namespace quenarde::admin
