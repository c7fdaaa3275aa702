# Debug information of Debug builds: full (2) for the developer's build, where
# a debugger needs the variables; line tables only (1) for the build of
# scripts/test, whose backtraces still name files and lines. Full information
# makes every object and the shared precompiled header (170 MB against a
# fraction of it) several times larger, and writing and reading them is a
# good part of a clean build's time on few cores.
set(FW_DEBUG_INFO 2 CACHE STRING "Debug information of Debug builds: 0 none, 1 line tables, 2 full")
set_property(CACHE FW_DEBUG_INFO PROPERTY STRINGS 0 1 2)
if(NOT FW_DEBUG_INFO STREQUAL "2")
  set(CMAKE_CXX_FLAGS_DEBUG "-g${FW_DEBUG_INFO}")
endif()

# Unity batches are made per target from sources that stand on the same side of
# the widest platform header: a unit that reaches DataSet.h (through our own
# headers) is batched only with others that do, so touching that header
# rebuilds the batches that use it and leaves the rest of the target alone.
# The grouping is decided when CMake configures; a file whose includes change
# afterwards stays in its batch until the next configure, which costs only
# build time, never correctness.
set(FW_UNITY_WIDE_HEADERS platform/dataset/DataSet.h)

# _fw_reaches_wide(<out> <absolute file>): 1 when the file includes one of
# FW_UNITY_WIDE_HEADERS directly or through headers of ours. Answers are kept
# per file for the whole configure run.
function(_fw_reaches_wide out file)
  string(MAKE_C_IDENTIFIER "${file}" key)
  get_property(known GLOBAL PROPERTY FW_WIDE_${key} SET)
  if(known)
    get_property(r GLOBAL PROPERTY FW_WIDE_${key})
    set(${out} ${r} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY FW_WIDE_${key} 0)
  set(r 0)
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
    if(inc IN_LIST FW_UNITY_WIDE_HEADERS)
      set(r 1)
      break()
    endif()
    # Root-relative as the tree writes them, or beside the including file.
    set(path "")
    if(EXISTS "${CMAKE_SOURCE_DIR}/${inc}")
      set(path "${CMAKE_SOURCE_DIR}/${inc}")
    elseif(EXISTS "${dir}/${inc}")
      set(path "${dir}/${inc}")
    endif()
    if(path)
      _fw_reaches_wide(sub "${path}")
      if(sub)
        set(r 1)
        break()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY FW_WIDE_${key} ${r})
  set(${out} ${r} PARENT_SCOPE)
endfunction()

