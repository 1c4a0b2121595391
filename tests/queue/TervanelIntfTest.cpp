/*
 * Checks the JSON mapping for the Tervanel contract types: writing them out, reading them back by
 * class, refusing JSON that does not fit, and registering the ITervanel interface. Reading goes
 * through TervanelDeJson with a class's StaticClass. It returns a generic owned object, which
 * CastOwned turns back into the concrete type. A round trip is judged by writing the result again
 * and comparing the exact JSON text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/InvokableRegistry.h>
#include <quenarde/queue/TervanelIntf.h>

namespace quenarde {
namespace {

std::unique_ptr<TRetornoCliente> RetornoExemplo() {
  auto vRetorno = std::make_unique<TRetornoCliente>();
  vRetorno->Processado = true;
  vRetorno->IDSnc = 77;
  auto vTabela = std::make_unique<TTabela>();
  vTabela->ID = 5;
  vTabela->NomeTabela = "PRODUTOS";
  vTabela->TipoAcao = TaExcluir;
  // The quoted word inside a value makes the writer escape it and the reader undo that.
  vTabela->ValorCampos = {"10", "Café \"forte\""};
  vTabela->ChavePrimaria = {"CODPROD"};
  vRetorno->ColecaoTabela->Adiciona(std::move(vTabela));
  auto vEstrutura = std::make_unique<TEstruturaTabela>();
  vEstrutura->NomeTabela = "PRODUTOS";
  vEstrutura->CamposTabela = {"CODPROD", "DESCRICAO"};
  vEstrutura->TiposCampoTabela = {TFieldType::ftInteger, TFieldType::ftString};
  vRetorno->ColecaoEstrutura->Adiciona(std::move(vEstrutura));
  return vRetorno;
}

// The JSON carries the members in the contract's order, and reading it back
// gives the same objects.
TEST(TervanelIntf, RetornoClienteIdaEVoltaPorJson) {
  const std::string vJson = TervanelParaJson(*RetornoExemplo());
  // Each member name must be found before the next, so the members appear in the contract's order.
  EXPECT_LT(vJson.find("\"Processado\""), vJson.find("\"IDSnc\""));
  EXPECT_LT(vJson.find("\"IDSnc\""), vJson.find("\"ColecaoTabela\""));
  EXPECT_LT(vJson.find("\"ColecaoTabela\""), vJson.find("\"ColecaoEstrutura\""));
  // The enum is written by its name as a string, not by its number.
  EXPECT_NE(vJson.find("\"TipoAcao\":\"TaExcluir\""), std::string::npos);

  const auto vLido =
      CastOwned<TRetornoCliente>(TervanelDeJson(vJson, TRetornoCliente::StaticClass()));
  ASSERT_TRUE(vLido);
  EXPECT_TRUE(vLido->Processado);
  EXPECT_EQ(vLido->IDSnc, 77);
  ASSERT_EQ(vLido->ColecaoTabela->Count(), 1);
  const TTabela& vTabela = *vLido->ColecaoTabela->Retorna(0);
  EXPECT_EQ(vTabela.ID, 5);
  EXPECT_EQ(vTabela.TipoAcao, TaExcluir);
  EXPECT_EQ(vTabela.ValorCampos, (TColecaoValorCampoTabela{"10", "Café \"forte\""}));
  EXPECT_EQ(vTabela.ChavePrimaria, TChavePrimaria{"CODPROD"});
  ASSERT_EQ(vLido->ColecaoEstrutura->Count(), 1);
  EXPECT_EQ(vLido->ColecaoEstrutura->Retorna(0)->TiposCampoTabela,
            (TColecaoTipoCampoTabela{TFieldType::ftInteger, TFieldType::ftString}));
  // Writing the read object again must give the same text byte for byte.
  EXPECT_EQ(TervanelParaJson(*vLido), vJson);
}

TEST(TervanelIntf, ListasDeMetadadosERegistrosIdaEVolta) {
  TColMetaDadosTabelas vMeta;
  auto vItem = std::make_unique<TMetaDadosTabela>();
  vItem->NomeTabela = "CLIENTES";
  vItem->ColecaoMetadadosCampos = {{"CODIGO", "INTEGER"}, {"NOME", "VARCHAR", "60"}};
  vMeta.Adiciona(std::move(vItem));
  const std::string vJsonMeta = TervanelParaJson(vMeta);
  EXPECT_EQ(TervanelParaJson(*TervanelDeJson(vJsonMeta, TColMetaDadosTabelas::StaticClass())),
            vJsonMeta);

  const std::string vRegistros =
      R"([{"ID":1,"ID_Origem":9,"NomeTabela":"T","Maquina":"CX01","DataSinc":"01.02.2026"}])";
  const auto vLista =
      CastOwned<TColRegistroFila>(TervanelDeJson(vRegistros, TColRegistroFila::StaticClass()));
  ASSERT_EQ(vLista->Count(), 1);
  EXPECT_EQ(vLista->Retorna(0)->ID_Origem, 9);
  EXPECT_EQ(vLista->Retorna(0)->Maquina, "CX01");
  EXPECT_EQ(TervanelParaJson(*vLista), vRegistros);
}

TEST(TervanelIntf, JsonForaDoContratoERecusadoComAMensagemDoCabecalho) {
  // Each text breaks the contract in one way. The cases are: not JSON; an array where an object is
  // due; a string, null or fraction for an integer; a number for the enum; an object for a list;
  // and a fraction inside a list item.
  for (const char* vTexto : {"não é json", "[1]", R"({"IDSnc":"abc"})", R"({"TipoAcao":9})",
                             R"({"ColecaoTabela":{}})", R"({"IDSnc":null})", R"({"IDSnc":1.5})",
                             R"({"ID":null,"TipoAcao":0})", R"({"ColecaoTabela":[{"ID":1.5}]})"}) {
    SCOPED_TRACE(vTexto);
    // Texts that mention TipoAcao are read as TTabela and the rest as TRetornoCliente, and the
    // message names that class.
    const bool vTabela = std::string(vTexto).find("TipoAcao") != std::string::npos;
    const TClassInfo& vClasse = vTabela ? TTabela::StaticClass() : TRetornoCliente::StaticClass();
    try {
      TervanelDeJson(vTexto, vClasse);
      ADD_FAILURE() << "aceito";
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), "JSON inválido para " + vClasse.Name());
    }
  }
}

TEST(TervanelIntf, InterfaceRegistradaComOsPadroes) {
  RegistraTervanel();
  TInvokableInterface vInterface;
  ASSERT_TRUE(TInvokableRegistry::get().Find("ITervanel", vInterface));
  EXPECT_EQ(vInterface.Guid, "{89E6F7D7-9203-431E-AE69-A63798F66B59}");
  EXPECT_EQ(vInterface.Namespace, "");
  EXPECT_EQ(vInterface.ExternalName, "");
  // TTabela's published members must come out in the same order its JSON shows them.
  EXPECT_EQ(
      OrdemPublicada(TTabela::StaticClass()),
      (std::vector<std::string>{"ID", "NomeTabela", "TipoAcao", "ValorCampos", "ChavePrimaria"}));
}

}  // namespace
}  // namespace quenarde
