# Small helpers so that each folder's CMakeLists.txt is a line or two.
# Sources are the folder's own *.cpp files; every target sees the repository root as its include path.

set(VARNEL_WARNINGS -Wall -Wextra -Werror -Wpedantic -Wshadow -Wnon-virtual-dtor)

function(varnel_defaults target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${VARNEL_WARNINGS})
endfunction()

# varnel_library(core_cyrano DEPENDS nlohmann_json::nlohmann_json)
# Builds a static library `varnel_<name>` from the *.cpp files of the calling folder.
function(varnel_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE;FOLDERS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(varnel_${name} STATIC ${sources})
  varnel_defaults(varnel_${name})
  target_link_libraries(varnel_${name} PUBLIC ${ARG_DEPENDS})
  if(name MATCHES "^core_")
    set_property(GLOBAL APPEND PROPERTY VARNEL_CORE_LIBRARIES varnel_${name})
  endif()
endfunction()

# varnel_program(varnel-cli SOURCES main.cpp DEPENDS varnel_core_cyrano)
function(varnel_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  varnel_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

# varnel_test(core_cyrano DEPENDS varnel_core_cyrano)
# One GoogleTest program `test_<name>` from the folder's *_test.cpp files; every test is a CTest case,
# named with PREFIX in front when given (so `ctest -R` can pick an area's cases by one word).
function(varnel_test name)
  cmake_parse_arguments(ARG "" "PREFIX" "DEPENDS;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(test_${name} ${sources})
  varnel_defaults(test_${name})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    VARNEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VARNEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set_target_properties(test_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${ARG_PREFIX}" PROPERTIES ${ARG_PROPERTIES})
endfunction()

# varnel_bench(fact_log SOURCES fact_log_bench.cpp DEPENDS varnel_core_facts)
function(varnel_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  varnel_defaults(bench_${name})
  # Measured with the allocator the program runs with.
  target_link_libraries(bench_${name} PRIVATE mimalloc ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY VARNEL_BENCHMARKS bench_${name})
endfunction()

include(GoogleTest OPTIONAL)
