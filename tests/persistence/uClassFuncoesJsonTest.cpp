/*
 * Tests the reflection-driven JSON mapper. Each test class publishes fields through a static
 * TClassInfo built from prop::Field entries. TFuncoesJson walks those entries to fill an object
 * from parsed JSON, to write an object back as text, or to generate class declarations from a JSON
 * sample. Nested objects and list items are created by class lookup, so SetUpTestSuite registers
 * the item and address classes once for the whole suite. Map parses text and converts it to
 * TPedido, so most tests only vary the JSON.
 */
#include <gtest/gtest.h>

#include <quenarde/persistence/uClassFuncoesJson.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/ObjectList.h>
#include <quenarde/platform/StringList.h>

namespace quenarde {
namespace {

// Registered in SetUpTestSuite, which is why TClassJson::Create builds it as a nested member of
// TPedido.
class TEndereco : public TClassJson {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
  std::string vRua;
  int vNumero = 0;
};

// Derives from TPersistent rather than TClassJson, yet it is still filled and written through its
// published fields.
class TItemPedido : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
  std::string vNome;
  double vPreco = 0;
};

// Publishes no fields of its own. Its elements are TItemPedido, and creating them depends on that
// class being registered.
class TColItemPedido : public TObjectListOf<TItemPedido> {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
};

// List whose item class (TOrfao) is never registered.
class TColOrfao : public TObjectList {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
};

// Holds one member of each kind the mapper handles: int, 64-bit int, bool, double, date, string,
// variant array, string list, nested object and object list.
class TPedido : public TClassJson {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
  int vId = 0;
  long long vGrande = 0;
  bool vAtivo = false;
  double vTotal = 0;
  TDateTime vData;
  std::string vNome;
  std::string vTipo;
  std::string vFixo = "fixo";
  TVariantArray vValores;
  std::unique_ptr<TStringList> vTags;
  std::unique_ptr<TEndereco> vEndereco;
  std::unique_ptr<TColItemPedido> vItens;
};

// The function-local static builds the info once, on the first call. Its arguments are the
// published name, the parent's info, a factory and the property list.
const TClassInfo& TEndereco::StaticClass() {
  static const TClassInfo vInfo(
      "TEndereco", &TClassJson::StaticClass(), NewOf<TEndereco>,
      {prop::Field("Rua", &TEndereco::vRua), prop::Field("Numero", &TEndereco::vNumero)});
  return vInfo;
}

const TClassInfo& TItemPedido::StaticClass() {
  static const TClassInfo vInfo(
      "TItemPedido", &TPersistent::StaticClass(), NewOf<TItemPedido>,
      {prop::Field("nome", &TItemPedido::vNome), prop::Field("preco", &TItemPedido::vPreco)});
  return vInfo;
}

const TClassInfo& TColItemPedido::StaticClass() {
  static const TClassInfo vInfo("TColItemPedido", &TObjectList::StaticClass(),
                                NewOf<TColItemPedido>, {});
  return vInfo;
}

const TClassInfo& TColOrfao::StaticClass() {
  static const TClassInfo vInfo("TColOrfao", &TObjectList::StaticClass(), NewOf<TColOrfao>, {});
  return vInfo;
}

// JSON keys must match these published names exactly. "_Tipo" is read from and written as "Tipo".
// Passing false for "Fixo" keeps it out of both reading and writing, since it is neither filled
// nor present in the written text.
const TClassInfo& TPedido::StaticClass() {
  using T = TPedido;
  static const TClassInfo vInfo(
      "TPedido", &TClassJson::StaticClass(), NewOf<T>,
      {prop::Field("Id", &T::vId), prop::Field("Grande", &T::vGrande),
       prop::Field("Ativo", &T::vAtivo), prop::Field("Total", &T::vTotal),
       prop::Field("Data", &T::vData), prop::Field("nome", &T::vNome),
       prop::Field("_Tipo", &T::vTipo), prop::Field("Fixo", &T::vFixo, false),
       prop::Field("Valores", &T::vValores), prop::Field("Tags", &T::vTags),
       prop::Field("Endereco", &T::vEndereco), prop::Field("Itens", &T::vItens)});
  return vInfo;
}

class JsonTest : public ::testing::Test {
 protected:
  // Runs once before the suite. Registration is global, so every test sees both classes, while
  // TPedido and TColItemPedido stay unregistered.
  static void SetUpTestSuite() {
    RegisterClass(TItemPedido::StaticClass());
    RegisterClass(TEndereco::StaticClass());
  }
  static std::unique_ptr<TPedido> Map(const std::string& pText) {
    const auto vJson = ParseJson(pText);
    // A parse failure is reported with the offending text, but the test carries on.
    EXPECT_NE(vJson, nullptr) << pText;
    return TFuncoesJson::JsonToObject<TPedido>(vJson.get());
  }
};

TEST_F(JsonTest, JsonToObjectFillsEveryKind) {
  const auto vPedido = Map(R"({"Id": 7.9, "Grande": 5000000000, "Ativo": true, "Total": "12.5",
      "Data": 45000.5, "nome": 12.5, "Tipo": "VENDA", "_Tipo": "errado", "Fixo": "outro",
      "Valores": [1, "a", true], "Tags": ["x", 2.5, false, null],
      "Endereco": {"Rua": "Rua A", "Numero": "10"},
      "Itens": [{"nome": "caneta", "preco": 1.5, "extra": 1}, {"preco": "2.25"}]})");
  // 7.9 is truncated to 7, not rounded.
  EXPECT_EQ(vPedido->vId, 7);
  EXPECT_EQ(vPedido->vGrande, 5000000000LL);
  EXPECT_TRUE(vPedido->vAtivo);
  // A string holding a number is parsed with a point as separator, whereas numbers written into
  // text fields use the locale comma.
  EXPECT_DOUBLE_EQ(vPedido->vTotal, 12.5);
  EXPECT_DOUBLE_EQ(vPedido->vData.Value, 45000.5);
  EXPECT_EQ(vPedido->vNome, "12,5");  // numbers reach text in the locale's form
  // The key "Tipo" fills the member published as "_Tipo"; the literal key "_Tipo" is ignored.
  EXPECT_EQ(vPedido->vTipo, "VENDA");
  EXPECT_EQ(vPedido->vFixo, "fixo");  // read-only: not filled
  ASSERT_EQ(vPedido->vValores.size(), 3u);
  EXPECT_EQ(vPedido->vValores[1].AsString(), "a");
  ASSERT_NE(vPedido->vTags, nullptr);
  // Each array element becomes one line: a number in locale form, false as "False" and null as an
  // empty line. Text() ends every line with CRLF.
  EXPECT_EQ(vPedido->vTags->Text(), "x\r\n2,5\r\nFalse\r\n\r\n");
  ASSERT_NE(vPedido->vEndereco, nullptr);
  EXPECT_EQ(vPedido->vEndereco->vNumero, 10);
  ASSERT_EQ(vPedido->vItens->Count(), 2);
  EXPECT_EQ(vPedido->vItens->Retorna(0)->vNome, "caneta");
  // A missing key leaves the default value, and an unknown key such as "extra" is skipped.
  EXPECT_EQ(vPedido->vItens->Retorna(1)->vNome, "");
  EXPECT_DOUBLE_EQ(vPedido->vItens->Retorna(1)->vPreco, 2.25);
}

