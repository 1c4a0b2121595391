/*
 * Builds a temporary installation for tests that use a database. The constructor writes
 * caminho.ini for the test database with user and password enciphered, creates FILA and points the
 * program folder at it until destruction. Enfileira inserts one queue row, then writes that row's
 * script file under FILA, named by the returned ID. MontaScript produces that file as a JSON array
 * with the statement first.
 */
#include "support/Instalacao.h"

#include <nlohmann/json.hpp>

#include <quenarde/db/Query.h>
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/TextFile.h>

namespace quenarde::test {

TInstalacao::TInstalacao(const TTempDatabase& pBanco)
    : vBanco(pBanco), vPasta("quenarde-instalacao") {
  const TConnectionParams vParams = pBanco.Params();
  const TCriptografia& vCifra = TCriptografia::get();
  // CRLF line ends; only the database path is written in clear, the credentials go through
  // encriptaString with key 0.
  WriteBinaryFile(vPasta.File("caminho.ini"),
                  "[DATABASEESTOQUE]\r\nCAMINHO=" + vParams.Database +
                      "\r\nUSUARIO=" + vCifra.encriptaString(vParams.UserName, 0) +
                      "\r\nSENHA=" + vCifra.encriptaString(vParams.Password, 0) + "\r\n");
  ForceDirectories(vPasta.File("FILA"));
  // Set last, once the files exist; the destructor clears it.
  OverrideExeDir(vPasta.Path());
}

TInstalacao::~TInstalacao() { OverrideExeDir(""); }

std::string TInstalacao::ArquivoFila(int pId) const {
  return vPasta.File("FILA/" + std::to_string(pId) + ".json");
}

int TInstalacao::Enfileira(const std::string& pFilial, const std::string& pMaquina,
                           const std::string& pTabela, const std::string& pSQL,
                           const std::vector<TEntrada>& pEntradas) {
  auto vConexao = vBanco.Connect();
  TQuery vQry(*vConexao);
  // Inserted with status 0 and action 'I'; RETURNING ID yields the generated key, read through
  // Open like a result set.
  vQry.SetSQL(
      "INSERT INTO FILAINTEGOFFLINE (ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA, "
      "SCRIPT, DATA_INCLUSAO) VALUES (1, :F, :M, 'I', 0, :T, :S, CURRENT_TIMESTAMP) RETURNING ID");
  vQry.ParamByName("F").AsString(pFilial);
  vQry.ParamByName("M").AsString(pMaquina);
  vQry.ParamByName("T").AsString(pTabela);
  vQry.ParamByName("S").AsString(pSQL);
  vQry.Open();
  const int vId = vQry.FieldByName("ID").AsInteger();
  vQry.Close();
  // The script is written only after the insert because its file name is the ID the database
  // returned.
  GravaScript(vId, MontaScript(pSQL, pEntradas));
  return vId;
}

void TInstalacao::GravaScript(int pId, const std::string& pConteudo) const {
  WriteBinaryFile(ArquivoFila(pId), pConteudo);
}

std::string MontaScript(const std::string& pSQL, const std::vector<TEntrada>& pEntradas) {
  nlohmann::ordered_json vScript = nlohmann::ordered_json::array();
  // The statement always comes first under the name SQLMORVANEOFFLINE with type S, then each
  // TEntrada in order; ordered_json keeps the key order nome, tipo, valor.
  vScript.push_back({{"nome", "SQLMORVANEOFFLINE"}, {"tipo", "S"}, {"valor", pSQL}});
  for (const TEntrada& vEntrada : pEntradas) {
    vScript.push_back(
        {{"nome", vEntrada.Nome}, {"tipo", vEntrada.Tipo}, {"valor", vEntrada.Valor}});
  }
  // A byte-order mark so that the file reads as UTF-8 whatever the ANSI setting.
  return "\xEF\xBB\xBF" + vScript.dump();
}

}  // namespace quenarde::test
