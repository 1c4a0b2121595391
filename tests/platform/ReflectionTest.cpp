/*
 * Tests the runtime type layer. Each class describes its fields through a static TClassInfo built
 * from prop::Field entries. Generic helpers use that description to find properties by name,
 * convert Variant values into each field kind, copy objects deeply, and compare or diff them.
 * TPeca and TAmostra are sample persistent classes covering most field kinds plus an owned child
 * object; TColPeca is an object list whose item class is derived from its name. Later tests cover
 * how Variant values compare and print, and TStringList name/value and comma text handling.
 */
#include <gtest/gtest.h>

#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/ObjectList.h>
#include <quenarde/platform/Reflection.h>
#include <quenarde/platform/StringList.h>

namespace quenarde {
namespace {

// Ordinals follow declaration order, so corVerde is 1 and corRoxo is 2.
enum TCor { corAzul, corVerde, corRoxo };

// A small class with two published fields, used as TAmostra's owned child and as the item type of
// TColPeca.
class TPeca : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  // Returning the static descriptor through the virtual lets generic helpers reach this class's
  // properties from a TPersistent reference.
  const TClassInfo& ClassType() const override { return StaticClass(); }
  std::string vNome;
  int vQtde = 0;
};

class TAmostra : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
  int vId = 0;
  long long vGrande = 0;
  bool vAtivo = false;
  TCor vCor = corAzul;
  double vPreco = 0;
  TDateTime vData;
  std::string vNome;
  // Registered as not writable; its initial value is what a copy is expected to hold.
  std::string vSomenteLeitura = "fixo";
  // An owned child: copies must build a new TPeca, and comparisons descend into it.
  std::unique_ptr<TPeca> vPeca;
};

class TColPeca : public TObjectListOf<TPeca> {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
};

const TClassInfo& TPeca::StaticClass() {
  // Built once on first call from the class name, parent descriptor, factory and field list.
  static const TClassInfo vInfo(
      "TPeca", &TPersistent::StaticClass(), NewOf<TPeca>,
      {prop::Field("Nome", &TPeca::vNome), prop::Field("Qtde", &TPeca::vQtde)});
  return vInfo;
}

const TClassInfo& TAmostra::StaticClass() {
  // Some names are registered in lowercase ('grande', 'nome') to show that sorting and lookup
  // ignore case. The false on SomenteLeitura makes that property read-only, and EnumField maps
  // ordinals 0, 1, 2 to the listed names in order.
  static const TClassInfo vInfo(
      "TAmostra", &TPersistent::StaticClass(), NewOf<TAmostra>,
      {prop::Field("Id", &TAmostra::vId), prop::Field("grande", &TAmostra::vGrande),
       prop::Field("Ativo", &TAmostra::vAtivo),
       prop::EnumField("Cor", "TCor", &TAmostra::vCor, {"corAzul", "corVerde", "corRoxo"}),
       prop::Field("Preco", &TAmostra::vPreco), prop::Field("Data", &TAmostra::vData),
       prop::Field("nome", &TAmostra::vNome),
       prop::Field("SomenteLeitura", &TAmostra::vSomenteLeitura, false),
       prop::Field("Peca", &TAmostra::vPeca)});
  return vInfo;
}

const TClassInfo& TColPeca::StaticClass() {
  // Declares no fields of its own; list behaviour comes from the TObjectList parent.
  static const TClassInfo vInfo("TColPeca", &TObjectList::StaticClass(), NewOf<TColPeca>, {});
  return vInfo;
}

TEST(ReflectionTest, PropertiesAreSortedIgnoringCaseAndFoundIgnoringCase) {
  TAmostra vObj;
  std::vector<std::string> vNames;
  // Properties come out sorted ignoring case, which places 'grande' between Data and Id.
  for (const TPropInfo& vProp : vObj.Properties()) vNames.push_back(vProp.Name);
  EXPECT_EQ(vNames, (std::vector<std::string>{"Ativo", "Cor", "Data", "grande", "Id", "nome",
                                              "Peca", "Preco", "SomenteLeitura"}));
  ASSERT_NE(vObj.ClassType().FindProperty("NOME"), nullptr);
  EXPECT_EQ(vObj.ClassType().FindProperty("NOME")->Name, "nome");
  EXPECT_EQ(vObj.ClassType().FindProperty("Nada"), nullptr);
  EXPECT_TRUE(vObj.ClassType().FindProperty("Data")->IsDateTime());
  EXPECT_TRUE(vObj.ClassType().FindProperty("Ativo")->IsBoolean());
  EXPECT_FALSE(vObj.ClassType().FindProperty("SomenteLeitura")->IsWritable());
  // For an owned pointer field, the declared class is the descriptor of the pointed-to type.
  EXPECT_EQ(&vObj.ClassType().FindProperty("Peca")->DeclaredClass(), &TPeca::StaticClass());
}

