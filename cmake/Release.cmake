# Release builds install stripped binaries and keep their debug information in the build folder
# (debug/), tied to them by name and checksum (.gnu_debuglink), so that a crash report from an
# installed copy can still be read against this build.
option(DAPPLET_SPLIT_DEBUG "Install stripped binaries; keep the debug information in the build" OFF)

if(DAPPLET_SPLIT_DEBUG)
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "DAPPLET_SPLIT_DEBUG needs objcopy")
  endif()
  set(_debug_dir "${CMAKE_BINARY_DIR}/debug")
  # target, installed path below the prefix, objcopy's strip option
  set(_installed_binaries
      "ostrel|$<TARGET_FILE_NAME:ostrel>|--strip-all"
      # A shared object keeps the dynamic symbols it is loaded by.
      "app|data/app.so|--strip-unneeded")
  foreach(_entry IN LISTS _installed_binaries)
    string(REPLACE "|" ";" _entry "${_entry}")
    list(GET _entry 0 _target)
    list(GET _entry 1 _path)
    list(GET _entry 2 _strip)
    if(NOT TARGET ${_target})
      continue()
    endif()
    set(_debug "${_debug_dir}/$<TARGET_FILE_NAME:${_target}>.debug")
    install(CODE "
      set(_installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_path}\")
      file(MAKE_DIRECTORY \"${_debug_dir}\")
      message(STATUS \"Stripping: \${_installed}, debug information in ${_debug}\")
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --only-keep-debug
                              \"$<TARGET_FILE:${_target}>\" \"${_debug}\" COMMAND_ERROR_IS_FATAL ANY)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" ${_strip} --remove-section=.comment
                              \"\${_installed}\" COMMAND_ERROR_IS_FATAL ANY)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --add-gnu-debuglink=${_debug}
                              \"\${_installed}\" COMMAND_ERROR_IS_FATAL ANY)")
  endforeach()
endif()
