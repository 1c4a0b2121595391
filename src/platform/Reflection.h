#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Variant.h>

// Published properties and the class registry.
//
// A class that reflection-driven code reads (JSON mapping, generic table
// access, copy and compare) derives from TObject and declares one property
// table. In the header:
//
//   class TItem : public TPersistent {
//   public:
//     static const TClassInfo& StaticClass();
//     const TClassInfo& ClassType() const override { return StaticClass(); }
//   private:
//     int vId = 0;
//     std::string vNome;
//     TDateTime vData;
//     std::unique_ptr<TStringList> vTags;
//   };
//
// In the .cpp (the table is compile-checked: the field types pick the kinds):
//
//   const TClassInfo& TItem::StaticClass() {
//     static const TClassInfo vInfo("TItem", &TPersistent::StaticClass(), NewOf<TItem>,
//                                   {prop::Field("Id", &TItem::vId),
//                                    prop::Field("Nome", &TItem::vNome),
//                                    prop::Field("Data", &TItem::vData),
//                                    prop::Field("Tags", &TItem::vTags)});
//     return vInfo;
//   }
//
// prop::Field(..., false) makes a read-only property; prop::Property takes a
// getter and an optional setter; prop::EnumField declares an enumeration with
// its value names. Classes that must be found by name are registered with
// RegisterClass(TItem::StaticClass()) at start-up.

namespace quenarde {

class TObject;
class TClassInfo;

QUENARDE_EXCEPTION(EClassNotFound, Exception);
QUENARDE_EXCEPTION(EPropertyError, Exception);

// Property kinds. Booleans are enumerations (False, True); date-times are
// floating values whose type name is "TDateTime".
enum class TTypeKind { tkInteger, tkInt64, tkEnumeration, tkFloat, tkString, tkClass, tkDynArray };

using TVariantArray = std::vector<Variant>;

// One published property. Values pass "natively": integers as Integer,
// 64-bit as Int64, enumerations as their ordinal (Integer), floating values as
// Double (DateTime for TDateTime), texts as String, dynamic arrays as Array.
// Object properties use GetObject/SetObject instead; the object owns what
// SetObject hands it.
struct TPropInfo {
  std::string Name;
  TTypeKind Kind = TTypeKind::tkInteger;
  std::string TypeName;                // "Integer", "Int64", "Boolean", "Double", "TDateTime", ...
  std::vector<std::string> EnumNames;  // enumerations: value names by ordinal
  const TClassInfo& (*PropClass)() = nullptr;  // objects: the declared class
  std::function<Variant(const TObject&)> GetValue;
  std::function<void(TObject&, const Variant&)> SetValue;  // empty when read-only
  std::function<TObject*(const TObject&)> GetObject;
  std::function<void(TObject&, std::unique_ptr<TObject>)> SetObject;  // empty when read-only

  bool IsWritable() const { return Kind == TTypeKind::tkClass ? bool(SetObject) : bool(SetValue); }
  bool IsDateTime() const { return Kind == TTypeKind::tkFloat && TypeName == "TDateTime"; }
  bool IsBoolean() const { return Kind == TTypeKind::tkEnumeration && TypeName == "Boolean"; }
  const TClassInfo& DeclaredClass() const { return PropClass(); }
};

using TFactory = std::unique_ptr<TObject> (*)();

// Description of a class: name, parent, a factory of blank instances and the
// published properties (its own and its parents', sorted by name with ASCII
// case ignored). Built once per class as a function-local static; immutable
// afterwards, so any thread may read it.
class TClassInfo {
 public:
  TClassInfo(std::string pName, const TClassInfo* pParent, TFactory pFactory,
             std::vector<TPropInfo> pProperties);
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  const std::string& Name() const { return vName; }
  const TClassInfo* Parent() const { return vParent; }
  bool InheritsFrom(const TClassInfo& pOther) const;
  // A blank instance: fields zero or empty, object properties empty.
  // EClassNotFound-free: abstract classes (no factory) raise EPropertyError.
  std::unique_ptr<TObject> NewInstance() const;
  const std::vector<TPropInfo>& Properties() const { return vProperties; }
  const TPropInfo* FindProperty(const std::string& pName) const;  // case ignored; nullptr

