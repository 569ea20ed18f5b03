# Fails when the C application was linked with the C++ runtime library: on
# its link command (LINK_COMMAND, when the generator writes one) or among the
# shared libraries the program needs (objdump -p).
#   cmake -DOBJDUMP=<objdump> -DPROGRAM=<file> [-DLINK_COMMAND=<file>] -P check_link_line.cmake
set(runtime "stdc\\+\\+|supc\\+\\+")
if(LINK_COMMAND AND EXISTS "${LINK_COMMAND}")
  file(READ "${LINK_COMMAND}" command)
  if(command MATCHES "${runtime}")
    message(FATAL_ERROR "the link command names the C++ runtime:\n${command}")
  endif()
  message(STATUS "link command: ${command}")
endif()
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
if(needed MATCHES "${runtime}")
  message(FATAL_ERROR "${PROGRAM} needs the C++ runtime: ${needed}")
endif()
message(STATUS "${PROGRAM}: ${needed}")