TEST_F(JsonTest, KeysMatchExactlyAndTextTakesScalarForms) {
  const auto vPedido = Map(R"({"Nome": "ANA", "ID": 3, "Tags": ["", "b"]})");
  // "Nome" and "ID" do not fill "nome" and "Id", because matching is case sensitive.
  EXPECT_EQ(vPedido->vNome, "");
  EXPECT_EQ(vPedido->vId, 0);
  EXPECT_EQ(vPedido->vTags->Count(), 0);  // first value empty: the list stays empty
  EXPECT_EQ(Map(R"({"nome": true})")->vNome, "True");
  // null and arrays leave a text member empty, while true is written as "True".
  EXPECT_EQ(Map(R"({"nome": null})")->vNome, "");
  EXPECT_EQ(Map(R"({"nome": [1, 2]})")->vNome, "");
  const auto vBlank = Map("{}");
  EXPECT_EQ(vBlank->vId, 0);
  // A missing key leaves a pointer member null, and no empty list is created.
  EXPECT_EQ(vBlank->vTags, nullptr);
}

TEST_F(JsonTest, FailedConversionsRaise) {
  // 3e10 exceeds the int range and raises ERangeError instead of being truncated.
  EXPECT_THROW(Map(R"({"Id": 3e10})"), ERangeError);
  EXPECT_THROW(Map(R"({"Id": "abc"})"), EConvertError);
  EXPECT_THROW(Map(R"({"Total": "1.234,5"})"), EConvertError);
  EXPECT_THROW(Map(R"({"Ativo": "talvez"})"), EConvertError);
  // A JSON object where a list is published raises EInvalidCast.
  EXPECT_THROW(Map(R"({"Itens": {"nome": "x"}})"), EInvalidCast);
  const auto vArray = ParseJson(R"([{"a": 1}])");
  try {
    // The item class cannot be found, and the message names the class that was looked up.
    TFuncoesJson::JsonToObject(vArray.get(), TColOrfao::StaticClass());
    FAIL();
  } catch (const EClassNotFound& E) {
    EXPECT_STREQ(E.what(), "Class TOrfao not found");
  }
  const auto vEmpty = ParseJson("[]");
  auto vList = TFuncoesJson::JsonToObject<TColItemPedido>(vEmpty.get());
  EXPECT_EQ(vList->Count(), 0);
  // Malformed or empty text yields null instead of raising.
  EXPECT_EQ(ParseJson("{nao e json"), nullptr);
  EXPECT_EQ(ParseJson(""), nullptr);
}

