/*
 * Implements class descriptions, a process-wide name registry, and the generic property operations
 * that work only through each class's TPropInfo table: read, write, copy, compare and diff. A
 * TClassInfo is built once with its parent's properties merged and sorted, and every object
 * reaches it through ClassType(); each helper below looks properties up there. Writes pass through
 * ConvertForKind, so a Variant is coerced to the kind's native form before the setter sees it.
 * Copy, compare and diff walk the property table, then recurse into object properties, TObjectList
 * items and TStringList lines.
 */
#include <quenarde/platform/Reflection.h>

#include <algorithm>
#include <map>
#include <mutex>

#include <quenarde/platform/ObjectList.h>
#include <quenarde/platform/StringList.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

// ---- TClassInfo ----

TClassInfo::TClassInfo(std::string pName, const TClassInfo* pParent, TFactory pFactory,
                       std::vector<TPropInfo> pProperties)
    : vName(std::move(pName)), vParent(pParent), vFactory(pFactory) {
  // The parent's table already holds its own ancestors' properties, so copying it first gives the
  // whole inherited set. The stable sort keeps that parent-first order among names that compare
  // equal.
  if (vParent) vProperties = vParent->Properties();
  for (TPropInfo& vProp : pProperties) vProperties.push_back(std::move(vProp));
  std::stable_sort(
      vProperties.begin(), vProperties.end(),
      [](const TPropInfo& a, const TPropInfo& b) { return CompareText(a.Name, b.Name) < 0; });
}

// The walk starts at this class itself, so a class inherits from itself. Classes are compared by
// address, which relies on one TClassInfo instance per class.
bool TClassInfo::InheritsFrom(const TClassInfo& pOther) const {
  for (const TClassInfo* vClass = this; vClass; vClass = vClass->vParent) {
    if (vClass == &pOther) return true;
  }
  return false;
}

// A null factory marks an abstract class; TObject is declared that way below.
std::unique_ptr<TObject> TClassInfo::NewInstance() const {
  if (!vFactory) throw EPropertyError("Cannot create an instance of abstract class " + vName);
  return vFactory();
}

// This is a linear scan with case ignored, and the first match in sorted order wins.
const TPropInfo* TClassInfo::FindProperty(const std::string& pName) const {
  for (const TPropInfo& vProp : vProperties) {
    if (SameText(vProp.Name, pName)) return &vProp;
  }
  return nullptr;
}

const TClassInfo& TObject::StaticClass() {
  // With no factory, NewInstance on TObject always raises EPropertyError.
  static const TClassInfo vInfo("TObject", nullptr, nullptr, {});
  return vInfo;
}

const TClassInfo& TPersistent::StaticClass() {
  static const TClassInfo vInfo("TPersistent", &TObject::StaticClass(), NewOf<TPersistent>, {});
  return vInfo;
}

// ---- Registry ----

namespace {

// The map stores pointers to function-local static TClassInfo objects, so entries stay valid until
// program end.
struct TRegistry {
  std::mutex Lock;
  std::map<std::string, const TClassInfo*> Classes;  // key: upper-case name
};

TRegistry& Registry() {
  static TRegistry vRegistry;
  return vRegistry;
}

}  // namespace

void RegisterClass(const TClassInfo& pClass) {
  TRegistry& vRegistry = Registry();
  std::lock_guard vGuard(vRegistry.Lock);
  // Registering a name again replaces the earlier entry. Names that differ only in case share one
  // key.
  vRegistry.Classes[UpperCase(pClass.Name())] = &pClass;
}

const TClassInfo* GetClass(const std::string& pName) {
  TRegistry& vRegistry = Registry();
  std::lock_guard vGuard(vRegistry.Lock);
  // The lookup key is upper-cased the same way, so "titem" finds "TItem".
  const auto vFound = vRegistry.Classes.find(UpperCase(pName));
  return vFound == vRegistry.Classes.end() ? nullptr : vFound->second;
}

const TClassInfo& FindClass(const std::string& pName) {
  const TClassInfo* vClass = GetClass(pName);
  // This is the throwing form of GetClass.
  if (!vClass) throw EClassNotFound("Class " + pName + " not found");
  return *vClass;
}

// ---- Property access ----

namespace prop {
std::vector<std::string> BooleanNames() { return {"False", "True"}; }
}  // namespace prop

