# Writes OUTPUT, a C++ source that holds velum's page scripts as string constants:
#   each of SCRIPTS under the name of its file: invoke.js -> velum::js::invoke_script;
#   PAGE_API, concatenated in the order given, as velum::js::page_api_script;
#   DEEP_LINK_PAGE_API as velum::js::deep_link_page_api_script.
# SCRIPTS and PAGE_API arrive joined by "|".
string(REPLACE "|" ";" SCRIPTS "${SCRIPTS}")
string(REPLACE "|" ";" PAGE_API "${PAGE_API}")
function(velum_read_script path out)
    file(READ ${path} _source)
    string(FIND "${_source}" ")velum_js\"" _clash)
    if(NOT _clash EQUAL -1)
        message(FATAL_ERROR "${path} holds the raw string's closing delimiter")
    endif()
    set(${out} "${_source}" PARENT_SCOPE)
endfunction()

function(velum_constant name source out)
    set(${out} "\nconst std::string_view ${name} = R\"velum_js(${source})velum_js\";\n" PARENT_SCOPE)
endfunction()

set(_text "// Generated from framework/js by embed_scripts.cmake.\n#include \"js/page_scripts.hpp\"\n\nnamespace velum::js {\n")
foreach(_script ${SCRIPTS})
    get_filename_component(_name ${_script} NAME_WE)
    velum_read_script(${_script} _source)
    velum_constant(${_name}_script "${_source}" _constant)
    string(APPEND _text "${_constant}")
endforeach()

set(_page_api "")
foreach(_module ${PAGE_API})
    velum_read_script(${_module} _source)
    string(APPEND _page_api "${_source}")
endforeach()
velum_constant(page_api_script "${_page_api}" _constant)
string(APPEND _text "${_constant}")

velum_read_script(${DEEP_LINK_PAGE_API} _source)
velum_constant(deep_link_page_api_script "${_source}" _constant)
string(APPEND _text "${_constant}")

string(APPEND _text "\n} // namespace velum::js\n")
file(WRITE ${OUTPUT} "${_text}")
