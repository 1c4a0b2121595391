#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>

namespace quenarde::test {

// One embedded database per suite (per process under ctest); every test
// starts from empty business tables with an open connection vConn.
class StoreFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vDb = std::make_unique<TTempDatabase>(); }
  static void TearDownTestSuite() { vDb.reset(); }

  void SetUp() override {
    vConn = vDb->Connect();
    for (const char* vTable : {"VENDA", "PRODUTO", "CLIENTE", "FILAINTEGOFFLINE"}) {
      vConn->ExecuteDirect(std::string("DELETE FROM ") + vTable);
    }
  }
  void TearDown() override { vConn.reset(); }

  // First column of the first row of a query on a fresh statement.
  std::string Scalar(const std::string& Sql, TConnection* Connection = nullptr) {
    TQuery vQuery(Connection != nullptr ? *Connection : *vConn);
    vQuery.SetSQL(Sql);
    vQuery.Open();
    return vQuery.Eof() ? std::string("<no row>") : vQuery.Fields(0).AsString();
  }

  static inline std::unique_ptr<TTempDatabase> vDb;
  std::unique_ptr<TConnection> vConn;
};

}  // namespace quenarde::test