TEST(ReflectionTest, RegistryFindsClassesIgnoringCase) {
  // Lookup ignores case once the class is registered.
  RegisterClass(TPeca::StaticClass());
  EXPECT_EQ(GetClass("tpeca"), &TPeca::StaticClass());
  EXPECT_EQ(GetClass("TNaoExiste"), nullptr);
  try {
    // Where GetClass returns null for an unknown name, FindClass throws.
    FindClass("TNaoExiste");
    FAIL();
  } catch (const EClassNotFound& E) {
    EXPECT_STREQ(E.what(), "Class TNaoExiste not found");
  }
  // The item class name is the list class name without the 'Col' after its leading T, so TColPeca
  // gives TPeca and TColColuna gives TColuna.
  EXPECT_EQ(TObjectList::ItemClassName("TColPeca"), "TPeca");
  EXPECT_EQ(TObjectList::ItemClassName("TColColuna"), "TColuna");
  // NewInstance builds a fresh object through the factory given at registration.
  auto vBlank = TPeca::StaticClass().NewInstance();
  EXPECT_EQ(vBlank->ClassName(), "TPeca");
}

// The standard conversion into each property kind.
TEST(ReflectionTest, SetPropValueConvertsByKind) {
  struct TCase {
    const char* Prop;
    Variant Value;
    const char* Expected;  // value read back with PreferStrings
  };
  // Integer fields truncate toward zero (12.9 gives 12, -12.9 gives -12), and booleans accept text
  // or numbers. An enum accepts a name in any case, or a number truncated to an ordinal (1.7 gives
  // corVerde). Decimal text uses a comma as the separator both when parsed and when printed.
  const TCase vCases[] = {
      {"Id", Variant(12.9), "12"},
      {"Id", Variant(-12.9), "-12"},
      {"Id", Variant("42"), "42"},
      {"grande", Variant(5e12), "5000000000000"},
      {"grande", Variant("-9000000000"), "-9000000000"},
      {"Ativo", Variant(true), "True"},
      {"Ativo", Variant("true"), "True"},
      {"Ativo", Variant(1.0), "True"},
      {"Cor", Variant("CORROXO"), "corRoxo"},
      {"Cor", Variant(1.7), "corVerde"},
      {"Preco", Variant("12,5"), "12,5"},
      {"Preco", Variant(3), "3"},
      {"nome", Variant(12.5), "12,5"},
      {"nome", Variant(true), "True"},
      {"nome", Variant::Null(), ""},
      {"nome", Variant(7), "7"},
  };
  // A fresh object per case keeps one conversion from affecting the next.
  for (const TCase& vCase : vCases) {
    TAmostra vObj;
    const TPropInfo& vProp = *vObj.ClassType().FindProperty(vCase.Prop);
    SetPropValue(vObj, vProp, vCase.Value);
    EXPECT_EQ(GetPropValue(vObj, vProp).AsString(), vCase.Expected) << vCase.Prop;
  }
}

TEST(ReflectionTest, SetPropValueFailures) {
  TAmostra vObj;
  const TClassInfo& vClass = vObj.ClassType();
  // 3e9 is beyond the 32-bit range of an int, so it raises a range error, whether it comes as a
  // number or as text.
  EXPECT_THROW(SetPropValue(vObj, *vClass.FindProperty("Id"), Variant(3e9)), ERangeError);
  EXPECT_THROW(SetPropValue(vObj, *vClass.FindProperty("Id"), Variant("3000000000")), ERangeError);
  try {
    SetPropValue(vObj, *vClass.FindProperty("Id"), Variant("abc"));
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), "'abc' is not a valid integer value");
  }
  EXPECT_THROW(SetPropValue(vObj, *vClass.FindProperty("Preco"), Variant("x")), EConvertError);
  EXPECT_THROW(SetPropValue(vObj, *vClass.FindProperty("Cor"), Variant("corPreto")), EConvertError);
  // Ordinal 3 is past the last of the three enum names.
  EXPECT_THROW(SetPropValue(vObj, *vClass.FindProperty("Cor"), Variant(3)), ERangeError);
  EXPECT_THROW(SetPropValue(vObj, *vClass.FindProperty("SomenteLeitura"), Variant("x")),
               EPropertyError);
  // None of the failing calls changed the field.
  EXPECT_EQ(vObj.vId, 0);
}

