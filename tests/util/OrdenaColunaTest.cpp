/*
 * Checks that each call to ordenaColuna on the same column flips a TDataSet between ascending
 * order and a descending index named "<FIELD>_INV". Numbers sort by value with nulls first when
 * ascending, and text ignores case. Ordem walks the records from First to Eof and joins each
 * value, with "-" for null, so a whole order can be compared as one string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quenarde/platform/DataSet.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/util/UClassFuncoes.h>

namespace quenarde {
namespace {

using CF = UClassFuncoes::TFuncoes;

// Starts with First, so the earlier cursor position does not matter; it leaves the cursor at Eof.
std::string Ordem(TDataSet& pDados, const std::string& pCampo) {
  std::string vOrdem;
  for (pDados.First(); !pDados.Eof(); pDados.Next()) {
    const Variant& v = pDados.FieldValue(pCampo);
    vOrdem += (v.IsNull() ? "-" : v.AsString()) + " ";
  }
  return vOrdem;
}

// Clicking a column title alternates ascending and descending order.
TEST(OrdenaColuna, CliquesAlternamCrescenteEDecrescente) {
  TDataSet vDados;
  vDados.AddFieldDef("CODIGO", TFieldType::ftInteger);
  vDados.AddFieldDef("NOME", TFieldType::ftString);
  vDados.Open();
  vDados.Append({10, "bia"});
  vDados.Append({9, "Ana"});
  vDados.Append({Variant::Null(), "caio"});
  vDados.Append({100, "ana"});

  CF::ordenaColuna("CODIGO", vDados, "");
  // After sorting, the cursor is on the first record.
  EXPECT_EQ(vDados.RecNo(), 1);
  // Ascending by value, not as text: 9 comes before 10 and 100, which text order would not give.
  EXPECT_EQ(Ordem(vDados, "CODIGO"), "- 9 10 100 ");  // numbers by value, nulls first
  CF::ordenaColuna("CODIGO", vDados, "");
  EXPECT_EQ(vDados.IndexName(), "CODIGO_INV");
  EXPECT_EQ(Ordem(vDados, "CODIGO"), "100 10 9 - ");
  CF::ordenaColuna("CODIGO", vDados, "");
  EXPECT_EQ(Ordem(vDados, "CODIGO"), "- 9 10 100 ");
  CF::ordenaColuna("CODIGO", vDados, "");  // the descending index is reused
  EXPECT_EQ(Ordem(vDados, "CODIGO"), "100 10 9 - ");

  // The column is named "Nome" but matches the NOME field; the descending index takes the field's
  // spelling, "NOME_INV".
  CF::ordenaColuna("Nome", vDados, "");
  EXPECT_EQ(Ordem(vDados, "NOME"),
            "ana Ana bia caio ");  // case ignored; ties keep the previous order
  CF::ordenaColuna("Nome", vDados, "");
  EXPECT_EQ(vDados.IndexName(), "NOME_INV");
  EXPECT_EQ(Ordem(vDados, "NOME"), "caio bia ana Ana ");

  // An unknown field raises EDatabaseError rather than being ignored.
  EXPECT_THROW(CF::ordenaColuna("NAOEXISTE", vDados, ""), EDatabaseError);
  TDataSet vFechado;
  CF::ordenaColuna("CODIGO", vFechado, "");  // closed: nothing happens
  EXPECT_EQ(vFechado.IndexFieldNames(), "");
}

}  // namespace
}  // namespace quenarde