TEST_F(JsonTest, ObjectToJsonWritesTheExactText) {
  TPedido vPedido;
  vPedido.vId = 5;
  vPedido.vAtivo = true;
  vPedido.vTotal = 12.5;
  vPedido.vNome = "a/b \"c\"\r\nd\ne\\f";
  vPedido.vTipo = "";
  vPedido.vValores = {Variant(1), Variant("x")};
  vPedido.vEndereco = std::make_unique<TEndereco>();
  vPedido.vEndereco->vRua = "R";
  vPedido.vTags = std::make_unique<TStringList>();
  vPedido.vItens = std::make_unique<TColItemPedido>();
  // Keys are sorted without regard to case, which is why "nome" falls between "Itens" and "Tags".
  // An empty string is written as null, a date as its serial, and nesting adds one indent string
  // per level with CRLF line ends. In the text, "/" is escaped as "\/" and the CR of CRLF is
  // dropped.
  EXPECT_EQ(TFuncoesJson::ObjectToJson(&vPedido, "\t"),
            "{\r\n"
            "\t\"Ativo\":true,\r\n"
            "\t\"Data\":0,\r\n"
            "\t\"Endereco\":{\r\n"
            "\t\t\"Numero\":0,\r\n"
            "\t\t\"Rua\":\"R\"\r\n"
            "\t},\r\n"
            "\t\"Grande\":0,\r\n"
            "\t\"Id\":5,\r\n"
            "\t\"Itens\":[],\r\n"
            "\t\"nome\":\"a\\/b \\\"c\\\"\\nd\\ne\\f\",\r\n"
            "\t\"Tags\":[],\r\n"
            "\t\"Total\":12.5,\r\n"
            "\t\"Valores\":[1,x],\r\n"
            "\t\"Tipo\":null\r\n"  // "_" sorts after the letters
            "}");
  // A null object gives empty text.
  EXPECT_EQ(TFuncoesJson::ObjectToJson(nullptr, ""), "");
  TColItemPedido vItens;
  vItens.Adiciona(std::make_unique<TItemPedido>());
  // A list of objects is bracketed, with no line break between the brackets and the item object.
  EXPECT_EQ(TFuncoesJson::ObjectToJson(&vItens, ""),
            "[{\r\n\t\"nome\":null,\r\n\t\"preco\":0\r\n}]");
  TStringList vLinhas{"a", "b/c"};
  // A string list is written on one line as quoted strings.
  EXPECT_EQ(TFuncoesJson::ObjectToJson(&vLinhas, ""), "[\"a\",\"b/c\"]");
}

TEST_F(JsonTest, CriaObjetoBuildsRegisteredNestedClassesOnly) {
  // "TEndereco" is registered, "TTags" and "TItens" are not.
  auto vPedido = TClassJson::Create<TPedido>();
  EXPECT_NE(vPedido->vEndereco, nullptr);
  EXPECT_EQ(vPedido->vTags, nullptr);
  EXPECT_EQ(vPedido->vItens, nullptr);
}

TEST_F(JsonTest, JsonToClassDeclaresMatchingClasses) {
  const auto vJson = ParseJson(R"({"nome": "x", "itens": [{"qtd": 1}], "tags": ["a"]})");
  // Numbers become Double, strings WideString and string arrays TStrings. An array of objects
  // produces an item class, named after the key plus "Item", and a TCol list class, both declared
  // before the root. Fields take a "v" prefix, properties take "_", and names are padded to fixed
  // columns.
  EXPECT_EQ(TFuncoesJson::JsonToClass(vJson.get(), "TRaiz"),
            "   TitensItem = class(TClassJson)\r\n"
            "   private\r\n"
            "      vqtd                     : Double;\r\n"
            "   published\r\n"
            "      property _qtd                      : Double          read vqtd    "
            "                  write vqtd;\r\n"
            "   end;\r\n\r\n"
            "   TColitensItem = class(TList);\r\n\r\n"
            "   TRaiz = class(TClassJson)\r\n"
            "   private\r\n"
            "      vnome                    : WideString;\r\n"
            "      vitens                   : TColitensItem;\r\n"
            "      vtags                    : TStrings;\r\n"
            "   published\r\n"
            "      property _nome                     : WideString      read vnome   "
            "                  write vnome;\r\n"
            "      property _itens                    : TColitensItem   read vitens  "
            "                  write vitens;\r\n"
            "      property _tags                     : TStrings        read vtags   "
            "                  write vtags;\r\n"
            "   end;");
  // A null JSON value gives empty text.
  EXPECT_EQ(TFuncoesJson::JsonToClass(nullptr, "T"), "");
}

}  // namespace
}  // namespace quenarde
