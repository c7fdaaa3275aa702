# fw_library(<name> SOURCES ... DEPENDS ...): one library per folder.
function(fw_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  # Every target shares the precompiled header, so every target sees the same
  # Qt modules and defines (a requirement for reusing it).
  target_link_libraries(${name} PUBLIC fw_pch ${A_DEPENDS})
  target_precompile_headers(${name} REUSE_FROM fw_pch)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# fw_tests(<name> SOURCES ... DEPENDS ... [POSTGRES] [SHARDS n]): one test
# executable per folder. Every test runs on SQLite; with POSTGRES it runs a
# second time against the throw-away cluster that scripts/test starts. With
# SHARDS the executable is registered n times per engine, each entry running
# every n-th test (GoogleTest's own sharding), so that ctest -j spreads a long
# suite over the cores; every test still gets a database of its own.
function(fw_tests name)
  cmake_parse_arguments(A "POSTGRES" "SHARDS" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE fw_pch fw_testsupport ${A_DEPENDS})
  target_precompile_headers(${name} REUSE_FROM fw_pch)
  set(engines sqlite)
  if(A_POSTGRES)
    list(APPEND engines postgresql)
  endif()
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  foreach(engine IN LISTS engines)
    set(env "FW_TEST_ENGINE=${engine};QT_QPA_PLATFORM=offscreen")
    if(A_SHARDS EQUAL 1)
      add_test(NAME ${name}_${engine} COMMAND ${name})
      set_tests_properties(${name}_${engine} PROPERTIES ENVIRONMENT "${env}" LABELS "${engine}" TIMEOUT 900)
    else()
      math(EXPR last "${A_SHARDS} - 1")
      foreach(i RANGE ${last})
        math(EXPR n "${i} + 1")
        set(test ${name}_${engine}_${n}of${A_SHARDS})
        add_test(NAME ${test} COMMAND ${name})
        set_tests_properties(${test} PROPERTIES
          ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}" LABELS "${engine}" TIMEOUT 900)
      endforeach()
    endif()
  endforeach()
endfunction()
