# SPDX-License-Identifier: MIT
# Builds the API reference into OUT (OUT/html) and fails on any Doxygen
# warning, listing them all, so an undocumented public name cannot slip in.
#   cmake -DPYTHON=... -DDOXYGEN=... -DDOXYFILE=... -DPAGE_SCRIPT=... -DREGISTRY=...
#         -DTABLE=... -DPAGES=... -DOUT=... -P BuildDocs.cmake
foreach(var PYTHON DOXYGEN DOXYFILE PAGE_SCRIPT REGISTRY TABLE PAGES OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildDocs.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND "${PYTHON}" "${PAGE_SCRIPT}" --registry "${REGISTRY}" --table "${TABLE}" --out "${PAGES}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "BuildDocs.cmake: the entry-point page could not be generated")
endif()

file(MAKE_DIRECTORY "${OUT}")
# A fresh folder, so no page of a name since removed is left behind.
file(REMOVE_RECURSE "${OUT}/html")
file(REMOVE "${OUT}/warnings.log")
set(ENV{QVGL_DOCS_OUT} "${OUT}")
execute_process(COMMAND "${DOXYGEN}" "${DOXYFILE}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "BuildDocs.cmake: doxygen failed (${status})")
endif()
file(READ "${OUT}/warnings.log" warnings)
if(NOT warnings STREQUAL "")
  message(FATAL_ERROR "BuildDocs.cmake: doxygen warned:\n${warnings}")
endif()
message(STATUS "API reference: ${OUT}/html/index.html")
