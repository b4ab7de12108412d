# Writes OUTPUT, a C++ source that holds each of SCRIPTS as a string constant named after the
# file: invoke.js -> velum::js::invoke_script.
set(_text "// Generated from framework/js by embed_scripts.cmake.\n#include \"js/page_scripts.hpp\"\n\nnamespace velum::js {\n")
foreach(_script ${SCRIPTS})
    get_filename_component(_name ${_script} NAME_WE)
    file(READ ${_script} _source)
    string(FIND "${_source}" ")velum_js\"" _clash)
    if(NOT _clash EQUAL -1)
        message(FATAL_ERROR "${_script} holds the raw string's closing delimiter")
    endif()
    string(APPEND _text "\nconst std::string_view ${_name}_script = R\"velum_js(${_source})velum_js\";\n")
endforeach()
string(APPEND _text "\n} // namespace velum::js\n")
file(WRITE ${OUTPUT} "${_text}")
