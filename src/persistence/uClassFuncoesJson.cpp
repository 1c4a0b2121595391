/*
 * Converts between JSON node trees and reflected objects by their published properties, and writes
 * class-declaration text from a JSON sample. JsonToObject creates the target, then sends string
 * lists, object lists and plain objects to their own fillers; class-valued properties recurse
 * through JsonToObject with the property's declared class. ObjectToJson follows the same three
 * cases in reverse, and each nesting level adds one tab to pIdent. JsonKey links property names to
 * keys in both directions by dropping one leading underscore. CriaObjeto and JsonToClass walk the
 * same property or node structure to build blank objects or declaration text.
 */
#include <quenarde/persistence/uClassFuncoesJson.h>

#include <quenarde/platform/Format.h>
#include <quenarde/platform/FormatSettings.h>
#include <quenarde/platform/ObjectList.h>
#include <quenarde/platform/StringList.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

// The parse runs with no callback and with exceptions turned off, so malformed or empty text gives
// a discarded value instead of a throw, and that becomes nullptr.
std::unique_ptr<TJson> ParseJson(const std::string& pText) {
  TJson vDocument = TJson::parse(pText, nullptr, false);
  if (vDocument.is_discarded()) return nullptr;
  return std::make_unique<TJson>(std::move(vDocument));
}

const TClassInfo& TClassJson::StaticClass() {
  // The function-local static is built once, on the first call, and every later call returns that
  // same registration.
  static const TClassInfo vInfo("TClassJson", &TPersistent::StaticClass(), NewOf<TClassJson>, {});
  return vInfo;
}

namespace {

// CRLF separates members in ObjectToJson output and declaration lines in JsonToClass output.
const char* const CRLF = "\r\n";

// Only one underscore is dropped: "_Nome" gives "Nome", "__x" gives "_x", and "" stays "".
std::string JsonKey(const std::string& pPropertyName) {
  return !pPropertyName.empty() && pPropertyName[0] == '_' ? pPropertyName.substr(1)
                                                           : pPropertyName;
}

// Scalars count as zero, just like empty objects and arrays, so JsonToObject and JsonToClass treat
// them as having nothing to map.
size_t ChildCount(const TJson& pNode) {
  return pNode.is_object() || pNode.is_array() ? pNode.size() : 0;
}

// The field of an object by exact key; a node that is not an object answers
// with itself, as the node tree the mapping was designed on does.
const TJson* FieldOf(const TJson& pNode, const std::string& pKey) {
  // A missing key gives nullptr, and the caller then skips the property, so it keeps the value it
  // was built with.
  if (!pNode.is_object()) return &pNode;
  const auto vFound = pNode.find(pKey);
  return vFound == pNode.end() ? nullptr : &*vFound;
}

// Numbers are floating values; lists and objects have the null value.
Variant NodeValue(const TJson& pNode) {
  // Integers also come out as double, so 3 becomes 3.0. null, arrays and objects all fall through
  // to Null.
  if (pNode.is_number()) return Variant(pNode.get<double>());
  if (pNode.is_string()) return Variant(pNode.get<std::string>());
  if (pNode.is_boolean()) return Variant(pNode.get<bool>());
  return Variant::Null();
}

// Decimal-comma rule: the value's text with "." read as the decimal comma.
double DecimalCommaValue(const Variant& pValue) {
  // Worked case: the Variant text "12.75" becomes "12,75" and is read with ',' as the decimal
  // separator, giving 12.75 whatever the process locale is. No "." is left after the replace, so
  // the '.' thousand separator never matches anything.
  const std::string vText = StringReplace(pValue.AsString(), ".", ",", rfReplaceAll);
  TFormatSettings vSettings = FormatSettings();
  vSettings.DecimalSeparator = ',';
  vSettings.ThousandSeparator = '.';
  return StrToFloat(vText, vSettings);
}

// Only float properties go through the decimal-comma conversion. Every other kind receives the
// node's Variant as it is, and SetPropValue performs, or raises on, any conversion.
void AssignScalar(TObject& pObject, const TPropInfo& pProp, const TJson& pField) {
  const Variant vValue = NodeValue(pField);
  if (pProp.Kind == TTypeKind::tkFloat) {
    SetPropValue(pObject, pProp, Variant(DecimalCommaValue(vValue)));
  } else {
    SetPropValue(pObject, pProp, vValue);
  }
}

std::unique_ptr<TObject> StringListFromJson(const TJson& pJson) {
  auto vList = std::make_unique<TStringList>();
  // Callers reach this only when the node has children, so begin() is valid. If the first child's
  // text is empty, the list stays empty even when later children have text.
  if (NodeValue(pJson.begin().value()).AsString().empty()) return vList;
  for (const TJson& vChild : pJson) vList->Add(NodeValue(vChild).AsString());
  return vList;
}

std::unique_ptr<TObject> ObjectListFromJson(const TJson& pJson, const TClassInfo& pClass) {
  // The item class is looked up before the array check, so a missing item class raises before a
  // non-array node does.
  const TClassInfo& vItemClass = FindClass(TObjectList::ItemClassName(pClass.Name()));
  if (!pJson.is_array()) throw EInvalidCast("Invalid class typecast");
  std::unique_ptr<TObject> vList = pClass.NewInstance();
  for (const TJson& vElement : pJson) {
    std::unique_ptr<TObject> vItem = vItemClass.NewInstance();
    // Each element gets a fresh item. Class-valued properties recurse, and writable properties of
    // every other kind, dynamic arrays included, go through AssignScalar.
    for (const TPropInfo& vProp : vItem->Properties()) {
      const TJson* vField = FieldOf(vElement, JsonKey(vProp.Name));
      if (!vField) continue;
      if (vProp.Kind == TTypeKind::tkClass) {
        SetObjectProp(*vItem, vProp, TFuncoesJson::JsonToObject(vField, vProp.DeclaredClass()));
      } else if (vProp.IsWritable()) {
        AssignScalar(*vItem, vProp, *vField);
      }
    }
    // The cast holds because JsonToObject calls this only for classes that inherit from
    // TObjectList.
    static_cast<TObjectList&>(*vList).Add(std::move(vItem));
  }
  return vList;
}

void FillObject(TObject& pObject, const TJson& pJson) {
  // A dynamic-array property is assigned even when IsWritable is false. Only the remaining scalar
  // kinds check writability.
  for (const TPropInfo& vProp : pObject.Properties()) {
    const TJson* vField = FieldOf(pJson, JsonKey(vProp.Name));
    if (!vField) continue;
    if (vProp.Kind == TTypeKind::tkClass) {
      SetObjectProp(pObject, vProp, TFuncoesJson::JsonToObject(vField, vProp.DeclaredClass()));
    } else if (vProp.Kind == TTypeKind::tkDynArray) {
      TVariantArray vArray;
      // Range iteration over a scalar node visits the scalar itself once, so without this guard a
      // scalar field would turn into a one-element array instead of an empty one.
      if (ChildCount(*vField) > 0) {
        // Each child goes through NodeValue, so nested arrays or objects inside the array become
        // Null elements.
        for (const TJson& vChild : *vField) vArray.push_back(NodeValue(vChild));
      }
      SetPropValue(pObject, vProp, Variant(std::move(vArray)));
    } else if (vProp.IsWritable()) {
      AssignScalar(pObject, vProp, *vField);
    }
  }
}

}  // namespace

