# cmake -DDIR=FOLDER -DNAMES=a.tab,b.tab -DOUT=FILE.cpp -P embed_tables.cmake
# writes FILE.cpp, which holds the texts of the named table files of FOLDER
# (table_texts.h), so that the generator needs no source tree at run time.
string(REPLACE "," ";" names "${NAMES}")
set(body "// Made from the submatrix tables by embed_tables.cmake: do not edit.\n")
string(APPEND body "#include \"model/voskuv7-dv/synth/table_texts.h\"\n\nnamespace voskuv7_dv::synth {\n\n")
string(APPEND body "std::string_view table_text(std::string_view name) {\n")
foreach(name ${names})
  file(READ "${DIR}/${name}" text)
  if(text MATCHES "\\)kxtab\"")
    message(FATAL_ERROR "${DIR}/${name} holds the text that ends the raw string")
  endif()
  string(APPEND body "  if (name == \"${name}\") return R\"kxtab(${text})kxtab\";\n")
endforeach()
string(APPEND body "  return {};\n}\n\n}  // namespace voskuv7_dv::synth\n")
file(WRITE "${OUT}" "${body}")
