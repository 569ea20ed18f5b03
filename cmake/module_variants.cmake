# Programs and libraries compiled once more from a module's sources with
# another build-time constant: the tests, the demo, the benchmarks and the
# fuzz targets point the serial ports and the data directory at
# pseudo-terminals and folders of their own, never at the device's paths.
# Included once from the top CMakeLists.txt; the module folders use these
# for their own programs too, so that every copy is built the same way.

# add_serialchat_program(<target> [PORT <path>])
# The chat console; PORT replaces its built-in serial port (SERIALCHAT_PORT;
# the environment variable of that name still names another at run time).
function(add_serialchat_program target)
  cmake_parse_arguments(ARG "" "PORT" "" ${ARGN})
  add_executable(${target} ${PROJECT_SOURCE_DIR}/serial/chat/main.cpp)
  target_link_libraries(${target} PRIVATE serialchat_serial)
  if(ARG_PORT)
    target_compile_definitions(${target} PRIVATE SERIALCHAT_PORT="${ARG_PORT}")
  endif()
endfunction()

# add_line_program(<target> <send|recv> [PORT <path>])
# One end of the line exchange. The common start and end, which holds the
# port path, is compiled into each program; PORT replaces the built-in path
# (SERIAL_LINE_PORT; the environment variable of that name still names
# another at run time).
function(add_line_program target program)
  cmake_parse_arguments(ARG "" "PORT" "" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/serial/test02)
  add_executable(${target} ${dir}/${program}.cpp ${dir}/line_session.cpp)
  target_link_libraries(${target} PRIVATE line_console)
  if(ARG_PORT)
    target_compile_definitions(${target} PRIVATE SERIAL_LINE_PORT="${ARG_PORT}")
  endif()
endfunction()

# add_quizdeck_variant(<target> <data_dir>)
# The study data readers (the quizdeck library's sources) as the static
# library <target>, reading their chapter files from <data_dir> (ending in
# '/', or "" for paths given in full) instead of the device's data
# directory, compiled as the module is (ebook_device_module).
# QUIZDECK_DATA_DIR is a public definition: a test can name the folder too.
function(add_quizdeck_variant target data_dir)
  get_target_property(sources quizdeck SOURCES)
  get_target_property(dir quizdeck SOURCE_DIR)
  list(TRANSFORM sources PREPEND ${dir}/)
  add_library(${target} STATIC ${sources})
  ebook_device_module(${target})
  target_compile_definitions(${target} PUBLIC QUIZDECK_DATA_DIR="${data_dir}")
endfunction()