TEST(ReflectionTest, PropertyHelpersReadAndWriteByName) {
  TAmostra vObj;
  SetPropertyValue(&vObj, "ID", Variant("15"));
  // The by-name setter swallows conversion errors, unknown names and a null object, so only the
  // first call changes vId.
  SetPropertyValue(&vObj, "Id", Variant("abc"));  // silently kept
  SetPropertyValue(&vObj, "Inexistente", Variant(1));
  SetPropertyValue(nullptr, "Id", Variant(1));
  EXPECT_EQ(vObj.vId, 15);

  // A default TDateTime reads back as a DateTime variant holding 0.
  const Variant vData = PropertyValue(&vObj, "data");
  EXPECT_EQ(vData.VarType(), TVarType::DateTime);
  EXPECT_EQ(vData.AsDouble(), 0);
  EXPECT_EQ(PropertyValue(&vObj, "Ativo").VarType(), TVarType::Boolean);
  vObj.vCor = corRoxo;
  // Although names are accepted when setting, an enum reads back as its ordinal Integer.
  EXPECT_EQ(PropertyValue(&vObj, "Cor").VarType(), TVarType::Integer);
  EXPECT_EQ(PropertyValue(&vObj, "Cor").AsInteger(), 2);
  EXPECT_TRUE(PropertyValue(nullptr, "Id").IsNull());
  // A null object gives Null, but an unknown name on a real object throws.
  EXPECT_THROW(PropertyValue(&vObj, "Nada"), EPropertyError);

  // True includes object-valued properties; false leaves Peca out, so the counts are 9 and 8.
  auto vTodas = PropertyNames(&vObj, true);
  auto vSimples = PropertyNames(&vObj, false);
  EXPECT_EQ(vTodas->Count(), 9);
  EXPECT_EQ(vSimples->Count(), 8);
  EXPECT_EQ(vSimples->IndexOf("Peca"), -1);
  TStringList vSemPropriedades;
  // A class with no published properties gives nullptr rather than an empty list.
  EXPECT_EQ(PropertyNames(&vSemPropriedades, true), nullptr);
}

TEST(ReflectionTest, CopyIsDeepAndCompareFollowsValues) {
  TAmostra vObj;
  vObj.vId = 3;
  vObj.vNome = "ANA";
  vObj.vAtivo = true;
  vObj.vPeca = std::make_unique<TPeca>();
  vObj.vPeca->vNome = "parafuso";

  // CastOwned checks the runtime class and takes over ownership of the copy.
  auto vCopy = CastOwned<TAmostra>(CopyObject(&vObj));
  ASSERT_NE(vCopy->vPeca, nullptr);
  EXPECT_NE(vCopy->vPeca.get(), vObj.vPeca.get());
  EXPECT_EQ(vCopy->vPeca->vNome, "parafuso");
  EXPECT_EQ(vCopy->vSomenteLeitura, "fixo");
  EXPECT_TRUE(ObjectsEqual(&vObj, vCopy.get()));

  vCopy->vNome = "ANA MARIA";
  vCopy->vPeca->vQtde = 2;
  EXPECT_FALSE(ObjectsEqual(&vObj, vCopy.get()));
  // With true, the result is a readable log with one 'name: De old para new' line per change, and
  // changes inside the child appear under the child's own property name. With false, each changed
  // top-level property is listed by name, and a simple one carries a TStringList of old=new.
  auto vLog = ObjectDifferences(&vObj, vCopy.get(), true);
  ASSERT_NE(vLog, nullptr);
  EXPECT_EQ(vLog->Text(), "nome: De ANA para ANA MARIA\r\nQtde: De 0 para 2\r\n");
  auto vTratar = ObjectDifferences(&vObj, vCopy.get(), false);
  ASSERT_EQ(vTratar->Count(), 2);
  EXPECT_EQ(vTratar->Strings(0), "nome");
  EXPECT_EQ(static_cast<TStringList*>(vTratar->Objects(0))->Strings(0), "ANA=ANA MARIA");
  EXPECT_EQ(vTratar->Strings(1), "Peca");
  // When nothing differs, the result is nullptr rather than an empty list.
  EXPECT_EQ(ObjectDifferences(&vObj, &vObj, true), nullptr);

  TAmostra vTarget;
  // The target starts without a child, so copying into it has to create one.
  CopyObjectInto(vCopy.get(), &vTarget);
  EXPECT_EQ(vTarget.vNome, "ANA MARIA");
  EXPECT_EQ(vTarget.vPeca->vQtde, 2);
}