std::unique_ptr<TObject> TFuncoesJson::JsonToObject(const TJson* pJson, const TClassInfo& pClass) {
  // The instance is created first, so a null node or a node without children still gives a blank
  // object of pClass. The two list branches discard it and build their own result.
  std::unique_ptr<TObject> vObject = pClass.NewInstance();
  if (!pJson || ChildCount(*pJson) == 0) return vObject;
  if (pClass.InheritsFrom(TStringList::StaticClass())) return StringListFromJson(*pJson);
  if (pClass.InheritsFrom(TObjectList::StaticClass())) return ObjectListFromJson(*pJson, pClass);
  FillObject(*vObject, *pJson);
  return vObject;
}

// ---- ObjectToJson ----

namespace {

std::string QuotedText(const std::string& pText) {
  // Empty text is written as JSON null, not as "".
  if (pText.empty()) return "null";
  std::string vText = StringReplace(pText, "\"", "\\\"", rfReplaceAll);
  vText = StringReplace(vText, "/", "\\/", rfReplaceAll);
  // CRLF is replaced before LF; in the other order the pair would become "\r\\n" and leave a bare
  // CR in the output. Example: a"b/c is written as "a\"b\/c".
  vText = StringReplace(vText, "\r\n", "\\n", rfReplaceAll);
  vText = StringReplace(vText, "\n", "\\n", rfReplaceAll);
  return "\"" + vText + "\"";
}

std::string ScalarText(const TObject& pObject, const TPropInfo& pProp) {
  const Variant vValue = GetPropValue(pObject, pProp, true);
  switch (pProp.Kind) {
    case TTypeKind::tkFloat: {
      // FloatToStr follows the current format settings, and only the first comma becomes a dot, so
      // "3,14" is written as 3.14.
      std::string vText = FloatToStr(vValue.AsDouble());
      const size_t vComma = vText.find(',');
      if (vComma != std::string::npos) vText[vComma] = '.';
      return vText;
    }
    case TTypeKind::tkString:
      return QuotedText(vValue.AsString());
    default:
      // Other kinds are written as lowercased text, so a value rendered as True comes out as true.
      return LowerCase(vValue.AsString());
  }
}

std::string ArrayText(const Variant& pValue) {
  std::string vText = "[";
  // Elements are written with AsString and no quoting, with bare commas between them.
  const TVariantArray& vArray = pValue.AsArray();
  for (size_t i = 0; i < vArray.size(); ++i) {
    if (i > 0) vText += ",";
    vText += vArray[i].AsString();
  }
  return vText + "]";
}

std::string StringListText(const TStringList& pList) {
  std::string vText = "[";
  for (int i = 0; i < pList.Count(); ++i) {
    if (i > 0) vText += ",";
    // Each line is wrapped in quotes exactly as it is. An empty list gives [].
    vText += "\"" + pList.Strings(i) + "\"";
  }
  return vText + "]";
}

std::string ObjectListText(const TObjectList& pList, const std::string& pIdent) {
  std::string vText;
  for (int i = 0; i < pList.Count(); ++i) {
    // Items whose text is empty (null, or nothing written) are dropped, so the array can hold
    // fewer entries than Count.
    const std::string vItem = TFuncoesJson::ObjectToJson(pList.Item(i), pIdent + "\t");
    if (vItem.empty()) continue;
    if (!vText.empty()) vText += ",";
    vText += vItem;
  }
  return "[" + vText + "]";
}

// One "key":value member, or empty text when the property is left out.
std::string MemberText(const TObject& pObject, const TPropInfo& pProp, const std::string& pIdent) {
  const std::string vKey = "\"" + JsonKey(pProp.Name) + "\":";
  switch (pProp.Kind) {
    case TTypeKind::tkClass: {
      // A nested object that writes nothing drops its whole member, key included.
      const std::string vText =
          TFuncoesJson::ObjectToJson(GetObjectProp(pObject, pProp), pIdent + "\t");
      return vText.empty() ? std::string() : vKey + vText;
    }
    case TTypeKind::tkDynArray:
      // Dynamic arrays are written whether or not the property is writable. Other scalar kinds are
      // written only when writable.
      return vKey + ArrayText(GetPropValue(pObject, pProp, true));
    default:
      return pProp.IsWritable() ? vKey + ScalarText(pObject, pProp) : std::string();
  }
}

}  // namespace

