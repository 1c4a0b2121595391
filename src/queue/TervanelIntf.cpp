/*
 * Declares the published properties of the Tervanel exchange classes and converts object trees to
 * and from ordered JSON. Both directions walk the fixed name list that OrdemPublicada gives for
 * each class, so JSON key order follows it and only those properties are touched. Any TObjectList
 * becomes an array of its items. Reading creates a fresh object from the class info and fills only
 * the keys that are present. A registration at static initialisation makes ITervanel known to the
 * invokable registry.
 */
#include <quenarde/queue/TervanelIntf.h>

#include <nlohmann/json.hpp>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/InvokableRegistry.h>

namespace quenarde {

namespace {

using TJsonOrdenado = nlohmann::ordered_json;

// ---- Property declarations of the exchange types ----

// A dynamic array property; E converts through a Variant element.
template <class C, class E>
TPropInfo Lista(std::string pName, std::string pTypeName, std::vector<E> C::*pMember,
                Variant (*pParaVariant)(const E&), E (*pDeVariant)(const Variant&)) {
  // GetValue converts each element through pParaVariant into one array Variant. SetValue first
  // rebuilds the whole vector from the array and only then assigns it, so a non-array value
  // (EVariantError from AsArray) or a failing element leaves the member unchanged.
  TPropInfo vInfo;
  vInfo.Name = std::move(pName);
  vInfo.Kind = TTypeKind::tkDynArray;
  vInfo.TypeName = std::move(pTypeName);
  vInfo.GetValue = [pMember, pParaVariant](const TObject& pObject) {
    TVariantArray vArray;
    for (const E& e : static_cast<const C&>(pObject).*pMember) vArray.push_back(pParaVariant(e));
    return Variant(vArray);
  };
  vInfo.SetValue = [pMember, pDeVariant](TObject& pObject, const Variant& pValue) {
    std::vector<E> vLista;
    for (const Variant& v : pValue.AsArray()) vLista.push_back(pDeVariant(v));
    static_cast<C&>(pObject).*pMember = std::move(vLista);
  };
  return vInfo;
}

Variant TextoParaVariant(const std::string& p) { return Variant(p); }
std::string TextoDeVariant(const Variant& p) { return p.AsString(); }
// Field types travel as their integer ordinal; the enumerator with value 3 becomes Variant 3.
Variant TipoParaVariant(const TFieldType& p) { return Variant(static_cast<int>(p)); }
TFieldType TipoDeVariant(const Variant& p) { return static_cast<TFieldType>(p.AsInteger()); }
// Each string becomes one text element, so ColecaoMetadadosCampos is written as an array of arrays
// of texts; TextosDeVariant reverses this.
Variant TextosParaVariant(const std::vector<std::string>& p) {
  TVariantArray vArray(p.begin(), p.end());
  return Variant(vArray);
}
std::vector<std::string> TextosDeVariant(const Variant& p) {
  std::vector<std::string> vTextos;
  for (const Variant& v : p.AsArray()) vTextos.push_back(v.AsString());
  return vTextos;
}

template <class C>
TPropInfo Textos(std::string pName, std::string pTypeName, std::vector<std::string> C::*pMember) {
  return Lista(std::move(pName), std::move(pTypeName), pMember, &TextoParaVariant, &TextoDeVariant);
}

// PropriedadeParaJson indexes EnumNames by ordinal, so these names must stay in the enum's order.
// SetValue rejects any ordinal outside TaIncluir..TaExcluir with ERangeError before casting.
TPropInfo PropriedadeAcao() {
  TPropInfo vInfo;
  vInfo.Name = "TipoAcao";
  vInfo.Kind = TTypeKind::tkEnumeration;
  vInfo.TypeName = "TAcao";
  vInfo.EnumNames = {"TaIncluir", "TaAlterar", "TaExcluir"};
  vInfo.GetValue = [](const TObject& o) {
    return Variant(static_cast<const TTabela&>(o).TipoAcao);
  };
  vInfo.SetValue = [](TObject& o, const Variant& v) {
    const int vOrdinal = v.AsInteger();
    if (vOrdinal < TaIncluir || vOrdinal > TaExcluir) throw ERangeError("Range check error");
    static_cast<TTabela&>(o).TipoAcao = static_cast<TAcao>(vOrdinal);
  };
  return vInfo;
}

}  // namespace

// Each StaticClass builds its info once, on first call. Its address is the class identity that
// OrdemPublicada and ClasseDoItem compare against.
const TClassInfo& TEstruturaTabela::StaticClass() {
  static const TClassInfo vInfo(
      "TEstruturaTabela", &TPersistent::StaticClass(), NewOf<TEstruturaTabela>,
      {prop::Field("NomeTabela", &TEstruturaTabela::NomeTabela),
       Textos("CamposTabela", "TColecaoCampoTabela", &TEstruturaTabela::CamposTabela),
       Lista("TiposCampoTabela", "TColecaoTipoCampoTabela", &TEstruturaTabela::TiposCampoTabela,
             &TipoParaVariant, &TipoDeVariant)});
  return vInfo;
}

const TClassInfo& TTabela::StaticClass() {
  static const TClassInfo vInfo(
      "TTabela", &TPersistent::StaticClass(), NewOf<TTabela>,
      {prop::Field("ID", &TTabela::ID), prop::Field("NomeTabela", &TTabela::NomeTabela),
       PropriedadeAcao(), Textos("ValorCampos", "TColecaoValorCampoTabela", &TTabela::ValorCampos),
       Textos("ChavePrimaria", "TChavePrimaria", &TTabela::ChavePrimaria)});
  return vInfo;
}

const TClassInfo& TMetaDadosTabela::StaticClass() {
  static const TClassInfo vInfo(
      "TMetaDadosTabela", &TPersistent::StaticClass(), NewOf<TMetaDadosTabela>,
      {prop::Field("NomeTabela", &TMetaDadosTabela::NomeTabela),
       Lista("ColecaoMetadadosCampos", "TColMetaDadosCampos",
             &TMetaDadosTabela::ColecaoMetadadosCampos, &TextosParaVariant, &TextosDeVariant)});
  return vInfo;
}

const TClassInfo& TRegistroFila::StaticClass() {
  static const TClassInfo vInfo(
      "TRegistroFila", &TPersistent::StaticClass(), NewOf<TRegistroFila>,
      {prop::Field("ID", &TRegistroFila::ID), prop::Field("ID_Origem", &TRegistroFila::ID_Origem),
       prop::Field("NomeTabela", &TRegistroFila::NomeTabela),
       prop::Field("Maquina", &TRegistroFila::Maquina),
       prop::Field("DataSinc", &TRegistroFila::DataSinc)});
  return vInfo;
}

const TClassInfo& TRetornoCliente::StaticClass() {
  static const TClassInfo vInfo(
      "TRetornoCliente", &TPersistent::StaticClass(), NewOf<TRetornoCliente>,
      {prop::Field("Processado", &TRetornoCliente::Processado),
       prop::Field("IDSnc", &TRetornoCliente::IDSnc),
       prop::Field("ColecaoTabela", &TRetornoCliente::ColecaoTabela),
       prop::Field("ColecaoEstrutura", &TRetornoCliente::ColecaoEstrutura)});
  return vInfo;
}

TRetornoCliente::~TRetornoCliente() {
  ColecaoTabela.reset();
  ColecaoEstrutura.reset();
}

// List classes derive from TObjectList with no published properties; their item class comes from
// ClasseDoItem.
#define QUENARDE_LISTA_TERVANEL(Lista)                                                    \
  const TClassInfo& Lista::StaticClass() {                                                \
    static const TClassInfo vInfo(#Lista, &TObjectList::StaticClass(), NewOf<Lista>, {}); \
    return vInfo;                                                                         \
  }
QUENARDE_LISTA_TERVANEL(TColecaoEstruturaTabela)
QUENARDE_LISTA_TERVANEL(TColecaoTabela)
QUENARDE_LISTA_TERVANEL(TColMetaDadosTabelas)
QUENARDE_LISTA_TERVANEL(TColRegistroFila)
#undef QUENARDE_LISTA_TERVANEL

void RegistraTervanel() {
  // No namespace, encoding style, documentation or external name: the defaults.
  TInvokableRegistry::get().RegisterInterface({"ITervanel", ITervanel::IID, "", "", "", ""});
}

namespace {
// The comma expression runs RegistraTervanel during this file's static initialisation; true only
// gives the call a variable to initialise.
const bool vTervanelRegistrado = (RegistraTervanel(), true);
}  // namespace

// Names must match entries FindProperty finds in that class, because both JSON directions
// dereference its result. A class that is not listed gets an empty list, so it is written as {}
// and read with nothing set.
std::vector<std::string> OrdemPublicada(const TClassInfo& pClass) {
  if (&pClass == &TEstruturaTabela::StaticClass()) {
    return {"NomeTabela", "CamposTabela", "TiposCampoTabela"};
  }
  if (&pClass == &TTabela::StaticClass()) {
    return {"ID", "NomeTabela", "TipoAcao", "ValorCampos", "ChavePrimaria"};
  }
  if (&pClass == &TRetornoCliente::StaticClass()) {
    return {"Processado", "IDSnc", "ColecaoTabela", "ColecaoEstrutura"};
  }
  if (&pClass == &TMetaDadosTabela::StaticClass()) return {"NomeTabela", "ColecaoMetadadosCampos"};
  if (&pClass == &TRegistroFila::StaticClass()) {
    return {"ID", "ID_Origem", "NomeTabela", "Maquina", "DataSinc"};
  }
  return {};
}

// ---- JSON ----

namespace {

// nullptr means the class is not one of the four lists, and JsonParaObjeto then reads it as a
// plain object.
const TClassInfo* ClasseDoItem(const TClassInfo& pLista) {
  if (&pLista == &TColecaoEstruturaTabela::StaticClass()) return &TEstruturaTabela::StaticClass();
  if (&pLista == &TColecaoTabela::StaticClass()) return &TTabela::StaticClass();
  if (&pLista == &TColMetaDadosTabelas::StaticClass()) return &TMetaDadosTabela::StaticClass();
  if (&pLista == &TColRegistroFila::StaticClass()) return &TRegistroFila::StaticClass();
  return nullptr;
}

// Arrays recurse and texts stay texts. Everything else goes through AsInt64: booleans become 1/0,
// doubles and date-times truncate (2.7 becomes 2), and null raises EVariantError.
TJsonOrdenado VariantParaJson(const Variant& pValor) {
  if (pValor.VarType() == TVarType::Array) {
    TJsonOrdenado vArray = TJsonOrdenado::array();
    for (const Variant& v : pValor.AsArray()) vArray.push_back(VariantParaJson(v));
    return vArray;
  }
  if (pValor.IsText()) return pValor.AsString();
  return pValor.AsInt64();
}

// Only arrays, strings and integers are accepted. Null, 1.5, booleans and objects raise
// EConvertError.
Variant JsonParaVariant(const TJsonOrdenado& pJson) {
  if (pJson.is_array()) {
    TVariantArray vArray;
    for (const auto& j : pJson) vArray.push_back(JsonParaVariant(j));
    return Variant(vArray);
  }
  if (pJson.is_string()) return Variant(pJson.get<std::string>());
  if (pJson.is_number_integer()) return Variant(pJson.get<long long>());
  throw EConvertError("valor JSON inesperado: " + pJson.dump());
}

TJsonOrdenado ObjetoParaJson(const TObject& pObjeto);

// A missing child object is written as null. Enumerations are written by name, boolean ones as
// true/false. EnumNames.at throws for an ordinal past the names.
TJsonOrdenado PropriedadeParaJson(const TObject& pObjeto, const TPropInfo& p) {
  switch (p.Kind) {
    case TTypeKind::tkClass: {
      const TObject* vFilho = p.GetObject(pObjeto);
      return vFilho ? ObjetoParaJson(*vFilho) : TJsonOrdenado(nullptr);
    }
    case TTypeKind::tkEnumeration: {
      const int vOrdinal = p.GetValue(pObjeto).AsInteger();
      if (p.IsBoolean()) return vOrdinal != 0;
      return p.EnumNames.at(static_cast<std::size_t>(vOrdinal));
    }
    default:
      return VariantParaJson(p.GetValue(pObjeto));
  }
}

// A list's items come out in index order. For a plain object each listed name becomes a key, for
// example {"ID":…,"NomeTabela":…,"TipoAcao":"TaAlterar",…}.
TJsonOrdenado ObjetoParaJson(const TObject& pObjeto) {
  if (const auto* vLista = dynamic_cast<const TObjectList*>(&pObjeto)) {
    TJsonOrdenado vArray = TJsonOrdenado::array();
    for (int i = 0; i < vLista->Count(); ++i) vArray.push_back(ObjetoParaJson(*vLista->Item(i)));
    return vArray;
  }
  TJsonOrdenado vJson = TJsonOrdenado::object();
  const TClassInfo& vClasse = pObjeto.ClassType();
  for (const std::string& vNome : OrdemPublicada(vClasse)) {
    vJson[vNome] = PropriedadeParaJson(pObjeto, *vClasse.FindProperty(vNome));
  }
  return vJson;
}

std::unique_ptr<TObject> JsonParaObjeto(const TJsonOrdenado& pJson, const TClassInfo& pClass);

// Takes true/false as 1/0 and a listed name as its index ("TaExcluir" gives 2); anything else,
// such as a plain integer ordinal, goes through JsonParaVariant. An unknown name stays text, and
// TipoAcao's AsInteger then raises EConvertError.
Variant ValorEnumerado(const TPropInfo& p, const TJsonOrdenado& pJson) {
  if (pJson.is_boolean()) return Variant(pJson.get<bool>() ? 1 : 0);
  if (pJson.is_string()) {
    for (std::size_t i = 0; i < p.EnumNames.size(); ++i) {
      if (p.EnumNames[i] == pJson.get<std::string>()) return Variant(static_cast<int>(i));
    }
  }
  return JsonParaVariant(pJson);
}

// A JSON null clears a class-typed property. For any other kind, null reaches JsonParaVariant and
// raises.
void PreenchePropriedade(TObject& pObjeto, const TPropInfo& p, const TJsonOrdenado& pJson) {
  if (p.Kind == TTypeKind::tkClass) {
    p.SetObject(pObjeto, pJson.is_null() ? nullptr : JsonParaObjeto(pJson, p.DeclaredClass()));
  } else if (p.Kind == TTypeKind::tkEnumeration) {
    p.SetValue(pObjeto, ValorEnumerado(p, pJson));
  } else {
    p.SetValue(pObjeto, JsonParaVariant(pJson));
  }
}

// List classes take each array element as a new item of their item class, recursively. For plain
// objects unknown keys are ignored, and absent keys keep the values the new instance started with.
std::unique_ptr<TObject> JsonParaObjeto(const TJsonOrdenado& pJson, const TClassInfo& pClass) {
  std::unique_ptr<TObject> vObjeto = pClass.NewInstance();
  if (const TClassInfo* vItem = ClasseDoItem(pClass)) {
    if (!pJson.is_array()) throw EConvertError("JSON inválido para " + pClass.Name());
    auto& vLista = static_cast<TObjectList&>(*vObjeto);
    for (const auto& j : pJson) vLista.Add(JsonParaObjeto(j, *vItem));
    return vObjeto;
  }
  if (!pJson.is_object()) throw EConvertError("JSON inválido para " + pClass.Name());
  for (const std::string& vNome : OrdemPublicada(pClass)) {
    const auto vValor = pJson.find(vNome);
    if (vValor != pJson.end()) PreenchePropriedade(*vObjeto, *pClass.FindProperty(vNome), *vValor);
  }
  return vObjeto;
}

}  // namespace

std::string TervanelParaJson(const TObject& pObjeto) { return ObjetoParaJson(pObjeto).dump(); }

// Parsing with exceptions off reports malformed text through is_discarded. That case and any
// std::exception raised while building end as the same Exception naming the class; a partly built
// object is freed as the unique_ptr unwinds.
std::unique_ptr<TObject> TervanelDeJson(const std::string& pTexto, const TClassInfo& pClass) {
  const TJsonOrdenado vJson = TJsonOrdenado::parse(pTexto, nullptr, false);
  if (vJson.is_discarded()) throw Exception("JSON inválido para " + pClass.Name());
  try {
    return JsonParaObjeto(vJson, pClass);
  } catch (const std::exception&) {
    // Type mismatches inside the document (null, 1.5 or a text where an
    // integer is expected, a nested item of the wrong shape, ...).
    throw Exception("JSON inválido para " + pClass.Name());
  }
}

}  // namespace quenarde
