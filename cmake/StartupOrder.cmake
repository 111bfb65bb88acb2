# The functions that a program's start-up runs, placed together at the front of its code: the
# start then maps their pages and not all of the code, since the kernel maps a file's pages
# around each one a program touches. The list holds one symbol name a line (lines that begin
# with "#" are comments); the compiler must give each function a section of its own
# (-ffunction-sections), and the link takes GNU ld's own script with those sections first in
# its .text. A name that matches no function moves nothing and breaks nothing; the check after
# the link names the listed functions that the program no longer has, so that the list does
# not go stale unseen.
#
# Included, it gives lu_place_startup_functions(target list). Run as a script it is that check:
#   cmake -DLU_PROGRAM=<program> -DLU_LIST=<list> -DLU_NM=<nm> -P StartupOrder.cmake

if(CMAKE_SCRIPT_MODE_FILE)
    execute_process(COMMAND ${LU_NM} --defined-only --format=just-symbols ${LU_PROGRAM}
                    OUTPUT_VARIABLE _symbols RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
        message(WARNING "StartupOrder: ${LU_NM} could not read ${LU_PROGRAM}; its start-up functions are not checked")
        return()
    endif()
    # A variable for each symbol: looking a name up is then one look-up, not a search.
    string(REPLACE "\n" ";" _symbols "${_symbols}")
    foreach(_symbol IN LISTS _symbols)
        set("_has_${_symbol}" 1)
    endforeach()
    file(STRINGS ${LU_LIST} _names REGEX "^[^#]")
    set(_gone "")
    foreach(_name IN LISTS _names)
        if(NOT DEFINED "_has_${_name}")
            list(APPEND _gone ${_name})
        endif()
    endforeach()
    if(_gone)
        list(LENGTH _gone _count)
        list(LENGTH _names _all)
        list(GET _gone 0 _first)
        message(WARNING "StartupOrder: ${_count} of the ${_all} functions in ${LU_LIST} are no longer in "
                        "${LU_PROGRAM} (the first: ${_first}), and the start maps more of its code pages; "
                        "bench/own-pages.sh --order writes the list anew")
    endif()
    return()
endif()

function(lu_place_startup_functions target list)
    # The linker's own script, as the compiler links a program with the project's flags: the
    # functions go to the front of its .text, the one code section that every tool knows (a
    # section of their own beside it, added with INSERT, would hide their names from valgrind).
    # The probe links with the options that the program's link has, since GNU ld picks its
    # script by them: with -z now it merges .got.plt into the RELRO part, and a script taken
    # without it would leave part of .got.plt writable. Options that only the generator knows
    # (generator expressions) cannot be given to the probe; the functions then stay where they are.
    string(TOUPPER "${CMAKE_BUILD_TYPE}" _config)
    separate_arguments(_flags NATIVE_COMMAND
        "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_config}} ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${_config}}")
    # The program's own options begin with those of its directory (add_link_options).
    get_target_property(_options ${target} LINK_OPTIONS)
    if(NOT _options)
        set(_options "")
    endif()
    foreach(_option IN LISTS _options)
        if(_option MATCHES "\\$<")
            message(WARNING "StartupOrder: the link option ${_option} of ${target} is known only when the "
                            "build is generated; the functions that its start-up runs stay where they are")
            return()
        endif()
        string(REGEX REPLACE "^LINKER:" "-Wl," _option "${_option}")
        string(REGEX REPLACE "^SHELL:" "" _option "${_option}")
        separate_arguments(_option NATIVE_COMMAND "${_option}")
        list(APPEND _flags ${_option})
    endforeach()
    set(_probe ${CMAKE_CURRENT_BINARY_DIR}/${target}_startup_probe)
    file(WRITE ${_probe}.cpp "int main() { return 0; }\n")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${_flags} ${_probe}.cpp -o ${_probe} -Wl,--verbose
                    OUTPUT_VARIABLE _output ERROR_QUIET RESULT_VARIABLE _result)
    file(REMOVE ${_probe}.cpp ${_probe})
    if(NOT _result EQUAL 0 OR NOT _output MATCHES "\n=+\n(.*\n  \\.text +:\n  {\n.*)\n=+\n")
        message(WARNING "StartupOrder: the linker gives no script of its own with a .text section "
                        "(GNU ld does) for the link options of ${target}; the functions that its start-up "
                        "runs stay where they are")
        return()
    endif()
    set(_default "${CMAKE_MATCH_1}")
    string(REGEX MATCH "\n  \\.text +:\n  {\n" _text "${_default}")
    file(STRINGS ${list} _names REGEX "^[^#]")
    set(_first "")
    foreach(_name IN LISTS _names)
        if(_name MATCHES "^(.+)\\.cold$")
            # The part of a function that the compiler took for rarely run lies apart, in the
            # section of the rarely run code named after the function.
            string(APPEND _first "    *(.text.unlikely.${CMAKE_MATCH_1})\n")
        else()
            # main and the static initialisers lie in sections of their own kind.
            string(APPEND _first "    *(.text.${_name} .text.startup.${_name})\n")
        endif()
    endforeach()
    string(REPLACE "${_text}" "${_text}${_first}" _script "${_default}")
    set(_ld ${CMAKE_CURRENT_BINARY_DIR}/${target}_startup.ld)
    # Written anew only when it changed, so that a new configuration does not link it again.
    file(WRITE ${_ld}.new "${_script}\n")
    file(COPY_FILE ${_ld}.new ${_ld} ONLY_IF_DIFFERENT)
    file(REMOVE ${_ld}.new)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    target_link_options(${target} PRIVATE -Wl,-T,${_ld})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_ld})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DLU_PROGRAM=$<TARGET_FILE:${target}> -DLU_LIST=${list} -DLU_NM=${CMAKE_NM}
                -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
        VERBATIM)
endfunction()
