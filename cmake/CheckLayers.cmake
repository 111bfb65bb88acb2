# Keeps the layering of the programs true. A file of src/ may include headers of its own folder
# and of the folders before it in LU_LAYERS, never of one after it, except for the pairs that
# LU_LAYER_EXCEPTIONS names. The folders of tools/, supervisor/ and bench/ may include exactly the
# folders of src/ that their place (LU_PLACE_<folder>) names. Every include names its folder
# from src/, and every library puts src/ on the include path, so the compiler would accept an
# include against the order, in quotes or in angle brackets, or by a path from the including
# file ("../handler/..."); this check does not. Run as:
#   cmake -DLU_ROOT=<the repository, or a tree laid out like it> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)

# Lowest first. Each function family is a folder of its own; a family that builds on another
# one comes after it.
set(LU_LAYERS
    ipc/codec rtc_core
    util util/iconset qtx/pixindex core qtx
    ipc/value ipc/events ipc/dpt ipc/link ipc/mng ipc/download
    mvc/basic mvc/view mvc/handler mvc/sub mvc/msg mvc/list mvc/mainmenu mvc/system
    mvc/statusbar mvc/dimm mvc/wert mvc/aktorsetup mvc/jalousie mvc/media mvc/service
    mvc/timer mvc/datetime mvc/pin mvc/rtr mvc/sequenz mvc/szene mvc/wecker mvc/wochenuhr
    mvc/staticconfig mvc .)

# "lower>higher": the includes of a higher folder that a lower one may make, each with its reason
# (docs/architecture.md lists them).
set(LU_LAYER_EXCEPTIONS
    # The model handler makes and holds the special models: the system model (settings, sound,
    # authorisation) and the message stack that it shows before every other focus.
    mvc/handler>mvc/system mvc/handler>mvc/msg
    # A message plays and stops the system model's sounds.
    mvc/msg>mvc/system
    # The list menu model is the creator of every list record; a circle list is the main menu.
    mvc/list>mvc/mainmenu
    # A PIN-protected list asks the system model for the authorisation.
    mvc/list>mvc/system)

# The places of the other programs' folders: the folders of src/ that each may include. The
# supervisor links the link codecs only, since it must keep running when the display program's
# libraries are broken; the knob desk speaks the frames of the knob module and of a bus access
# unit with the display program's codecs and encoder; the board tools (and their platform
# layer) need none of the display program. The benchmarks drive the whole program.
set(LU_PLACE_supervisor ipc/codec)
set(LU_PLACE_tools/kro1_knob_desk ipc/codec ipc/value ipc/link)
set(LU_PLACE_tools/platform "")
set(LU_PLACE_tools/kro1_lcd_init "")
set(LU_PLACE_tools/kro1_i2c_test "")
set(LU_PLACE_bench ${LU_LAYERS})

if(NOT LU_ROOT)
    message(FATAL_ERROR "CheckLayers: give the repository as -DLU_ROOT=<folder>")
endif()
get_filename_component(LU_ROOT ${LU_ROOT} ABSOLUTE)

set(_level 0)
foreach(_layer IN LISTS LU_LAYERS)
    set(_level_of_${_layer} ${_level})
    math(EXPR _level "${_level} + 1")
endforeach()

set(_files "")
foreach(_tree src tools supervisor bench)
    file(GLOB_RECURSE _tree_files RELATIVE ${LU_ROOT}
         ${LU_ROOT}/${_tree}/*.h ${LU_ROOT}/${_tree}/*.cpp ${LU_ROOT}/${_tree}/*.c)
    list(APPEND _files ${_tree_files})
endforeach()
list(SORT _files)

set(_include_regex "^[ \t]*#[ \t]*include[ \t]*([<\"])([^\">]+)[\">]")
set(_faults "")
foreach(_file IN LISTS _files)
    get_filename_component(_dir ${_file} DIRECTORY)
    if(_dir MATCHES "^src(/(.*))?$")
        set(_in_src TRUE)
        set(_folder "${CMAKE_MATCH_2}")
        if(_folder STREQUAL "")
            set(_folder .)
        endif()
        if(NOT DEFINED _level_of_${_folder})
            string(APPEND _faults "  ${_file}: its folder ${_folder} has no place in the layers\n")
            continue()
        endif()
    else()
        set(_in_src FALSE)
        set(_folder ${_dir})
        if(NOT DEFINED LU_PLACE_${_folder})
            string(APPEND _faults "  ${_file}: its folder ${_folder} has no place among the programs\n")
            continue()
        endif()
    endif()
    file(STRINGS ${LU_ROOT}/${_file} _includes REGEX "${_include_regex}")
    foreach(_line IN LISTS _includes)
        string(REGEX MATCH "${_include_regex}" _ "${_line}")
        set(_form "${CMAKE_MATCH_1}")
        set(_header "${CMAKE_MATCH_2}")
        # A header in quotes is looked for beside the including file first: one of the own
        # folder, or one of src/ reached by a path from there.
        set(_to "")
        if(_form STREQUAL "\"" AND EXISTS ${LU_ROOT}/${_dir}/${_header})
            file(REAL_PATH ${LU_ROOT}/${_dir}/${_header} _path)
            file(RELATIVE_PATH _path ${LU_ROOT} ${_path})
            if(NOT _path MATCHES "^src/")
                # The own header of a program outside src/; the programs of src/ have none.
                if(_in_src)
                    string(APPEND _faults "  ${_file} includes ${_header}, which is not in src/\n")
                endif()
                continue()
            endif()
            string(REGEX REPLACE "^src/" "" _path ${_path})
            get_filename_component(_to ${_path} DIRECTORY)
            if(_to STREQUAL "")
                set(_to .)
            endif()
        else()
            get_filename_component(_to ${_header} DIRECTORY)
            if(_to STREQUAL "")
                # A header of the include path that is not src/: the program's own or the system's.
                continue()
            endif()
            if(NOT DEFINED _level_of_${_to})
                # Outside src/ a header in a folder unknown to src/ is the program's own (the
                # test support of the benchmarks) or the system's.
                if(_in_src AND _form STREQUAL "\"" OR EXISTS ${LU_ROOT}/src/${_header})
                    string(APPEND _faults "  ${_file} includes ${_header}, of a folder that has no place in the layers\n")
                endif()
                continue()
            endif()
        endif()
        if(_in_src)
            if(_level_of_${_to} GREATER _level_of_${_folder} AND NOT "${_folder}>${_to}" IN_LIST LU_LAYER_EXCEPTIONS)
                string(APPEND _faults "  ${_file} (${_folder}) includes ${_header} of the higher ${_to}\n")
            endif()
        elseif(NOT _to IN_LIST LU_PLACE_${_folder})
            string(REPLACE ";" ", " _may "${LU_PLACE_${_folder}}")
            if(_may STREQUAL "")
                set(_may "none of src/")
            endif()
            string(APPEND _faults "  ${_file} includes ${_header} of ${_to}, which ${_folder} may not include "
                                  "(it may include ${_may})\n")
        endif()
    endforeach()
endforeach()

if(_faults)
    message(FATAL_ERROR "Includes against the order of the layers:\n${_faults}")
endif()
list(LENGTH _files _count)
message(STATUS "layers kept by the ${_count} files of src/, tools/, supervisor/ and bench/ in ${LU_ROOT}")
