# The main of every test program: GoogleTest's, on a data folder of the program's own that goes when it ends.
add_library(quillmoor_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
target_link_libraries(quillmoor_test_main PUBLIC GTest::gtest GTest::gmock)

# quillmoor_test(name SOURCES... LIBS ... [LABELS ...]): one GoogleTest program, registered with CTest.
function(quillmoor_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} quillmoor_test_main GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(properties ENVIRONMENT "QUILLMOOR_RESOURCES=${CMAKE_BINARY_DIR}/resources")
  if(T_LABELS)
    list(APPEND properties LABELS ${T_LABELS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# quillmoor_library(name SOURCES... DEPS ...): one layer's library, including from src/.
function(quillmoor_library name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()
