# Writes OUT: a C++ source holding every file ROOT/<TYPE>/<NAME> as the
# resource NAME of type TYPE (see src/platform/Resources.h).
file(GLOB types LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
set(arrays "")
set(entries "")
set(n 0)
foreach(type ${types})
  if(NOT IS_DIRECTORY ${ROOT}/${type})
    continue()
  endif()
  file(GLOB names RELATIVE ${ROOT}/${type} ${ROOT}/${type}/*)
  list(SORT names)
  foreach(name ${names})
    file(READ ${ROOT}/${type}/${name} hex HEX)
    string(LENGTH "${hex}" hexlen)
    math(EXPR size "${hexlen} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    string(APPEND arrays "const char r${n}[] = {${bytes} 0};\n")
    string(APPEND entries "    {\"${type}\", \"${name}\", {r${n}, ${size}}},\n")
    math(EXPR n "${n} + 1")
  endforeach()
endforeach()
file(WRITE ${OUT}.tmp "// Generated from resources/ by cmake/EmbedResources.cmake.\n"
  "#include <span>\n#include <quenarde/platform/Resources.h>\n"
  "namespace quenarde {\nnamespace {\n${arrays}"
  "const TResource vResources[] = {\n${entries}    {\"\", \"\", {}}};\n"
  "}  // namespace\n"
  "std::span<const TResource> EmbeddedResources() {\n"
  "  return {vResources, sizeof vResources / sizeof vResources[0] - 1};\n}\n"
  "}  // namespace quenarde\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
