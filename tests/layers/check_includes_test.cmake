# The layer check on small trees of one file each: every case writes FILE
# including HEADER into a fresh tree and expects the check to pass (ok) or
# to report it (fault).
#   cmake -DWORK_DIR=<scratch folder> -P check_includes_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/include_layers.cmake)
if(NOT WORK_DIR)
  message(FATAL_ERROR "WORK_DIR is not set")
endif()

#   expected  file                              included
set(cases
  "ok    demo/main.cpp                      tools/page_renderer/page_renderer.h"
  "ok    tools/image_loader/a.cpp           tools/context_png/context_png.h"
  "ok    tools/new_library/a.h              gx/gx_dc.h"
  "ok    tools/gxtool/a.cpp                 tools/gxtool/commands.h"
  "ok    fuzz/seeds/a.cpp                   fuzz/targets/fuzz_target.h"
  "ok    tests/tools/a.cpp                  tests/gx/test_files.h"
  "ok    tests/fuzz_replay/a.cpp            fuzz/targets/fuzz_target.h"
  "ok    tests/console_harness/a.cpp        generated/target_emulator.h"
  "ok    gx/a.cpp                           <vector>"
  "fault tools/page_renderer/a.cpp          demo/study_data.h"
  "fault tools/studycheck/a.cpp             tools/gxtool/commands.h"
  "fault bench/a.cpp                        tools/studycheck/preview/preview.h"
  "fault gx/dibfile/a.cpp                   tools/image_loader/image_loader.h"
  "fault content/a.cpp                      tests/support/failing_alloc.h"
  "fault tests/tools/a.cpp                  tools/gxtool/commands.h"
  "fault tests/demo/a.cpp                   demo/study_data.h"
  "fault tests/tools/a.cpp                  fuzz/targets/fuzz_target.h"
  "fault serial/chat/a.cpp                  <tests/console_harness/pty_pair.h>"
  "fault gx/a.cpp                           local.h"
  "fault lib/a.cpp                          gx/gx_dc.h"
)

set(failures "")
set(number 0)
foreach(case IN LISTS cases)
  math(EXPR number "${number} + 1")
  string(REGEX REPLACE "[ \t]+" ";" fields "${case}")
  list(GET fields 0 expected)
  list(GET fields 1 source)
  list(GET fields 2 header)
  set(root ${WORK_DIR}/case-${number})
  file(REMOVE_RECURSE ${root})
  if(header MATCHES "^<")
    file(WRITE ${root}/${source} "#include ${header}\n")
  else()
    file(WRITE ${root}/${source} "#include \"${header}\"\n")
  endif()
  # A build tree inside the source tree is not read.
  file(WRITE ${root}/build/CMakeCache.txt "")
  file(WRITE ${root}/build/generated.cpp "#include \"demo/main.h\"\n")

  include_layer_problems(${root} ${CMAKE_CURRENT_LIST_DIR}/layers.txt problems)
  if(expected STREQUAL "ok" AND problems)
    list(APPEND failures "${source} including ${header} was refused: ${problems}")
  elseif(expected STREQUAL "fault" AND NOT problems)
    list(APPEND failures "${source} including ${header} passed")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "the layer check is wrong on:\n  ${text}")
endif()
message(STATUS "the layer check judged all ${number} cases right")