std::string TFuncoesJson::ObjectToJson(const TObject* pObject, const std::string& pIdent) {
  if (!pObject) return "";
  if (const auto* vLines = ObjectAs<TStringList>(pObject)) return StringListText(*vLines);
  if (const auto* vList = ObjectAs<TObjectList>(pObject)) return ObjectListText(*vList, pIdent);
  std::string vMembers;
  for (const TPropInfo& vProp : pObject->Properties()) {
    const std::string vMember = MemberText(*pObject, vProp, pIdent);
    if (vMember.empty()) continue;
    // Example with pIdent "\t" and properties A=1 and B="x": the result is
    // "{\r\n\t\"A\":1,\r\n\t\"B\":\"x\"\r\n}".
    if (!vMembers.empty()) vMembers += std::string(",") + CRLF + pIdent;
    vMembers += vMember;
  }
  if (vMembers.empty()) return "";
  // The closing brace sits one character to the left of the members, which assumes that the last
  // character of pIdent is the tab added for this level.
  const std::string vClosing = pIdent.empty() ? pIdent : pIdent.substr(0, pIdent.size() - 1);
  return std::string("{") + CRLF + pIdent + vMembers + CRLF + vClosing + "}";
}

// ---- CriaObjeto ----

std::unique_ptr<TObject> TFuncoesJson::CriaObjeto(const TClassInfo& pClass) {
  // List classes come back without items. For every other class, each class-valued property gets a
  // blank object of the class registered as "T" + key, for example "_Endereco" gives TEndereco.
  std::unique_ptr<TObject> vObject = pClass.NewInstance();
  if (pClass.InheritsFrom(TStringList::StaticClass()) ||
      pClass.InheritsFrom(TObjectList::StaticClass())) {
    return vObject;
  }
  for (const TPropInfo& vProp : vObject->Properties()) {
    if (vProp.Kind != TTypeKind::tkClass) continue;
    // Any std::exception from the lookup, the nested build or the assignment is caught here, so
    // one failing property does not stop the rest.
    try {
      SetObjectProp(*vObject, vProp, CriaObjeto(FindClass("T" + JsonKey(vProp.Name))));
    } catch (const std::exception&) {
      // By contract a nested object that cannot be built leaves its property empty.
    }
  }
  return vObject;
}

