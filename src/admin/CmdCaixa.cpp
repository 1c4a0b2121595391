// caixa: the cash registers still open (no closing time) in the database
// that TConexao finds.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/admin/ConexaoAdmin.h>
#include <quenarde/domain/DaoComum.h>
#include <quenarde/domain/aberturacaixa/UAberturacaixaDao.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>

namespace quenarde::admin {

namespace {

// Parsed arguments of caixa; Data matters only when ComData is true.
struct TArgsCaixa {
  std::string Pasta;
  bool ComData = false;
  TDateTime Data;
};

// caixa abertos [--data DD/MM/AAAA] [--dir PASTA]
bool LeArgsCaixa(std::vector<std::string> pArgs, TArgsCaixa& pLidos) {
  // pArgs is a copy, so SeparaPasta may take the folder option out of it. What remains must be
  // exactly "abertos" or "abertos --data D", and an unreadable date makes the call fail.
  if (!SeparaPasta(pArgs, pLidos.Pasta) || pArgs.empty() || pArgs[0] != "abertos") return false;
  if (pArgs.size() == 1) return true;
  if (pArgs.size() != 3 || pArgs[1] != "--data") return false;
  pLidos.ComData = true;
  return TryStrToDate(pArgs[2], pLidos.Data);
}

// Open as the checkout question has it: no closing time (NULL or empty).
bool Aberto(const TAberturacaixa& pAbertura) { return Trim(pAbertura.Hora_fh()).empty(); }

std::vector<const TAberturacaixa*> Abertos(const TColAberturacaixa* pTodas,
                                           const TArgsCaixa& pArgs) {
  std::vector<const TAberturacaixa*> vAbertos;
  // A null collection gives an empty list.
  for (int i = 0; pTodas && i < pTodas->Count(); ++i) {
    const TAberturacaixa* v = pTodas->FRetorna(i);
    // With --data, only openings on exactly that date are kept; without it, every open one is
    // kept.
    if (Aberto(*v) && (!pArgs.ComData || v->Dt_abertura() == pArgs.Data)) vAbertos.push_back(v);
  }
  // Sorted by the opening date's value, then by Hora_ab as a string. stable_sort keeps collection
  // order for entries equal on both.
  std::stable_sort(vAbertos.begin(), vAbertos.end(), [](const auto* a, const auto* b) {
    if (a->Dt_abertura().Value != b->Dt_abertura().Value) {
      return a->Dt_abertura().Value < b->Dt_abertura().Value;
    }
    return a->Hora_ab() < b->Hora_ab();
  });
  return vAbertos;
}

int ListaAbertos(const TArgsCaixa& pArgs) {
  const auto vTodas = TAberturacaixaDao(dao::ConexaoCompartilhada()).FRetornaColecao();
  const auto vAbertos = Abertos(vTodas.get(), pArgs);
  if (vAbertos.empty()) {
    std::cout << "Nenhum caixa aberto.\n";
    return 0;
  }
  std::cout << "USUARIO\tCAIXA\tDT_ABERTURA\tHORA_AB\tCODTURNO\tCODEMPRESA\tABERTURAECF\n";
  for (const TAberturacaixa* v : vAbertos) {
    std::cout << v->Usuario() << "\t" << v->Idcaixa() << "\t" << DateToStr(v->Dt_abertura()) << "\t"
              << v->Hora_ab() << "\t" << v->Codturno() << "\t" << v->Codempresa() << "\t"
              << v->Aberturaecf() << "\n";
  }
  return 0;
}

int Caixa(const std::vector<std::string>& pArgs) {
  TArgsCaixa vArgs;
  if (!LeArgsCaixa(pArgs, vArgs)) return UsageError("caixa");
  return ExecutaComConexao(vArgs.Pasta, [&] { return ListaAbertos(vArgs); });
}

// The command is registered by this constant's initializer.
const bool vCaixaRegistrado = RegisterCommand(
    {"caixa", "caixa abertos [--data DD/MM/AAAA] [--dir PASTA]", &Caixa,
     "Lista os caixas abertos (sem hora de fechamento) do banco que o gerenciador de conexões\n"
     "encontra na PASTA (Caminho.ini, Caminho.dir, o registro, Morvane.ini), de hoje ou da data\n"
     "dada. Saída: 0 ao listar, 1 quando o banco não abre, 2 com argumentos ruins."});

}  // namespace
}  // namespace quenarde::admin
