# target_emulator.h, in the build's folder of generated headers: the command
# line that runs a program built for the target processor on this machine.
# In a cross-build the tests run under the emulator (CMAKE_CROSSCOMPILING_EMULATOR),
# and so must the project's programs that they start (see
# tests/console_harness/child_process.cpp); natively the list is empty.
set(TARGET_EMULATOR_ARGS "")
if(CMAKE_CROSSCOMPILING)
  foreach(arg IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    string(REPLACE "\\" "\\\\" arg "${arg}")
    string(REPLACE "\"" "\\\"" arg "${arg}")
    string(APPEND TARGET_EMULATOR_ARGS "\"${arg}\", ")
  endforeach()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/target_emulator.h.in
  ${PROJECT_BINARY_DIR}/generated/target_emulator.h @ONLY)
# Included as "generated/target_emulator.h", by its path from the build folder.
include_directories(${PROJECT_BINARY_DIR})