Variant GetPropValue(const TObject& pObject, const TPropInfo& pProp, bool pPreferStrings) {
  // Object properties read as null whatever pPreferStrings says; GetObjectProp reads them instead.
  if (pProp.Kind == TTypeKind::tkClass) return Variant::Null();
  Variant vValue = pProp.GetValue(pObject);
  if (pProp.Kind == TTypeKind::tkEnumeration && pPreferStrings) {
    const int vOrdinal = vValue.AsInteger();
    // An ordinal with no name passes through as an integer. For a Boolean, 1 gives "True", while
    // ordinal 5 with two names stays 5.
    if (vOrdinal >= 0 && vOrdinal < static_cast<int>(pProp.EnumNames.size())) {
      return Variant(pProp.EnumNames[static_cast<size_t>(vOrdinal)]);
    }
  }
  return vValue;
}

namespace {

// Checks run in order: boolean, then text, then numeric. For a Boolean property, "true" matches a
// name with case ignored and gives 1. "yes" raises EConvertError, and 2 raises ERangeError. A
// boolean true on an enumeration with only one name also raises ERangeError.
int EnumOrdinal(const TPropInfo& pProp, const Variant& pValue) {
  const int vCount = static_cast<int>(pProp.EnumNames.size());
  if (pValue.VarType() == TVarType::Boolean) {
    const int vOrdinal = pValue.AsBoolean() ? 1 : 0;
    if (vOrdinal >= vCount) throw ERangeError("Range check error");
    return vOrdinal;
  }
  if (pValue.IsText()) {
    for (int i = 0; i < vCount; ++i) {
      if (SameText(pProp.EnumNames[static_cast<size_t>(i)], pValue.AsString())) return i;
    }
    throw EConvertError("Invalid property element: " + pValue.AsString());
  }
  const int vOrdinal = pValue.AsInteger();
  if (vOrdinal < 0 || vOrdinal >= vCount) throw ERangeError("Range check error");
  return vOrdinal;
}

// Returns the value in the native form the property's setter reads. TDateTime and Double share
// tkFloat and are told apart by TypeName.
Variant ConvertForKind(const TPropInfo& pProp, const Variant& pValue) {
  switch (pProp.Kind) {
    case TTypeKind::tkInteger:
      return Variant(pValue.AsInteger());
    case TTypeKind::tkInt64:
      return Variant(pValue.AsInt64());
    case TTypeKind::tkEnumeration:
      return Variant(EnumOrdinal(pProp, pValue));
    case TTypeKind::tkFloat:
      if (pProp.IsDateTime()) return Variant(pValue.AsDateTime());
      return Variant(pValue.AsDouble());
    case TTypeKind::tkString:
      return Variant(pValue.AsString());
    case TTypeKind::tkDynArray:
      // Null or empty becomes an empty array instead of failing the array conversion.
      if (pValue.IsNull() || pValue.IsEmpty()) return Variant(TVariantArray{});
      return Variant(pValue.AsArray());
    case TTypeKind::tkClass:
      break;
  }
  // Reached only for tkClass, which leaves the switch through its break.
  throw EPropertyError("Property " + pProp.Name + " holds an object");
}

}  // namespace

void SetPropValue(TObject& pObject, const TPropInfo& pProp, const Variant& pValue) {
  // This test comes before the read-only test, so an object property always reports "holds an
  // object".
  if (pProp.Kind == TTypeKind::tkClass) {
    throw EPropertyError("Property " + pProp.Name + " holds an object");
  }
  if (!pProp.SetValue) throw EPropertyError("Property " + pProp.Name + " is read-only");
  // Conversion errors are raised before the setter runs, so a failed write leaves the field
  // untouched.
  pProp.SetValue(pObject, ConvertForKind(pProp, pValue));
}

TObject* GetObjectProp(const TObject& pObject, const TPropInfo& pProp) {
  if (pProp.Kind != TTypeKind::tkClass) return nullptr;
  return pProp.GetObject(pObject);
}

void SetObjectProp(TObject& pObject, const TPropInfo& pProp, std::unique_ptr<TObject> pValue) {
  if (pProp.Kind != TTypeKind::tkClass) {
    throw EPropertyError("Property " + pProp.Name + " does not hold an object");
  }
  if (!pProp.SetObject) throw EPropertyError("Property " + pProp.Name + " is read-only");
  pProp.SetObject(pObject, std::move(pValue));
}

