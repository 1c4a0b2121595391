#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <quenarde/platform/Text.h>

// A broken invariant stops the run and leaves the input as a crash artefact.
#define FUZZ_EXIGE(cond)                                                                  \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "%s:%d: invariante violada: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

namespace quenarde::fuzz {

// Malformed UTF-8 decodes to U+FFFD one byte at a time, so only well-formed
// text survives the trip unchanged.
inline bool Utf8Valido(const std::string& pTexto) { return FromU32(ToU32(pTexto)) == pTexto; }

}  // namespace quenarde::fuzz
