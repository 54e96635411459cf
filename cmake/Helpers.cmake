# Small functions that keep the folder CMakeLists files short.

# tilebox_library(NAME DIR DEPS...): a static library of every .cpp in DIR.
function(tilebox_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN} PRIVATE tilebox_warnings)
  tilebox_unity_library(${name})
endfunction()

# tilebox_unity(NAME): up to eight of the target's files compiled as one, so that the headers they
# share (GoogleTest's, for the test binaries) and the code they instantiate are compiled once for
# all of them. A file whose file-local names clash with a neighbour's is kept out with the source
# property SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt.
function(tilebox_unity name)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ takes an included file for a header and warns of a type in its anonymous namespace (the
    # warning is about headers: here every such file is compiled exactly once).
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# tilebox_unity_library(NAME): a library compiled as tilebox_unity does, with TILEBOX_UNITY_LIBRARIES
# (the sanitizer builds).
function(tilebox_unity_library name)
  if(TILEBOX_UNITY_LIBRARIES)
    tilebox_unity(${name})
  endif()
endfunction()

# tilebox_without_fuzz_coverage(TARGET...): code that no fuzz program links (the tests' own files,
# the soak, the data tool and its generator) compiled without the fuzzer's coverage in the
# sanitizer build: it guides only the fuzz programs, and it makes the code it instruments run about
# a third slower under the sanitizers and compile slower. The sanitizers' checks stay.
function(tilebox_without_fuzz_coverage)
  if(TILEBOX_FUZZ)
    foreach(target ${ARGN})
      if(TARGET ${target})
        target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
      endif()
    endforeach()
  endif()
endfunction()

# tilebox_test_binary(NAME DIR DEPS...): one GoogleTest binary of every .cpp in DIR,
# started through the shared test main that installs the headless platform.
function(tilebox_test_binary name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} tilebox_test_support GTest::gtest tilebox_warnings)
  target_compile_definitions(${name} PRIVATE TILEBOX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(TILEBOX_TESTS_OPTIMIZE)
    target_compile_options(${name} PRIVATE ${TILEBOX_TESTS_OPTIMIZE})
  endif()
  if(TILEBOX_UNITY_TESTS)
    tilebox_unity(${name})
  endif()
  tilebox_without_fuzz_coverage(${name})
  if(TILEBOX_SANITIZE)
    # Under a sanitizer each binary is one test: a process per case would repeat every suite's
    # set-up (a whole data folder for some) at the sanitizer's slower pace.
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  else()
    # The test main chooses SDL's dummy drivers itself (a list here would be split by discovery).
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
  # A binary that ends before its tests run (an exit during start-up) lists nothing, and the
  # tests above would then quietly run none: this one fails instead.
  add_test(NAME ${name}.lists_its_tests COMMAND ${name} --gtest_list_tests)
  set_tests_properties(${name}.lists_its_tests PROPERTIES
    PASS_REGULAR_EXPRESSION "[A-Za-z0-9_]+\\.\n  [A-Za-z0-9_]")
endfunction()
