# Configures OrdenModulos/ once per case and checks that the order of the
# layers and modules is kept by fw_library: links that keep it configure,
# a link against it stops the configure run with a message naming both.
# cmake -DFW_ROOT=<tree> -DWORK=<scratch folder> -P OrdenModulos.cmake
set(failures 0)
function(run_case label library depends check_only expected)
  set(dir "${WORK}/${label}")
  file(REMOVE_RECURSE "${dir}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}/OrdenModulos" -B "${dir}" "-DFW_ROOT=${FW_ROOT}"
            "-DFW_CASE_LIBRARY=${library}" "-DFW_CASE_DEPENDS=${depends}" "-DFW_CASE_CHECK_ONLY=${check_only}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " all "${out} ${err}")
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      message(SEND_ERROR "${label}: ${library} linking '${depends}' should configure:\n${err}")
    else()
      message(STATUS "${label}: configures")
    endif()
  elseif(rc EQUAL 0)
    message(SEND_ERROR "${label}: ${library} linking '${depends}' configured; it should stop with: ${expected}")
  elseif(NOT all MATCHES "${expected}")
    message(SEND_ERROR "${label}: the message does not say \"${expected}\":\n${err}")
  else()
    message(STATUS "${label}: refused as expected")
  endif()
endfunction()

# The tree's own links, which keep the order.
run_case(purchasing_links_below fw_purchasing "fw_accounting;fw_production;fw_warehouse;fw_tools;fw_common;fw_data;fw_helpers" ON "")
run_case(maintenance_links_below fw_maintenance "fw_warehouse;fw_quality;fw_tools;fw_printing;fw_platform_widgets" ON "")
run_case(platform_links_platform fw_platform_db "fw_platform_format" ON "")
# A module that links one after it.
run_case(warehouse_links_purchasing fw_warehouse "fw_data;fw_purchasing" OFF
         "fw_warehouse links fw_purchasing, which comes after it in the module order")
run_case(production_links_purchasing fw_production "fw_warehouse;fw_purchasing" OFF
         "fw_production links fw_purchasing, which comes after it in the module order")
run_case(quality_links_maintenance fw_quality "fw_maintenance" OFF
         "fw_quality links fw_maintenance, which comes after it in the module order")
# A layer that links one above it, or a library of its own layer.
run_case(data_links_common fw_data "fw_helpers;fw_common" OFF "fw_data links fw_common: layer 'common' stands above")
run_case(helpers_links_warehouse fw_helpers "fw_warehouse" OFF "fw_helpers links fw_warehouse: layer 'modules'")
# A module that has no place in the order.
run_case(unplaced_module fw_ventas "fw_warehouse" OFF "fw_ventas has no place in the house")
