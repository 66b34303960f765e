# cmake -DINPUT=file.json -DOUTPUT=file.cpp -DSYMBOL=name -P embed_file.cmake
# Writes the file's bytes as a C++ array `SYMBOL` with its length in `SYMBOL_size`.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Lines of 32 bytes keep the generated file readable by editors and diff tools.
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.part
  "// Generated from ${INPUT} by core/i18n/embed_file.cmake.\n"
  "#include <cstddef>\n"
  "namespace varnel::i18n::embedded {\n"
  "extern const unsigned char ${SYMBOL}[];\n"
  "extern const std::size_t ${SYMBOL}_size;\n"
  "const unsigned char ${SYMBOL}[] = {\n${bytes}0};\n"
  "const std::size_t ${SYMBOL}_size = ${size};\n"
  "}  // namespace varnel::i18n::embedded\n")
file(RENAME ${OUTPUT}.part ${OUTPUT})
