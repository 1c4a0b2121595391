#pragma once

#include <string_view>

namespace quenarde {

// Files compiled into the program from the source tree's resources/ folder:
// resources/<TYPE>/<NAME> becomes the resource NAME of type TYPE (TEXT,
// EXEFILE, DLLFILE, RCDATA). Names and types compare ignoring ASCII case.
struct TResource {
  std::string_view Type;
  std::string_view Name;
  std::string_view Data;
};

// nullptr when there is no such resource.
const TResource* FindResource(std::string_view pType, std::string_view pName);

}  // namespace quenarde
