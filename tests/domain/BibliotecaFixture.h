#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/persistence/Util.Conexao.h>

namespace quenarde::test {

// Points the process-wide TConexao, which the business objects use, at pBanco.
inline void ApontaTConexao(const TTempDatabase& pBanco) {
  const TConnectionParams vParams = pBanco.Params();
  TConexao::getInstance().DefineParametrosConexaoTemp(vParams.Database, vParams.UserName,
                                                      vParams.Password);
}

// The message pOperacao raises, or "<sem erro>".
inline std::string Erro(const std::function<void()>& pOperacao) {
  try {
    pOperacao();
  } catch (const std::exception& E) {
    return E.what();
  }
  return "<sem erro>";
}

// One database per suite made from the library schema, optionally without the
// optional columns; every test gets its own connection and empties the
// library tables first.
template <bool SemOpcionais = false>
class TBibliotecaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (SemOpcionais) {
      vDb = std::make_unique<TTempDatabase>(
          std::vector<std::string>{"biblioteca.sql", "biblioteca-sem-opcionais.sql"});
    } else {
      vDb = std::make_unique<TTempDatabase>(std::vector<std::string>{"biblioteca.sql"});
    }
  }
  static void TearDownTestSuite() { vDb.reset(); }
  void SetUp() override {
    vConn = vDb->Connect();
    for (const char* vTabela :
         {"FILIAIS", "ESTADOS", "CIDADES", "REGIMEESPECIAL", "CST_CFOP", "CFOP", "CADUSUA",
          "ACESSOS", "ABERTURACAIXA", "FECHAMENTOCXAECFC"}) {
      vConn->ExecuteDirect(std::string("DELETE FROM ") + vTabela);
    }
  }
  void TearDown() override { vConn.reset(); }

  void Executa(const std::string& pSql) const { vConn->ExecuteDirect(pSql); }
  // First column of the first row as text; "<nada>" without a row, "NULL".
  std::string Valor(const std::string& pSql) const {
    TQuery vQuery(*vConn);
    vQuery.SetSQL(pSql);
    vQuery.Open();
    if (vQuery.Eof()) return "<nada>";
    return vQuery.Fields(0).IsNull() ? "NULL" : vQuery.Fields(0).AsString();
  }

  // Kills pVitima's attachment from another one, as a lost network would.
  static void MataConexao(TConnection& pVitima) {
    TQuery vQuery(pVitima);
    vQuery.SetSQL("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    vQuery.Open();
    const std::string vId = vQuery.Fields(0).AsString();
    vQuery.Close();
    vDb->Connect()->ExecuteDirect("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + vId);
  }

  static inline std::unique_ptr<TTempDatabase> vDb;
  std::unique_ptr<TConnection> vConn;
};

}  // namespace quenarde::test
