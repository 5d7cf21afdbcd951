# Header-only libraries come from Debian's packages for both targets. For the Windows build the
# header folder is exposed through a private include directory, so the cross compiler never sees
# the rest of /usr/include.
set(DAPPLET_HOST_INCLUDE_DIR "${CMAKE_BINARY_DIR}/host-headers")

function(dapplet_host_header_library target header_dir)
  find_path(_dir "${header_dir}" PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT _dir)
    message(FATAL_ERROR "${header_dir} not found in /usr/include: run scripts/setup")
  endif()
  add_library(${target} INTERFACE)
  if(CMAKE_CROSSCOMPILING)
    file(MAKE_DIRECTORY "${DAPPLET_HOST_INCLUDE_DIR}")
    file(CREATE_LINK "${_dir}/${header_dir}" "${DAPPLET_HOST_INCLUDE_DIR}/${header_dir}" SYMBOLIC)
    target_include_directories(${target} SYSTEM INTERFACE "${DAPPLET_HOST_INCLUDE_DIR}")
  else()
    target_include_directories(${target} SYSTEM INTERFACE "${_dir}")
  endif()
  unset(_dir CACHE)
endfunction()

dapplet_host_header_library(dapplet_json nlohmann)

find_package(Threads REQUIRED)

if(CMAKE_CROSSCOMPILING)
  # GoogleTest cross-built by scripts/setup into DAPPLET_DEPS_DIR.
  # Same default as scripts/lib/common.sh.
  if(NOT DAPPLET_DEPS_DIR)
    if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
      set(DAPPLET_DEPS_DIR "$ENV{XDG_CACHE_HOME}/dapplet/mingw-deps")
    else()
      set(DAPPLET_DEPS_DIR "$ENV{HOME}/.cache/dapplet/mingw-deps")
    endif()
  endif()
  if(NOT IS_DIRECTORY "${DAPPLET_DEPS_DIR}")
    message(FATAL_ERROR "${DAPPLET_DEPS_DIR} is missing: run scripts/setup")
  endif()
  file(GLOB _gtest_dirs "${DAPPLET_DEPS_DIR}/googletest-*/lib/cmake/GTest")
  list(GET _gtest_dirs -1 GTest_DIR)
  find_package(GTest REQUIRED CONFIG)
else()
  find_package(GTest REQUIRED)
endif()

dapplet_host_header_library(dapplet_stb stb)

# FreeType and HarfBuzz: Debian's packages on Linux; for Windows, the static builds that
# scripts/setup made from Debian's sources of the same versions.
if(CMAKE_CROSSCOMPILING)
  function(dapplet_cross_library target name package include_subdir)
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
                    OUTPUT_VARIABLE _version RESULT_VARIABLE _rc)
    set(_dir "${DAPPLET_DEPS_DIR}/${name}-${_version}")
    if(NOT _rc EQUAL 0 OR NOT EXISTS "${_dir}/lib/lib${name}.a")
      message(FATAL_ERROR "${name} for Windows not found in ${_dir}: run scripts/setup")
    endif()
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${_dir}/lib/lib${name}.a")
    target_include_directories(${target} SYSTEM INTERFACE "${_dir}/include/${include_subdir}")
  endfunction()
  dapplet_cross_library(dapplet_freetype freetype libfreetype-dev freetype2)
  dapplet_cross_library(dapplet_harfbuzz harfbuzz libharfbuzz-dev harfbuzz)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(DAPPLET_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
  pkg_check_modules(DAPPLET_HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
  pkg_check_modules(DAPPLET_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  add_library(dapplet_freetype INTERFACE)
  target_link_libraries(dapplet_freetype INTERFACE PkgConfig::DAPPLET_FREETYPE)
  add_library(dapplet_harfbuzz INTERFACE)
  target_link_libraries(dapplet_harfbuzz INTERFACE PkgConfig::DAPPLET_HARFBUZZ)
  add_library(dapplet_fontconfig INTERFACE)
  target_link_libraries(dapplet_fontconfig INTERFACE PkgConfig::DAPPLET_FONTCONFIG)
endif()

# The Linux port's window system and session bus.
if(NOT WIN32)
  find_package(X11 REQUIRED)
  pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)
  pkg_check_modules(XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon)
endif()