TEST(ReflectionTest, ListsCompareByItems) {
  // Lists compare item by item, so two empty lists are equal and one extra item makes them differ.
  TColPeca vA, vB;
  EXPECT_TRUE(ObjectsEqual(&vA, &vB));
  vA.Adiciona(std::make_unique<TPeca>());
  EXPECT_FALSE(ObjectsEqual(&vA, &vB));
  vA.Retorna(0)->vNome = "x";
  auto vCopy = CastOwned<TColPeca>(CopyObject(&vA));
  ASSERT_EQ(vCopy->Count(), 1);
  EXPECT_NE(vCopy->Retorna(0), vA.Retorna(0));
  EXPECT_TRUE(ObjectsEqual(&vA, vCopy.get()));
  // Copying into an existing list appends: the copy's one item plus one from vA makes two.
  CopyObjectInto(&vA, vCopy.get());
  EXPECT_EQ(vCopy->Count(), 2);
  // A runtime class that does not match the requested type throws EInvalidCast.
  EXPECT_THROW(CastOwned<TPeca>(std::move(vCopy)), EInvalidCast);
}

TEST(VariantTest, ComparisonAndTextForms) {
  // Numbers compare by value across integer and double, and text compares case-sensitively. Text
  // with a comma decimal matches the equal number, and Null differs from empty text.
  EXPECT_TRUE(VarSameValue(Variant(1), Variant(1.0)));
  EXPECT_TRUE(VarSameValue(Variant("True"), Variant("True")));
  EXPECT_FALSE(VarSameValue(Variant("a"), Variant("A")));
  EXPECT_TRUE(VarSameValue(Variant("2,5"), Variant(2.5)));
  EXPECT_FALSE(VarSameValue(Variant::Null(), Variant("")));
  // Text forms use a comma decimal separator, True/False, and day/month/year for dates.
  EXPECT_EQ(Variant(2.5).AsString(), "2,5");
  EXPECT_EQ(Variant(false).AsString(), "False");
  EXPECT_EQ(Variant(EncodeDate(2024, 3, 1)).AsString(), "01/03/2024");
  EXPECT_THROW(Variant::Null().AsInteger(), EVariantError);
}

TEST(StringListTest, NamesValuesTextAndCommaText) {
  TStringList vList;
  vList.Add("NOME=Ana");
  vList.Add("semigual");
  vList.SetValue("idade", "30");
  // Values looks up the name ignoring case; an entry with no '=' has an empty name.
  EXPECT_EQ(vList.Values("nome"), "Ana");
  EXPECT_EQ(vList.Names(1), "");
  EXPECT_EQ(vList.Strings(2), "idade=30");
  EXPECT_EQ(vList.Text(), "NOME=Ana\r\nsemigual\r\nidade=30\r\n");
  // Setting a value to empty removes its entry, leaving two.
  vList.SetValue("NOME", "");
  EXPECT_EQ(vList.Count(), 2);
  // SetText breaks lines at CRLF, LF or a lone CR, giving four items.
  vList.SetText("a\r\nb\nc\rd");
  EXPECT_EQ(vList.Count(), 4);
  // Quoted items may hold spaces, and a doubled quote stands for one quote; CommaText quotes them
  // back the same way.
  vList.SetCommaText("um,\"dois tres\",\"a\"\"b\"");
  ASSERT_EQ(vList.Count(), 3);
  EXPECT_EQ(vList.Strings(1), "dois tres");
  EXPECT_EQ(vList.Strings(2), "a\"b");
  EXPECT_EQ(vList.CommaText(), "um,\"dois tres\",\"a\"\"b\"");
  // An index past the last item throws rather than returning empty text.
  EXPECT_THROW(vList.Strings(3), EArgumentException);
}

}  // namespace
}  // namespace quenarde
