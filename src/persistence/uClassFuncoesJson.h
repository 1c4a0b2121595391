#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include <quenarde/platform/Reflection.h>

namespace quenarde {

// JSON node tree: document order is kept, which JsonToClass relies on.
using TJson = nlohmann::ordered_json;

// Parses JSON text; nullptr when the text is not JSON (or is empty).
std::unique_ptr<TJson> ParseJson(const std::string& pText);

// Base of JSON-mapped classes. Create<T>() builds a T whose object-valued
// properties have been created by TFuncoesJson::CriaObjeto.
class TClassJson : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  template <class T>
  static std::unique_ptr<T> Create();
};

// Conversions between JSON and objects by their published properties. The
// JSON key of a property is its name without one leading "_"; keys are
// compared exactly. Class-level routines without state: any thread may call
// them while the class registry is not being changed. Results belong to the
// caller.
class TFuncoesJson {
 public:
  TFuncoesJson() = delete;

  // A new object of pClass (or a new string list) filled from pJson. Object
  // lists take their items from the class registered under the list's name
  // without its first "Col" (EClassNotFound when there is none) and need a
  // JSON array (EInvalidCast "Invalid class typecast" otherwise). Nothing is
  // caught: a value that does not convert raises (ERangeError, EConvertError,
  // EVariantError) and no partial object is returned.
  static std::unique_ptr<TObject> JsonToObject(const TJson* pJson, const TClassInfo& pClass);
  template <class T>
  static std::unique_ptr<T> JsonToObject(const TJson* pJson) {
    return CastOwned<T>(JsonToObject(pJson, T::StaticClass()));
  }

  // JSON text with CR LF between members; pIdent indents the members of the
  // object written (nested objects add one tab). Empty text for no object or
  // an object with no written member.
  static std::string ObjectToJson(const TObject* pObject, const std::string& pIdent);

  // A blank pClass whose object properties hold blank objects of the classes
  // registered as "T" + key (recursively); a property whose class cannot be
  // built stays empty.
  static std::unique_ptr<TObject> CriaObjeto(const TClassInfo& pClass);

  // Text of class declarations that would map the JSON object (a writing
  // aid); empty for no node or a node without children.
  static std::string JsonToClass(const TJson* pJson, const std::string& pClassName);
};

template <class T>
std::unique_ptr<T> TClassJson::Create() {
  return CastOwned<T>(TFuncoesJson::CriaObjeto(T::StaticClass()));
}

}  // namespace quenarde