 private:
  std::string vName;
  const TClassInfo* vParent;
  TFactory vFactory;
  std::vector<TPropInfo> vProperties;
};

template <class T>
std::unique_ptr<TObject> NewOf() {
  return std::make_unique<T>();
}

// Root of every reflected class.
class TObject {
 public:
  virtual ~TObject() = default;
  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassType() const { return StaticClass(); }
  const std::string& ClassName() const { return ClassType().Name(); }
  const std::vector<TPropInfo>& Properties() const { return ClassType().Properties(); }
  bool InheritsFrom(const TClassInfo& pClass) const { return ClassType().InheritsFrom(pClass); }

 protected:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
};

// The persistable base: the parent of classes that publish properties.
class TPersistent : public TObject {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
};

// Checked downcast: nullptr when pObject is absent or of another class.
template <class T>
T* ObjectAs(TObject* pObject) {
  return pObject && pObject->InheritsFrom(T::StaticClass()) ? static_cast<T*>(pObject) : nullptr;
}
template <class T>
const T* ObjectAs(const TObject* pObject) {
  return pObject && pObject->InheritsFrom(T::StaticClass()) ? static_cast<const T*>(pObject)
                                                            : nullptr;
}
// Takes ownership as T, or EInvalidCast "Invalid class typecast" (the object is released).
template <class T>
std::unique_ptr<T> CastOwned(std::unique_ptr<TObject> pObject) {
  if (!pObject) return nullptr;
  if (!pObject->InheritsFrom(T::StaticClass())) throw EInvalidCast("Invalid class typecast");
  return std::unique_ptr<T>(static_cast<T*>(pObject.release()));
}

// ---- Class registry (process-wide; fill it at start-up, read it anywhere) ----

void RegisterClass(const TClassInfo& pClass);
const TClassInfo* GetClass(const std::string& pName);   // case ignored; nullptr when unknown
const TClassInfo& FindClass(const std::string& pName);  // EClassNotFound "Class X not found"

// ---- Property access ----

// Reads a value. PreferStrings gives enumerations by name ("True", "mlLog").
// Object properties read as null. Raises only what the getter raises.
Variant GetPropValue(const TObject& pObject, const TPropInfo& pProp, bool pPreferStrings = true);
// Stores a value through the standard conversion (see Variant) by kind:
// enumerations take a boolean (False = 0, True = 1), a value name (case
// ignored; EConvertError "Invalid property element: X" when unknown) or an
// ordinal (range-checked); a dynamic array takes an array (null = empty).
// Read-only properties and object properties raise EPropertyError.
void SetPropValue(TObject& pObject, const TPropInfo& pProp, const Variant& pValue);
// Object properties: EInvalidCast when the object is not of the declared class.
TObject* GetObjectProp(const TObject& pObject, const TPropInfo& pProp);
void SetObjectProp(TObject& pObject, const TPropInfo& pProp, std::unique_ptr<TObject> pValue);

// ---- Helpers built on the property tables (stateless, thread-compatible) ----

class TStringList;

// Stores pValue into the property named pName (case ignored). Silent: an absent
// object, an unknown name, a read-only or object property, and conversion
// errors all leave the object as it was.
void SetPropertyValue(TObject* pObject, const std::string& pName, const Variant& pValue);
// A date-time property gives a DateTime value; a boolean a Boolean; another
// enumeration its ordinal; anything else its value. Null for an absent
// object; EPropertyError "Property X does not exist in class T" for an unknown name.
Variant PropertyValue(const TObject* pObject, const std::string& pName);
// Names in table order; nullptr for an absent object or one without
// properties. pWithObjects=false leaves object-valued properties out.
std::unique_ptr<TStringList> PropertyNames(const TObject* pObject, bool pWithObjects);
// Object-valued names into pClasses, the others into pSimples; both nullptr
// when the object is absent or has no properties.
void SplitPropertyNames(const TObject* pObject, std::unique_ptr<TStringList>& pSimples,
                        std::unique_ptr<TStringList>& pClasses);
// Deep copy (object properties copied recursively, list items copied into
// blank instances of their own classes); nullptr for an absent object.
std::unique_ptr<TObject> CopyObject(const TObject* pObject);
// Copies pSource's writable properties (object ones deep) into pTarget and
// appends copies of its list items; nothing unless both exist and are of
// exactly the same class.
void CopyObjectInto(const TObject* pSource, TObject* pTarget);
// Deep equality: same reference, or same class with equal properties (and
// equal list items pairwise).
bool ObjectsEqual(const TObject* pA, const TObject* pB);
// Difference report of two objects of the same class; nullptr when equal,
// absent, the same object or of different classes. ForLog: lines
// "Prop: De A para B" (values cut to 200 characters), nested reports inlined.
// Otherwise one entry per property, named after it, whose object is a
// string list holding "A=B" (or the nested report).
std::unique_ptr<TStringList> ObjectDifferences(const TObject* pA, const TObject* pB, bool pForLog);

// ---- Declaring properties ----

namespace prop {

template <class F>
struct TFieldTraits;

template <>
struct TFieldTraits<int> {
  static constexpr TTypeKind Kind = TTypeKind::tkInteger;
  static const char* Name() { return "Integer"; }
  static Variant Get(int pValue) { return Variant(pValue); }
  static int Set(const Variant& pValue) { return pValue.AsInteger(); }
};
template <>
struct TFieldTraits<long long> {
  static constexpr TTypeKind Kind = TTypeKind::tkInt64;
  static const char* Name() { return "Int64"; }
  static Variant Get(long long pValue) { return Variant(pValue); }
  static long long Set(const Variant& pValue) { return pValue.AsInt64(); }
};
template <>
struct TFieldTraits<bool> {
  static constexpr TTypeKind Kind = TTypeKind::tkEnumeration;
  static const char* Name() { return "Boolean"; }
  static Variant Get(bool pValue) { return Variant(pValue ? 1 : 0); }
  static bool Set(const Variant& pValue) { return pValue.AsInteger() != 0; }
};
template <>
struct TFieldTraits<double> {
  static constexpr TTypeKind Kind = TTypeKind::tkFloat;
  static const char* Name() { return "Double"; }
  static Variant Get(double pValue) { return Variant(pValue); }
  static double Set(const Variant& pValue) { return pValue.AsDouble(); }
};
template <>
struct TFieldTraits<TDateTime> {
  static constexpr TTypeKind Kind = TTypeKind::tkFloat;
  static const char* Name() { return "TDateTime"; }
  static Variant Get(TDateTime pValue) { return Variant(pValue); }
  static TDateTime Set(const Variant& pValue) { return TDateTime(pValue.AsDouble()); }
};
template <>
struct TFieldTraits<std::string> {
  static constexpr TTypeKind Kind = TTypeKind::tkString;
  static const char* Name() { return "string"; }
  static Variant Get(const std::string& pValue) { return Variant(pValue); }
  static std::string Set(const Variant& pValue) { return pValue.AsString(); }
};
template <>
struct TFieldTraits<TVariantArray> {
  static constexpr TTypeKind Kind = TTypeKind::tkDynArray;
  static const char* Name() { return "TVariantArray"; }
  static Variant Get(const TVariantArray& pValue) { return Variant(pValue); }
  static TVariantArray Set(const Variant& pValue) { return pValue.AsArray(); }
};

std::vector<std::string> BooleanNames();

template <class C, class F>
TPropInfo Field(std::string pName, F C::*pMember, bool pWritable = true) {
  TPropInfo vInfo;
  vInfo.Name = std::move(pName);
  using Traits = TFieldTraits<F>;
  vInfo.Kind = Traits::Kind;
  vInfo.TypeName = Traits::Name();
  if constexpr (std::is_same_v<F, bool>) vInfo.EnumNames = BooleanNames();
  vInfo.GetValue = [pMember](const TObject& pObject) {
    return Traits::Get(static_cast<const C&>(pObject).*pMember);
  };
  if (pWritable) {
    vInfo.SetValue = [pMember](TObject& pObject, const Variant& pValue) {
      static_cast<C&>(pObject).*pMember = Traits::Set(pValue);
    };
  }
  return vInfo;
}

// Object-valued field held by unique_ptr; T is the declared class.
template <class C, class T>
TPropInfo Field(std::string pName, std::unique_ptr<T> C::*pMember, bool pWritable = true) {
  TPropInfo vInfo;
  vInfo.Name = std::move(pName);
  vInfo.Kind = TTypeKind::tkClass;
  vInfo.PropClass = &T::StaticClass;
  vInfo.TypeName = T::StaticClass().Name();
  vInfo.GetObject = [pMember](const TObject& pObject) -> TObject* {
    return (static_cast<const C&>(pObject).*pMember).get();
  };
  if (pWritable) {
    vInfo.SetObject = [pMember](TObject& pObject, std::unique_ptr<TObject> pValue) {
      static_cast<C&>(pObject).*pMember = CastOwned<T>(std::move(pValue));
    };
  }
  return vInfo;
}

// Enumeration field of enum type E, ordinals 0..n-1 named by pNames.
template <class C, class E>
TPropInfo EnumField(std::string pName, std::string pTypeName, E C::*pMember,
                    std::vector<std::string> pNames, bool pWritable = true) {
  static_assert(std::is_enum_v<E>);
  TPropInfo vInfo;
  vInfo.Name = std::move(pName);
  vInfo.Kind = TTypeKind::tkEnumeration;
  vInfo.TypeName = std::move(pTypeName);
  vInfo.EnumNames = std::move(pNames);
  vInfo.GetValue = [pMember](const TObject& pObject) {
    return Variant(static_cast<int>(static_cast<const C&>(pObject).*pMember));
  };
  if (pWritable) {
    vInfo.SetValue = [pMember](TObject& pObject, const Variant& pValue) {
      static_cast<C&>(pObject).*pMember = static_cast<E>(pValue.AsInteger());
    };
  }
  return vInfo;
}

// Property through a getter and an optional setter (R and A are value types
// of the table above, possibly const references).
template <class C, class R>
TPropInfo Property(std::string pName, R (C::*pGet)() const) {
  using F = std::remove_cvref_t<R>;
  using Traits = TFieldTraits<F>;
  TPropInfo vInfo;
  vInfo.Name = std::move(pName);
  vInfo.Kind = Traits::Kind;
  vInfo.TypeName = Traits::Name();
  if constexpr (std::is_same_v<F, bool>) vInfo.EnumNames = BooleanNames();
  vInfo.GetValue = [pGet](const TObject& pObject) {
    return Traits::Get((static_cast<const C&>(pObject).*pGet)());
  };
  return vInfo;
}

template <class C, class R, class A>
TPropInfo Property(std::string pName, R (C::*pGet)() const, void (C::*pSet)(A)) {
  using Traits = TFieldTraits<std::remove_cvref_t<R>>;
  TPropInfo vInfo = Property(std::move(pName), pGet);
  vInfo.SetValue = [pSet](TObject& pObject, const Variant& pValue) {
    (static_cast<C&>(pObject).*pSet)(Traits::Set(pValue));
  };
  return vInfo;
}

}  // namespace prop

}  // namespace quenarde