// ---- Helpers ----

void SetPropertyValue(TObject* pObject, const std::string& pName, const Variant& pValue) {
  if (!pObject) return;
  const TPropInfo* vProp = pObject->ClassType().FindProperty(pName);
  // Filtering here means only conversion or setter exceptions can reach the catch below.
  if (!vProp || vProp->Kind == TTypeKind::tkClass || !vProp->IsWritable()) return;
  try {
    SetPropValue(*pObject, *vProp, pValue);
  } catch (const std::exception&) {
    // A value that does not fit leaves the property as it was, by contract.
  }
}

Variant PropertyValue(const TObject* pObject, const std::string& pName) {
  if (!pObject) return Variant::Null();
  const TPropInfo* vProp = pObject->ClassType().FindProperty(pName);
  if (!vProp) {
    throw EPropertyError("Property " + pName + " does not exist in class " + pObject->ClassName());
  }
  // Unlike GetPropValue, this returns typed values: DateTime, Boolean, or the ordinal for other
  // enumerations, never their names.
  if (vProp->IsDateTime()) return Variant(vProp->GetValue(*pObject).AsDateTime());
  if (vProp->IsBoolean()) return Variant(vProp->GetValue(*pObject).AsInteger() != 0);
  if (vProp->Kind == TTypeKind::tkEnumeration) return vProp->GetValue(*pObject);
  return GetPropValue(*pObject, *vProp, true);
}

std::unique_ptr<TStringList> PropertyNames(const TObject* pObject, bool pWithObjects) {
  // Returns nullptr, not an empty list, when there is nothing to name.
  if (!pObject || pObject->Properties().empty()) return nullptr;
  auto vNames = std::make_unique<TStringList>();
  for (const TPropInfo& vProp : pObject->Properties()) {
    if (pWithObjects || vProp.Kind != TTypeKind::tkClass) vNames->Add(vProp.Name);
  }
  return vNames;
}

void SplitPropertyNames(const TObject* pObject, std::unique_ptr<TStringList>& pSimples,
                        std::unique_ptr<TStringList>& pClasses) {
  // Both outputs are reset first, so they are nullptr on the early return.
  pSimples.reset();
  pClasses.reset();
  if (!pObject || pObject->Properties().empty()) return;
  pSimples = std::make_unique<TStringList>();
  pClasses = std::make_unique<TStringList>();
  for (const TPropInfo& vProp : pObject->Properties()) {
    (vProp.Kind == TTypeKind::tkClass ? pClasses : pSimples)->Add(vProp.Name);
  }
}

namespace {

// Writable plain properties by value, object properties as deep copies.
void CopyProperties(const TObject& pSource, TObject& pTarget) {
  // Iterates the source's table against the target; callers guarantee both share one class.
  // Enumerations travel by name and are turned back into ordinals by EnumOrdinal. A null object
  // property on the source gives CopyObject a nullptr, and storing that empties the target's
  // field.
  for (const TPropInfo& vProp : pSource.Properties()) {
    if (vProp.Kind == TTypeKind::tkClass) {
      if (vProp.IsWritable()) {
        SetObjectProp(pTarget, vProp, CopyObject(GetObjectProp(pSource, vProp)));
      }
    } else if (vProp.IsWritable()) {
      SetPropValue(pTarget, vProp, GetPropValue(pSource, vProp, true));
    }
  }
}

// Does anything only when both objects are TObjectLists. Null items stay as null slots. Each other
// item gets a blank instance of its own class filled through CopyProperties alone.
void AppendItemCopies(const TObject& pSource, TObject& pTarget) {
  const auto* vSource = ObjectAs<TObjectList>(&pSource);
  auto* vTarget = ObjectAs<TObjectList>(&pTarget);
  if (!vSource || !vTarget) return;
  for (int i = 0; i < vSource->Count(); ++i) {
    const TObject* vItem = vSource->Item(i);
    if (!vItem) {
      vTarget->Add(nullptr);
      continue;
    }
    std::unique_ptr<TObject> vCopy = vItem->ClassType().NewInstance();
    CopyProperties(*vItem, *vCopy);
    vTarget->Add(std::move(vCopy));
  }
}

}  // namespace

