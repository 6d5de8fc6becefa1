# The layering check accepts one-way layers and fails the configure, with its message, for each
# kind of wrong link. Run by ctest as: cmake -DKESTREL_CMAKE_DIR=... -DWORK=... -P this file.
set(cases
    "one-way layers|0|Layering check: 6 libraries link only downward"
    "store links a window|1|store \\(store\\) links window \\(forms\\): a library links only its own layer or below"
    "engine links widgets|1|engine_b \\(engine\\) links Qt6::Widgets: no library below the forms uses widgets"
    "engine links the widget platform|1|engine_b \\(engine\\) links ui_platform, a widget library"
    "engines in a circle|1|engine_a reaches itself through the libraries it links")
set(failures "")
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 should_fail)
  list(GET row 2 expected)
  string(MAKE_C_IDENTIFIER "${name}" dir)
  file(REMOVE_RECURSE ${WORK}/${dir})
  execute_process(
      COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/layering -B ${WORK}/${dir}
              -DKESTREL_CMAKE_DIR=${KESTREL_CMAKE_DIR} "-DCASE=${name}"
      RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(failed 0)
  if(NOT result EQUAL 0)
    set(failed 1)
  endif()
  if(NOT failed EQUAL should_fail)
    string(APPEND failures "\n  ${name}: configure ${result}, expected failure ${should_fail}\n${err}")
  elseif(NOT "${out}${err}" MATCHES "${expected}")
    string(APPEND failures "\n  ${name}: no '${expected}' in\n${out}${err}")
  else()
    message(STATUS "${name}: as expected")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "Layering check cases failed:${failures}")
endif()
