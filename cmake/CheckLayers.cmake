# Keeps the layering of src/ true: a file may include headers of its own folder and of the
# folders before it in LU_LAYERS, never of one after it, except for the pairs that
# LU_LAYER_EXCEPTIONS names. Every include names its folder from src/, and every library puts
# src/ on the include path, so the compiler would accept an include against the order; this
# check does not. Run as: cmake -DLU_SRC=<src> -P CheckLayers.cmake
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

if(NOT LU_SRC)
    message(FATAL_ERROR "CheckLayers: give the source folder as -DLU_SRC=<src>")
endif()

set(_level 0)
foreach(_layer IN LISTS LU_LAYERS)
    set(_level_of_${_layer} ${_level})
    math(EXPR _level "${_level} + 1")
endforeach()

file(GLOB_RECURSE _files RELATIVE ${LU_SRC} ${LU_SRC}/*.h ${LU_SRC}/*.cpp ${LU_SRC}/*.c)
list(SORT _files)
set(_faults "")
foreach(_file IN LISTS _files)
    get_filename_component(_folder ${_file} DIRECTORY)
    if(_folder STREQUAL "")
        set(_folder .)
    endif()
    if(NOT DEFINED _level_of_${_folder})
        string(APPEND _faults "  ${_file}: its folder ${_folder} has no place in the layers\n")
        continue()
    endif()
    file(STRINGS ${LU_SRC}/${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
    foreach(_line IN LISTS _includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" _header "${_line}")
        get_filename_component(_to ${_header} DIRECTORY)
        if(NOT DEFINED _level_of_${_to})
            string(APPEND _faults "  ${_file} includes ${_header}, of a folder that has no place in the layers\n")
        elseif(_level_of_${_to} GREATER _level_of_${_folder} AND NOT "${_folder}>${_to}" IN_LIST LU_LAYER_EXCEPTIONS)
            string(APPEND _faults "  ${_file} (${_folder}) includes ${_header} of the higher ${_to}\n")
        endif()
    endforeach()
endforeach()

if(_faults)
    message(FATAL_ERROR "Includes against the order of the layers:\n${_faults}")
endif()
list(LENGTH _files _count)
message(STATUS "layers kept by the ${_count} files of ${LU_SRC}")
