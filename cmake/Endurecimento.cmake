# The distribution's hardening (what dpkg-buildflags gives with hardening=+all) in every build:
# the programs parse scripts written by other accounts.
#   -fstack-protector-strong, -fcf-protection    canaries and control-flow marks
#   -D_FORTIFY_SOURCE=2                           checked copies of the libc calls; needs the
#                                                 optimizer (at -O0 glibc warns, and -Werror
#                                                 stops), and the sanitizers replace those
#                                                 calls with their own checks
#   PIE, -z relro -z now                          addresses randomized, relocations read-only
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
check_cxx_compiler_flag(-fcf-protection QUENARDE_TEM_CF_PROTECTION)
if(QUENARDE_TEM_CF_PROTECTION)
  add_compile_options(-fcf-protection)
endif()
if(NOT QUENARDE_SANITIZE AND NOT QUENARDE_TSAN)
  # A flag given from outside (CPPFLAGS of a packaging tool) would be a redefinition.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
