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

# fw_tests(<name> SOURCES ... DEPENDS ... [POSTGRES]): one test executable per
# folder. Every test runs on SQLite; with POSTGRES it runs a second time
# against the throw-away cluster that scripts/test starts.
function(fw_tests name)
  cmake_parse_arguments(A "POSTGRES" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE fw_pch fw_testsupport ${A_DEPENDS})
  target_precompile_headers(${name} REUSE_FROM fw_pch)
  add_test(NAME ${name}_sqlite COMMAND ${name})
  set_tests_properties(${name}_sqlite PROPERTIES
    ENVIRONMENT "FW_TEST_ENGINE=sqlite;QT_QPA_PLATFORM=offscreen" LABELS "sqlite" TIMEOUT 900)
  if(A_POSTGRES)
    add_test(NAME ${name}_postgresql COMMAND ${name})
    set_tests_properties(${name}_postgresql PROPERTIES
      ENVIRONMENT "FW_TEST_ENGINE=postgresql;QT_QPA_PLATFORM=offscreen" LABELS "postgresql" TIMEOUT 900)
  endif()
endfunction()
