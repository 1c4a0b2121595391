/*
 * Finds a resource compiled into the program by scanning the generated table in order; the first
 * entry whose type and name match, ignoring ASCII case, is returned.
 */
#include <quenarde/platform/Resources.h>

#include <algorithm>
#include <cctype>
#include <span>

namespace quenarde {

// Defined by the source the build generates from resources/.
std::span<const TResource> EmbeddedResources();

namespace {

// The four-iterator std::equal returns false for different lengths; the unsigned char cast keeps
// tolower defined for bytes above 127.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

const TResource* FindResource(std::string_view pType, std::string_view pName) {
  for (const TResource& r : EmbeddedResources()) {
    if (SameIgnoringCase(r.Type, pType) && SameIgnoringCase(r.Name, pName)) return &r;
  }
  return nullptr;
}

}  // namespace quenarde
