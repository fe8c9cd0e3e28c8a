# The hardening Debian builds its packages with: fortified C library calls, a stack protector,
# format-string checks, read-only relocations bound at load time (relro, bindnow) and a
# position-independent executable. Left out of the sanitizer and fuzzer builds (ASan brings its
# own checks and clashes with fortified calls), of Debug builds (fortify needs optimising) and of
# builds for other systems than Linux (the browser's linker knows no relro).
option(SMILE_HARDENING "Build with Debian's hardening flags" ON)
if(SMILE_HARDENING AND NOT SMILE_SANITIZE AND NOT SMILE_FUZZ AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
endif()
