# Writes what the schedule library takes from the program that loads it: its undefined symbols of
# the project's own namespace. A program that loads it keeps each of them (a linker script of
# EXTERN lines, as some are called nowhere else in the program) and exports them (a dynamic list),
# and nothing more of its own.
# Usage: cmake -DNM=nm -DLIBRARY=libtillmark-schedule.so -DOUT=prefix -P ScheduleImports.cmake
execute_process(COMMAND ${NM} --dynamic --undefined-only --format=posix ${LIBRARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not list the imports of ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(symbols)
foreach(line IN LISTS lines)
    string(REGEX MATCH "^[^ @]+" symbol "${line}")
    # Itanium names of the namespace: N8tillmark..., or 8tillmark first in vtables and type data.
    if(symbol MATCHES "8tillmark")
        list(APPEND symbols ${symbol})
    endif()
endforeach()
list(REMOVE_DUPLICATES symbols)
list(SORT symbols)
if(NOT symbols)
    message(FATAL_ERROR "${LIBRARY} imports nothing of the program: the listing is not understood")
endif()
set(script "")
set(dynamic "{\n")
foreach(symbol IN LISTS symbols)
    string(APPEND script "EXTERN(${symbol})\n")
    string(APPEND dynamic "  ${symbol};\n")
endforeach()
string(APPEND dynamic "};\n")
# Written only when changed, so that the programs relink only then.
file(CONFIGURE OUTPUT ${OUT}.ld CONTENT "${script}" @ONLY)
file(CONFIGURE OUTPUT ${OUT}.dyn CONTENT "${dynamic}" @ONLY)
