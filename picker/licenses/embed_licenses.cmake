# Writes a C++ source holding the licence texts of the libraries the program links, one file per
# library in DIR ("<name>.txt" on every target, "<name>.linux.txt" on Linux only), so that the
# About dialog's licence page needs no files at run time. Run with cmake -P.
file(GLOB files "${DIR}/*.txt")
list(SORT files CASE INSENSITIVE)
set(body "")
foreach(path IN LISTS files)
  get_filename_component(file "${path}" NAME)
  string(REGEX REPLACE "(\\.linux)?\\.txt$" "" name "${file}")
  if(file MATCHES "\\.linux\\.txt$" AND WINDOWS)
    continue()
  endif()
  file(READ "${path}" text)
  if(text MATCHES "\\)licence\"")
    message(FATAL_ERROR "${path} contains the raw-string delimiter")
  endif()
  string(APPEND body "  toolkit::registerLicense({\"${name}\", R\"licence(${text})licence\"});\n")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${DIR}; do not edit.\n"
  "#include \"picker/src/licenses.h\"\n\n"
  "#include \"toolkit/src/widgets/dialog.h\"\n\n"
  "namespace dapplet {\n\n"
  "void registerLicenses() {\n${body}}\n\n"
  "}  // namespace dapplet\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