# _fw_unity_groups(<target>): batches of at most CMAKE_UNITY_BUILD_BATCH_SIZE
# sources, never mixing units that reach the wide header with units that don't.
function(_fw_unity_groups target)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(count_1 0)
  set(count_0 0)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    get_filename_component(abs "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    _fw_reaches_wide(wide "${abs}")
    math(EXPR batch "${count_${wide}} / ${CMAKE_UNITY_BUILD_BATCH_SIZE}")
    math(EXPR count_${wide} "${count_${wide}} + 1")
    set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "w${wide}_${batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# The layers from the bottom up, and the modules in their published order
# (docs/architecture.md): a library links only libraries of the layers below
# its own, and a module only the modules before it in FW_MODULE_ORDER. What a
# module must ask of one after it goes through a hand-over that app/ installs.
set(FW_LAYER_ORDER platform helpers data printing common tools modules app)
set(FW_MODULE_ORDER accounting quality warehouse production purchasing maintenance
    sales tax edi shipping attendance ai)

# _fw_rank(<out> <library>): the place of one of our libraries in the house,
# a pair "layer.module" (the module's place in FW_MODULE_ORDER; 0 outside
# the modules' layer); empty for a library that is not ours.
function(_fw_rank out lib)
  set(r "")
  if(lib MATCHES "^fw_platform(_|$)")
    set(r "0.0")
  elseif(lib MATCHES "^fw_(.+)$")
    set(short "${CMAKE_MATCH_1}")
    list(FIND FW_LAYER_ORDER "${short}" layer)
    list(FIND FW_MODULE_ORDER "${short}" module)
    if(NOT module EQUAL -1)
      list(FIND FW_LAYER_ORDER modules layer)
      math(EXPR module "${module} + 1")
      set(r "${layer}.${module}")
    elseif(NOT layer EQUAL -1)
      set(r "${layer}.0")
    endif()
  endif()
  set(${out} "${r}" PARENT_SCOPE)
endfunction()

# _fw_check_order(<name> <dependencies>...): stops the configure run when one
# of our libraries links one that stands above it or, among the modules, one
# after it; the message names both. The platform libraries may link one
# another.
function(_fw_check_order name)
  _fw_rank(own ${name})
  if(own STREQUAL "")
    message(FATAL_ERROR "${name} has no place in the house: a new module goes into FW_MODULE_ORDER "
                        "(cmake/Fornwix.cmake) and docs/architecture.md, after the modules it links.")
  endif()
  string(REPLACE "." ";" own_parts "${own}")
  list(GET own_parts 0 own_layer)
  list(GET own_parts 1 own_module)
  foreach(dep IN LISTS ARGN)
    _fw_rank(theirs "${dep}")
    if(theirs STREQUAL "" OR dep STREQUAL name)
      continue()
    endif()
    string(REPLACE "." ";" parts "${theirs}")
    list(GET parts 0 layer)
    list(GET parts 1 module)
    if(layer EQUAL 0 AND own_layer EQUAL 0)
      continue()
    endif()
    if(layer GREATER own_layer)
      list(GET FW_LAYER_ORDER ${own_layer} own_name)
      list(GET FW_LAYER_ORDER ${layer} their_name)
      message(FATAL_ERROR "${name} links ${dep}: layer '${their_name}' stands above layer '${own_name}' "
                          "(layers from the bottom: ${FW_LAYER_ORDER}). A lower layer asks the screens through "
                          "the door upward (data/PuertaPantallas.h).")
    elseif(layer EQUAL own_layer AND module GREATER_EQUAL own_module AND own_module GREATER 0)
      message(FATAL_ERROR "${name} links ${dep}, which comes after it in the module order "
                          "(${FW_MODULE_ORDER}). Declare a hand-over in ${name}'s folder and install it "
                          "from app/ (docs/architecture.md).")
    elseif(layer EQUAL own_layer AND own_module EQUAL 0)
      message(FATAL_ERROR "${name} links ${dep}, a library of its own layer: a layer's folders link only the "
                          "layers below it.")
    endif()
  endforeach()
endfunction()

# _fw_automoc(<target>): AUTOMOC only where moc has work. A target none of
# whose sources, nor the headers beside them, declares a Q_OBJECT, Q_GADGET
# or Q_NAMESPACE would still pay for the moc step (scanning every file and
# asking the compiler for its predefined macros) and for compiling an empty
# mocs_compilation.cpp over the precompiled header (tens of seconds each on
# a loaded machine: the precompiled header alone is over 100 MB to read).
# Decided when CMake configures; a first Q_OBJECT in such a target needs a
# configure run to be seen (a full build always has one).
function(_fw_automoc target)
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    get_filename_component(abs "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(dir "${abs}" DIRECTORY)
    get_filename_component(base "${abs}" NAME_WE)
    foreach(file IN ITEMS "${abs}" "${dir}/${base}.h")
      if(EXISTS "${file}")
        file(STRINGS "${file}" found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(found)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# fw_library(<name> SOURCES ... DEPENDS ...): one library per folder, kept
# in the house's order (_fw_check_order).
function(fw_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  _fw_check_order(${name} ${A_DEPENDS})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  # Every target shares the precompiled header, so every target sees the same
  # Qt modules and defines (a requirement for reusing it).
  target_link_libraries(${name} PUBLIC fw_pch ${A_DEPENDS})
  target_precompile_headers(${name} REUSE_FROM fw_pch)
  # Aggregates are written with default member initialisers, so leaving the
  # trailing members out of a braced list is the intended short form; and the
  # unity build includes each source into a group file, so GCC takes a type of
  # an anonymous namespace in it (a test fixture, a writer's helper) for one
  # used from a header.
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers
                                         -Wno-subobject-linkage)
  _fw_unity_groups(${name})
  _fw_automoc(${name})
endfunction()

# The time each ctest entry took in a whole run (tests/ctest-costs.txt), given
# to ctest as the entry's COST: ctest -j starts the costliest entries first,
# so that on few cores the run does not end waiting for one long entry that
# started last. ctest replaces these with its own measures once a build folder
# has run the tests (Testing/Temporary/CTestCostData.txt); a fresh clone, as
# CI has, has only these. An entry missing from the file costs 0 and starts last.
function(_fw_test_cost out test)
  get_property(read GLOBAL PROPERTY FW_TEST_COSTS_READ)
  if(NOT read)
    set(file "${CMAKE_SOURCE_DIR}/tests/ctest-costs.txt")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    if(EXISTS "${file}")
      file(STRINGS "${file}" lines REGEX "^[A-Za-z0-9_]+[ \t]+[0-9.]+")
      foreach(line IN LISTS lines)
        string(REGEX MATCH "^([A-Za-z0-9_]+)[ \t]+([0-9.]+)" _ "${line}")
        set_property(GLOBAL PROPERTY FW_TEST_COST_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
      endforeach()
    endif()
    set_property(GLOBAL PROPERTY FW_TEST_COSTS_READ 1)
  endif()
  get_property(cost GLOBAL PROPERTY FW_TEST_COST_${test})
  if(NOT cost)
    set(cost 0)
  endif()
  set(${out} ${cost} PARENT_SCOPE)
endfunction()

# The Spanish locale of the C library for the entries that run under it:
# the system's when it has one, otherwise generated once into the build folder
# with localedef (package locales; no root needed), found there through
# LOCPATH. Sets FW_LOCPATH_ES (empty for the system's own).
function(_fw_locale_es)
  get_property(done GLOBAL PROPERTY FW_LOCALE_ES_DONE)
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY FW_LOCALE_ES_DONE 1)
  execute_process(COMMAND locale -a OUTPUT_VARIABLE locales ERROR_QUIET)
  string(TOLOWER "${locales}" locales)
  if(locales MATCHES "es_es\\.utf-?8")
    set_property(GLOBAL PROPERTY FW_LOCPATH_ES "")
    return()
  endif()
  set(dir "${CMAKE_BINARY_DIR}/locale")
  if(NOT EXISTS "${dir}/es_ES.UTF-8/LC_NUMERIC")
    find_program(FW_LOCALEDEF localedef)
    if(FW_LOCALEDEF)
      file(MAKE_DIRECTORY "${dir}")
      execute_process(COMMAND ${FW_LOCALEDEF} -i es_ES -f UTF-8 "${dir}/es_ES.UTF-8" RESULT_VARIABLE rc
                      OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(NOT EXISTS "${dir}/es_ES.UTF-8/LC_NUMERIC")
      message(WARNING "es_ES.UTF-8 could not be generated (install the package locales): "
                      "the entries that run under it will fail saying so")
    endif()
  endif()
  set_property(GLOBAL PROPERTY FW_LOCPATH_ES "${dir}")
endfunction()

# fw_tests(<name> SOURCES ... DEPENDS ... [POSTGRES] [SHARDS n] [REGIONAL filter]): one test
# executable per folder. Every test runs on SQLite; with POSTGRES it runs a
# second time against the throw-away cluster that scripts/test starts. With
# SHARDS the executable is registered n times per engine, each entry running
# every n-th test (GoogleTest's own sharding), so that ctest -j spreads a long
# suite over the cores; every test still gets a database of its own. Every
# entry runs under the locale C.UTF-8; with REGIONAL the tests the GoogleTest
# filter names (number and date entry) run once more per engine under
# es_ES.UTF-8 (entry <name>_<engine>_es_ES), so that neither the machine's
# locale nor its absence changes what the program reads and writes.
function(fw_tests name)
  cmake_parse_arguments(A "POSTGRES" "SHARDS;REGIONAL" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE fw_pch fw_testsupport ${A_DEPENDS})
  target_precompile_headers(${name} REUSE_FROM fw_pch)
  # Fixtures live in anonymous namespaces; see fw_library for the unity build.
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  _fw_unity_groups(${name})
  _fw_automoc(${name})
  set(engines sqlite)
  if(A_POSTGRES)
    list(APPEND engines postgresql)
  endif()
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  foreach(engine IN LISTS engines)
    # Office conversions hand their work to an instance kept running per
    # profile instead of starting the office program each time.
    # The source and build trees' files reach the tests through
    # FW_SOURCE_DIR and FW_BUILD_DIR, never compiled in
    # (tests/fixtures/RutasFuente.h): a clone elsewhere keeps its
    # compiler-cache hits.
    set(env "FW_TEST_ENGINE=${engine};QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;FW_OFFICE_RESIDENTE=1")
    string(APPEND env ";FW_SOURCE_DIR=${CMAKE_SOURCE_DIR};FW_BUILD_DIR=${CMAKE_BINARY_DIR}")
    if(A_REGIONAL)
      _fw_locale_es()
      get_property(locpath GLOBAL PROPERTY FW_LOCPATH_ES)
      set(es "FW_TEST_ENGINE=${engine};QT_QPA_PLATFORM=offscreen;LANG=es_ES.UTF-8;LC_ALL=es_ES.UTF-8")
      string(APPEND es ";FW_SOURCE_DIR=${CMAKE_SOURCE_DIR};FW_BUILD_DIR=${CMAKE_BINARY_DIR}")
      string(APPEND es ";FW_LOCALE_REQUERIDO=es_ES")
      if(locpath)
        string(APPEND es ";LOCPATH=${locpath}")
      endif()
      add_test(NAME ${name}_${engine}_es_ES COMMAND ${name} "--gtest_filter=${A_REGIONAL}")
      set_tests_properties(${name}_${engine}_es_ES PROPERTIES ENVIRONMENT "${es}" LABELS "${engine}" TIMEOUT 900)
    endif()
    if(A_SHARDS EQUAL 1)
      add_test(NAME ${name}_${engine} COMMAND ${name})
      _fw_test_cost(cost ${name}_${engine})
      set_tests_properties(${name}_${engine} PROPERTIES ENVIRONMENT "${env}" LABELS "${engine}" TIMEOUT 900
                           COST ${cost})
    else()
      math(EXPR last "${A_SHARDS} - 1")
      foreach(i RANGE ${last})
        math(EXPR n "${i} + 1")
        set(test ${name}_${engine}_${n}of${A_SHARDS})
        add_test(NAME ${test} COMMAND ${name})
        _fw_test_cost(cost ${test})
        set_tests_properties(${test} PROPERTIES
          ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}" LABELS "${engine}" TIMEOUT 900
          COST ${cost})
      endforeach()
    endif()
  endforeach()
endfunction()
