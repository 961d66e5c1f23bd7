# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -P EmbedText.cmake: a text file as a C++ string constant
# `extern const char* const <name>` in namespace server.
file(READ ${INPUT} text)
set(delimiter "quillmoor")
file(WRITE ${OUTPUT} "namespace server {\nextern const char* const ${SYMBOL};\nconst char* const ${SYMBOL} = R\"${delimiter}(${text})${delimiter}\";\n}  // namespace server\n")
