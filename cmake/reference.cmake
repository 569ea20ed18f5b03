# The reference of the installed headers, rendered by Doxygen from their
# comments into build/docs/html/ (target docs, make docs). Its input is each
# module's list of installed headers (ebook_public_headers). The test
# reference_docs (tests/reference) renders it again and fails on any
# warning, an undocumented name included.
find_program(DOXYGEN doxygen)
get_property(reference_headers GLOBAL PROPERTY EBOOK_INSTALLED_HEADERS)
list(REMOVE_DUPLICATES reference_headers)
list(TRANSFORM reference_headers PREPEND ${PROJECT_SOURCE_DIR}/)
list(JOIN reference_headers " " REFERENCE_INPUT)
set(REFERENCE_OUTPUT ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${REFERENCE_OUTPUT}/Doxyfile @ONLY)
# Read by the test: the headers the reference must cover.
file(WRITE ${REFERENCE_OUTPUT}/headers.txt "${reference_headers}")

if(DOXYGEN)
  add_custom_target(docs
    COMMAND ${DOXYGEN} ${REFERENCE_OUTPUT}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -E echo "reference: ${REFERENCE_OUTPUT}/html/index.html"
    WORKING_DIRECTORY ${REFERENCE_OUTPUT}
    COMMENT "Reference of the public headers (Doxygen)"
    VERBATIM)
else()
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "doxygen not found: scripts/install-deps.sh installs it"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