// ---- JsonToClass ----

namespace {

std::string PadRight(const std::string& pText, int pWidth) {
  // The text is trimmed first and longer text is never cut, so PadRight(" vNome ", 8) gives "vNome
  // " and a 30-character name passes through whole.
  const std::string vText = Trim(pText);
  const int vLength = Length(vText);
  return vLength >= pWidth ? vText
                           : vText + std::string(static_cast<size_t>(pWidth - vLength), ' ');
}

std::string KindTypeName(const TJson& pNode) {
  if (pNode.is_number()) return "Double";
  if (pNode.is_boolean()) return "Boolean";
  if (pNode.is_array()) return "Array";
  return "WideString";  // strings and null (objects never get here with children)
}

// Name of a child: the characters between the first and second double quote
// of its JSON text ("key":value for the fields of an object).
std::string ChildName(const TJson& pParent, const TJson::const_iterator& pChild) {
  // For an array element the first quoted span inside the element is used instead: {"id":1} gives
  // id, while 5 has no quote and gives "".
  const std::string vText = pParent.is_object()
                                ? TJson(pChild.key()).dump() + ":" + pChild.value().dump()
                                : pChild.value().dump();
  const size_t vFirst = vText.find('"');
  if (vFirst == std::string::npos) return "";
  const size_t vSecond = vText.find('"', vFirst + 1);
  if (vSecond == std::string::npos) return "";
  return vText.substr(vFirst + 1, vSecond - vFirst - 1);
}

}  // namespace

std::string TFuncoesJson::JsonToClass(const TJson* pJson, const std::string& pClassName) {
  // Nested declarations are collected in vPreamble ahead of the class that uses them. Example:
  // {"nome":"a","itens":[1,2]} yields an alias TArrayDouble = Array of Double, then a class with
  // vnome: WideString and vitens: TArrayDouble.
  if (!pJson || ChildCount(*pJson) == 0) return "";
  std::string vPreamble, vPrivate, vPublished;
  for (auto vChild = pJson->begin(); vChild != pJson->end(); ++vChild) {
    const std::string vName = ChildName(*pJson, vChild);
    const TJson& vValue = vChild.value();
    std::string vType;
    if (vValue.is_array()) {
      const std::string vItemName = "T" + vName + "Item";
      // Only the first element defines the item class. An empty array passes nullptr and gets no
      // item class.
      const std::string vItem = JsonToClass(vValue.empty() ? nullptr : &vValue.front(), vItemName);
      if (!vItem.empty()) {
        vType = "TCol" + vName + "Item";
        // When the first element produced a class, the field is typed as a TList-based collection
        // named "TCol" + name + "Item".
        vPreamble += vItem + CRLF + CRLF + "   " + vType + " = class(TList);" + CRLF + CRLF;
      }
    } else {
      const std::string vNested = JsonToClass(&vValue, "T" + vName);
      if (!vNested.empty()) {
        vPreamble += vNested + CRLF + CRLF;
        vType = "T" + vName;
      }
    }
    if (vType.empty()) vType = KindTypeName(vValue);
    // The type is still "Array" here only when no item class was built. An empty array keeps
    // "Array".
    if (vType == "Array" && !vValue.empty()) {
      const TJson& vFirst = vValue.front();
      if (vFirst.is_string() || vFirst.is_null()) {
        vType = "TStrings";
      } else {
        const std::string vElementType = KindTypeName(vFirst);
        vType = "TArray" + vElementType;
        // Each field of this kind emits its own alias line, named after the first element's kind.
        vPreamble += "   " + vType + " = Array of " + vElementType + ";" + CRLF + CRLF;
      }
    }
    // Fields take a "v" prefix and properties a "_" prefix; JsonKey strips the "_" again, so the
    // generated property maps back to the original key.
    vPrivate += "      " + PadRight("v" + vName, 25) + ": " + vType + ";" + CRLF;
    vPublished += "      property _" + PadRight(vName, 25) + ": " + PadRight(vType, 15) + " read " +
                  PadRight("v" + vName, 25) + " write v" + vName + ";" + CRLF;
  }
  return vPreamble + "   " + pClassName + " = class(TClassJson)" + CRLF + "   private" + CRLF +
         vPrivate + "   published" + CRLF + vPublished + "   end;";
}

}  // namespace quenarde