std::unique_ptr<TObject> CopyObject(const TObject* pObject) {
  if (!pObject) return nullptr;
  // NewInstance raises EPropertyError for an abstract class, so such objects cannot be copied.
  std::unique_ptr<TObject> vCopy = pObject->ClassType().NewInstance();
  CopyProperties(*pObject, *vCopy);
  AppendItemCopies(*pObject, *vCopy);
  // The static_cast holds because the copy was built from the same class as the source.
  if (const auto* vLines = ObjectAs<TStringList>(pObject)) {
    auto* vTarget = static_cast<TStringList*>(vCopy.get());
    for (int i = 0; i < vLines->Count(); ++i) vTarget->Add(vLines->Strings(i));
  }
  return vCopy;
}

void CopyObjectInto(const TObject* pSource, TObject* pTarget) {
  // Requires exact class identity, not inheritance. Copied items are appended after whatever the
  // target list already holds.
  if (!pSource || !pTarget || &pSource->ClassType() != &pTarget->ClassType()) return;
  CopyProperties(*pSource, *pTarget);
  AppendItemCopies(*pSource, *pTarget);
}

namespace {

bool PropertiesEqual(const TObject& pA, const TObject& pB) {
  // Uses pA's table for both objects; ObjectsEqual has already ensured the classes match.
  for (const TPropInfo& vProp : pA.Properties()) {
    if (vProp.Kind == TTypeKind::tkClass) {
      if (!ObjectsEqual(GetObjectProp(pA, vProp), GetObjectProp(pB, vProp))) return false;
    } else if (!VarSameValue(GetPropValue(pA, vProp, true), GetPropValue(pB, vProp, true))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ObjectsEqual(const TObject* pA, const TObject* pB) {
  // Two identical pointers, including both null, are equal.
  if (pA == pB) return true;
  if (!pA || !pB || &pA->ClassType() != &pB->ClassType()) return false;
  // List counts and items are compared pairwise before properties, stopping at the first mismatch.
  if (const auto* vListA = ObjectAs<TObjectList>(pA)) {
    const auto* vListB = static_cast<const TObjectList*>(pB);
    if (vListA->Count() != vListB->Count()) return false;
    for (int i = 0; i < vListA->Count(); ++i) {
      if (!ObjectsEqual(vListA->Item(i), vListB->Item(i))) return false;
    }
  }
  if (const auto* vLinesA = ObjectAs<TStringList>(pA)) {
    const auto* vLinesB = static_cast<const TStringList*>(pB);
    // Line lists are compared through their whole Text.
    if (vLinesA->Text() != vLinesB->Text()) return false;
  }
  return PropertiesEqual(*pA, *pB);
}

std::unique_ptr<TStringList> ObjectDifferences(const TObject* pA, const TObject* pB, bool pForLog) {
  // Returns nullptr in these cases, just as it does when nothing differs.
  if (pA == pB || !pA || !pB || &pA->ClassType() != &pB->ClassType()) return nullptr;
  auto vReport = std::make_unique<TStringList>();
  for (const TPropInfo& vProp : pA->Properties()) {
    if (vProp.Kind == TTypeKind::tkClass) {
      std::unique_ptr<TStringList> vSub =
          ObjectDifferences(GetObjectProp(*pA, vProp), GetObjectProp(*pB, vProp), pForLog);
      // A nested report is nullptr when nothing differs or when either side's object is absent;
      // either way the property is skipped.
      if (!vSub) continue;
      if (pForLog) {
        for (int i = 0; i < vSub->Count(); ++i) vReport->Add(vSub->Strings(i));
      } else {
        vReport->AddObject(vProp.Name, std::move(vSub));
      }
      continue;
    }
    const Variant vOld = GetPropValue(*pA, vProp, true);
    const Variant vNew = GetPropValue(*pB, vProp, true);
    if (VarSameValue(vOld, vNew)) continue;
    if (pForLog) {
      // Old and new values are each cut to 200 characters, e.g. "Nome: De Ana para Bia".
      vReport->Add(vProp.Name + ": De " + Copy(vOld.AsString(), 1, 200) + " para " +
                   Copy(vNew.AsString(), 1, 200));
    } else {
      auto vPair = std::make_unique<TStringList>();
      vPair->Add(vOld.AsString() + "=" + vNew.AsString());
      vReport->AddObject(vProp.Name, std::move(vPair));
    }
  }
  // An empty report becomes nullptr, so callers test for null, not for Count() == 0.
  if (vReport->Count() == 0) return nullptr;
  return vReport;
}

}  // namespace quenarde
