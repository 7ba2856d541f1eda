# Headers that nearly every file includes, precompiled once per target: the toolkit's and the
# standard library's headers take most of the compile time of a file of ours. Only with clang:
# GCC's precompiled headers of these (100-200 MB) took longer to load than the headers to parse.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  option(SORVANE_PCH "Precompile the toolkit's, GoogleTest's and the standard library's headers" ON)
else()
  option(SORVANE_PCH "Precompile the toolkit's, GoogleTest's and the standard library's headers" OFF)
endif()
set(SORVANE_PCH_HEADERS
  <algorithm> <chrono> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <functional> <map>
  <memory> <optional> <sstream> <string> <vector>
  <wx/wx.h> <wx/filefn.h> <wx/filename.h> <wx/image.h>)

# sorvane_library(<name> DEPS <targets...>)
# One static library per Source folder, made of every .cpp in it. Headers are included as
# "<folder>/<Class>.h" from Source/.
function(sorvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/Source)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(SORVANE_PCH)
    target_precompile_headers(${name} PRIVATE ${SORVANE_PCH_HEADERS})
  endif()
endfunction()

# sorvane_tests(<name> DEPS <targets...> [DISPLAY] [SLEEPS])
# One GoogleTest executable per test folder; every test case becomes its own CTest test, so
# each one runs in a fresh process with its own host and install folders. The folder's name is
# the tests' label (ctest -L common).
# Every test runs through tests/support/run-whole.sh: a test program that ends with status 0
# before its tests have run to their end (a simulated reboot ends its process so) fails.
# DISPLAY: the tests show windows and read their pixels back from the screen, so each one runs
# on an X server of its own (tests/support/own-display.sh, which runs run-whole.sh in turn) and
# none sees another's windows.
# SLEEPS: the tests play whole simulated runs, which mostly wait. Every other test takes one of
# as many "cpus" as the machine has, and each whole-run test one of the "runs" (half as many:
# under the sanitizers a run still computes, and a kill test plays five at once) — the resource
# file scripts/test.sh writes — so the runs go on beside the computing tests in extra jobs
# without crowding them. They start first, being the longest.
function(sorvane_tests name)
  cmake_parse_arguments(ARG "DISPLAY;SLEEPS" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE sorvane_testsupport ${ARG_DEPS})
  add_dependencies(${name} install_folder)
  add_dependencies(all_tests ${name})
  if(SORVANE_PCH)
    target_precompile_headers(${name} PRIVATE ${SORVANE_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  get_filename_component(label ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(properties LABELS ${label})
  if(ARG_SLEEPS)
    list(APPEND properties COST 1000 RESOURCE_GROUPS runs:1)
  else()
    list(APPEND properties RESOURCE_GROUPS cpus:1)
  endif()
  if(ARG_DISPLAY)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/own-display.sh)
  else()
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/run-whole.sh)
  endif()
  gtest_discover_tests(${name}
    PROPERTIES ${properties}
    DISCOVERY_TIMEOUT 60)
endfunction()
