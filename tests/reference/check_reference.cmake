# Renders the reference (REFERENCE_DIR/Doxyfile) and fails on any Doxygen
# warning, or on an installed header without a @file comment (Doxygen would
# leave the names of such a file out without a word). Says SKIP (the
# test's skip mark) in a cross build whose machine has no doxygen.
cmake_minimum_required(VERSION 3.16)

if(NOT DOXYGEN)
  if(CROSSCOMPILING)
    message("SKIP: doxygen not found on this build machine: the reference is not checked here")
    return()
  endif()
  message(FATAL_ERROR "doxygen not found: scripts/install-deps.sh installs it")
endif()

file(READ ${REFERENCE_DIR}/headers.txt headers)
set(without_file "")
foreach(header IN LISTS headers)
  file(STRINGS ${header} marks REGEX "^ \\* @file$|^/\\*\\* @file")
  if(NOT marks)
    list(APPEND without_file ${header})
  endif()
endforeach()
if(without_file)
  message(FATAL_ERROR "installed headers without a @file comment: ${without_file}")
endif()

file(REMOVE ${REFERENCE_DIR}/warnings.txt)
execute_process(COMMAND ${DOXYGEN} ${REFERENCE_DIR}/Doxyfile
  WORKING_DIRECTORY ${REFERENCE_DIR} RESULT_VARIABLE rc)
set(warnings "")
if(EXISTS ${REFERENCE_DIR}/warnings.txt)
  file(READ ${REFERENCE_DIR}/warnings.txt warnings)
endif()
if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "the reference has warnings (doxygen ${rc}):\n${warnings}")
endif()
message("reference: ${REFERENCE_DIR}/html/index.html, no warnings")
