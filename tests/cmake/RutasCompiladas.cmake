# No object of the program or its tests has a folder of this checkout compiled
# in: the program finds its files from its own folder and the tests from
# their environment, so that a clone in another folder builds the very same
# objects (the compiler cache serves them) and a moved program still runs.
# The benchmarks, built by hand, may name the structure files' folder.
#   cmake -DFW_ROOT=<source> -DBUILD=<build> -P RutasCompiladas.cmake
file(STRINGS "${BUILD}/build.ninja" lineas)
set(objeto "")
set(faltas "")
foreach(linea IN LISTS lineas)
  if(linea MATCHES "^build ([^:]+):")
    set(objeto "${CMAKE_MATCH_1}")
  elseif(linea MATCHES "^  DEFINES = " AND NOT objeto MATCHES "^bench/")
    string(FIND "${linea}" "${FW_ROOT}" lugar)
    if(NOT lugar EQUAL -1)
      list(APPEND faltas "${objeto}")
    endif()
  endif()
endforeach()
if(faltas)
  list(JOIN faltas "\n  " lista)
  message(FATAL_ERROR "Objects compiled with a folder of the checkout (${FW_ROOT}) in their definitions:\n  ${lista}")
endif()
