# Lists with nm the global names a device module library defines and fails
# on any C name outside the module's family (ALLOWED, a regular expression);
# names mangled inside a C++ namespace are the module's own. Fails too on a
# reference into the C++ runtime library, which the device's C toolchain
# does not link: a mangled name the library does not define itself, or the
# exception and type support routines.
#   cmake -DNM=<nm> -DLIBRARY=<archive> -DALLOWED=<regex> -P check_c_names.cmake
cmake_policy(VERSION 3.16)
foreach(var NM LIBRARY ALLOWED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

function(global_names result)
  execute_process(COMMAND ${NM} -g ${ARGN} ${LIBRARY}
    OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(names "")
  foreach(line IN LISTS lines)
    # "<address> <type> <name>"; undefined names have no address.
    if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${result} "${names}" PARENT_SCOPE)
endfunction()

global_names(defined --defined-only)
global_names(undefined --undefined-only)

# Mangled names in a namespace: nested (N...) or in std (St...).
set(namespaced "^_Z(T[VIST]|GV|TH|TW)?(N|St)")
set(faults "")
foreach(name IN LISTS defined)
  # AddressSanitizer marks each global with an indicator named after it.
  set(own_name "${name}")
  if(name MATCHES "^__odr_asan[._](.+)$")
    set(own_name "${CMAKE_MATCH_1}")
  endif()
  if(NOT own_name MATCHES "${ALLOWED}" AND NOT name MATCHES "${namespaced}")
    list(APPEND faults "defines the C name ${name}")
  endif()
endforeach()
foreach(name IN LISTS undefined)
  if(name MATCHES "^(__cxa_|__gxx_|_Unwind_)" OR (name MATCHES "^_Z" AND NOT name IN_LIST defined))
    list(APPEND faults "needs ${name}")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${LIBRARY}:\n  ${text}")
endif()
list(LENGTH defined count)
message(STATUS "${LIBRARY}: ${count} global names, all within the rule")
