# Writes a C++ source that defines the string_view NAME holding the text of INPUT, so a test
# carries its data inside the executable (no paths to find under Wine). Run with cmake -P.
file(READ "${INPUT}" text)
if(text MATCHES "\\)embedded\"")
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter")
endif()
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include <string_view>\n"
  "extern const std::string_view ${NAME};\n"
  "const std::string_view ${NAME} = R\"embedded(${text})embedded\";\n")
