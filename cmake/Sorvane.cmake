# sorvane_library(<name> DEPS <targets...>)
# One static library per Source folder, made of every .cpp in it. Headers are included as
# "<folder>/<Class>.h" from Source/.
function(sorvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/Source)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# sorvane_tests(<name> DEPS <targets...>)
# One GoogleTest executable per test folder; every test case becomes its own CTest test, so
# each one runs in a fresh process with its own host and install folders. The folder's name is
# the tests' label (ctest -L common). DISPLAY: the tests show windows on the one X display of a
# test run and probe its pixels, so no two of them run at once.
function(sorvane_tests name)
  cmake_parse_arguments(ARG "DISPLAY" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE sorvane_testsupport ${ARG_DEPS})
  add_dependencies(${name} install_folder)
  get_filename_component(label ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(properties LABELS ${label})
  if(ARG_DISPLAY)
    list(APPEND properties RESOURCE_LOCK x-display)
  endif()
  gtest_discover_tests(${name}
    PROPERTIES ${properties}
    DISCOVERY_TIMEOUT 60)
endfunction()
