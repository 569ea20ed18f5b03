# Fails when the C application is linked with the C++ runtime library, as
# far as any generator lets us see it:
#   - the link as CMake was told it (LINK_FACTS, written at generate time):
#     the linker language is C, and the modules are named by their archive
#     files, never as targets, whose usage requirements would bring the C++
#     runtime that CMake adds for a library with C++ sources;
#   - the program as linked: no C++ runtime among the shared libraries it
#     needs (objdump -p), none of its routines inside it or wanted by it (nm).
#   cmake -DLINK_FACTS=<file> -DOBJDUMP=<objdump> -DNM=<nm> -DPROGRAM=<file>
#         -P check_link_line.cmake
cmake_policy(VERSION 3.16)
foreach(var LINK_FACTS OBJDUMP NM PROGRAM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
set(runtime "stdc\\+\\+|supc\\+\\+")
set(faults "")

# "language=<L>" and one "library=<kind>:<name>" line per library named.
file(STRINGS ${LINK_FACTS} facts)
foreach(fact IN LISTS facts)
  if(fact MATCHES "^language=(.*)$" AND NOT CMAKE_MATCH_1 STREQUAL "C")
    list(APPEND faults "linked as ${CMAKE_MATCH_1}, not C")
  elseif(fact MATCHES "^library=target:(.*)$")
    list(APPEND faults "links the target ${CMAKE_MATCH_1} instead of its archive file")
  elseif(fact MATCHES "^library=.*(${runtime})")
    list(APPEND faults "names the C++ runtime: ${fact}")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
if(needed MATCHES "${runtime}")
  list(APPEND faults "needs the C++ runtime: ${needed}")
endif()

# The routines of the C++ runtime: exception support and operator new and
# delete, held or wanted; the standard library's names when wanted from a
# library (the modules may hold inline instances of std templates, which
# need nothing of the runtime). The C library's own __cxa_ names (program
# exit, thread-local cleanup) are not the C++ runtime's.
execute_process(COMMAND ${NM} ${PROGRAM} OUTPUT_VARIABLE symbols ERROR_QUIET)
execute_process(COMMAND ${NM} -D ${PROGRAM} OUTPUT_VARIABLE dynamic ERROR_QUIET)
string(REPLACE "\n" ";" symbol_lines "${symbols}\n${dynamic}")
set(cxx_names "")
foreach(line IN LISTS symbol_lines)
  if(NOT line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.+)$")
    continue()
  endif()
  set(type "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  if(name MATCHES "^__cxa_(finalize|atexit|thread_atexit_impl)(@.*)?$")
    continue()
  endif()
  if(name MATCHES "^(__cxa_|__gxx_personality|_Zn[wa]|_Zd[la])"
     OR (type STREQUAL "U" AND name MATCHES "^_ZN?St"))
    list(APPEND cxx_names "${name}")
  endif()
endforeach()
if(cxx_names)
  list(REMOVE_DUPLICATES cxx_names)
  list(JOIN cxx_names " " cxx_names)
  list(APPEND faults "holds or wants C++ runtime routines: ${cxx_names}")
endif()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${PROGRAM}:\n  ${text}")
endif()
message(STATUS "${PROGRAM}: linked as C; ${needed}")
