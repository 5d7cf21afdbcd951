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

# The Linux port's window system and session bus.
if(NOT WIN32)
  find_package(X11 REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)
endif()
