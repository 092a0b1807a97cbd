# Shared build helpers. Every area is one static library named nimbalo_<area> made of all the
# .cpp files below its folder, so adding a file never means editing a list.

function(nimbalo_area_library area)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(nimbalo_${area} STATIC ${sources})
  target_link_libraries(nimbalo_${area} PUBLIC ${ARGN})
endfunction()

# nimbalo_test(NAME source... LIBS lib...) — one GoogleTest executable registered with CTest.
function(nimbalo_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    NIMBALO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NIMBALO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()

# nimbalo_fuzz_target(NAME source... LIBS lib...)
# With NIMBALO_FUZZ (clang) it is a libFuzzer binary. Otherwise it is built with a small driver
# that replays the seed corpus in fuzz/corpus/NAME, and that replay runs as a test, so every
# input that once broke a parser keeps being checked.
function(nimbalo_fuzz_target name)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  if(NIMBALO_FUZZ)
    add_executable(${name} ${F_UNPARSED_ARGUMENTS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${F_UNPARSED_ARGUMENTS} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME ${name}_corpus COMMAND ${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_property(GLOBAL APPEND PROPERTY NIMBALO_FUZZ_TARGETS ${name})
endfunction()
