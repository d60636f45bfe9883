# add_subdirectory() for every direct child folder of DIR that has a CMakeLists.txt,
# so a new module joins the build without anyone editing a shared file.
function(quorvel_add_subdirectories dir)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# quorvel_add_module(NAME SOURCES a.cpp LINK lib...)
# A module of the program (see platform/module): data/NAME.so beside the application library, with
# only its entry points seen from outside. The application depends on every module, so building it
# builds them.
function(quorvel_add_module name)
  cmake_parse_arguments(M "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} MODULE ${M_SOURCES})
  target_link_libraries(${name} PRIVATE quorvel_options ${M_LINK})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${QUORVEL_DATA_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  set_property(GLOBAL APPEND PROPERTY QUORVEL_MODULES ${name})
endfunction()

# quorvel_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One group of GoogleTest cases, NAME, that carries its sources, libraries and definitions. The
# groups of one area of the tree (QUORVEL_TEST_PROGRAMS in tests/CMakeLists.txt) are built into
# one program, so the headers every test reads are compiled once per area rather than once per
# group; quorvel_add_test_programs() makes the programs. Every test case becomes its own CTest
# test, run on the offscreen Qt platform with a private data folder (see tests/support/test_main.cpp).
function(quorvel_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  set(program "")
  foreach(entry ${QUORVEL_TEST_PROGRAMS})
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 prefix)
    list(GET pair 1 candidate)
    if(folder STREQUAL prefix OR folder MATCHES "^${prefix}/")
      set(program ${candidate})
      break()
    endif()
  endforeach()
  if(NOT program)
    message(FATAL_ERROR "tests/${folder}: no test program in QUORVEL_TEST_PROGRAMS takes this folder")
  endif()
  set(sources "")
  foreach(source ${T_SOURCES})
    get_filename_component(source ${source} ABSOLUTE)
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} INTERFACE)
  target_sources(${name} INTERFACE ${sources})
  target_link_libraries(${name} INTERFACE quorvel_options quorvel_test_support ${T_LIBS})
  set_property(GLOBAL APPEND PROPERTY QUORVEL_TEST_GROUPS_${program} ${name})
  set_property(GLOBAL APPEND PROPERTY QUORVEL_TEST_PROGRAM_NAMES ${program})
endfunction()

# The test programs, one per area, each made of the groups quorvel_add_test() gave it.
function(quorvel_add_test_programs)
  get_property(programs GLOBAL PROPERTY QUORVEL_TEST_PROGRAM_NAMES)
  list(REMOVE_DUPLICATES programs)
  foreach(program ${programs})
    get_property(groups GLOBAL PROPERTY QUORVEL_TEST_GROUPS_${program})
    add_executable(${program})
    target_link_libraries(${program} PRIVATE ${groups})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    gtest_discover_tests(${program}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 ENVIRONMENT_MODIFICATION "QUORVEL_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}"
                 TIMEOUT 120)
  endforeach()
endfunction()

# quorvel_add_bench(NAME SOURCES a.cpp LIBS lib1)
# One benchmark program; its main() uses bench/run_checked.h, which finds the source tree's
# translation tables as the tests do.
function(quorvel_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE quorvel_options benchmark::benchmark ${B_LIBS})
  target_compile_definitions(${name} PRIVATE QUORVEL_BENCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/bin)
endfunction()
