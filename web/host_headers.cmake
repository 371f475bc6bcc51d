# The browser build compiles against emscripten's own C library, so the host's /usr/include
# must not be on its include path. The header-only JSON library and the stb headers come in
# from there through a folder of links of their own.
set(host_include "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${host_include}")
foreach(name nlohmann stb)
  if(NOT EXISTS "${host_include}/${name}")
    file(CREATE_LINK "/usr/include/${name}" "${host_include}/${name}" SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM "${host_include}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
# Floating-point std::to_chars, which emscripten's C++ library lacks (see the header).
add_compile_options(-include "${CMAKE_SOURCE_DIR}/web/charconv_compat.h")
