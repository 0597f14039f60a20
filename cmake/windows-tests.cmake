# The Windows build past qvGL.dll: its tests, cross-built with MinGW-w64 and
# run under Wine (CMake's cross-compiling emulator, cmake/toolchain-mingw64.cmake).
# The headless library, the tools and the demo are Linux only so far.

if(NOT QVGL_BUILD_TESTS)
  return()
endif()
enable_testing()

# GoogleTest from Debian's sources (the googletest package), built with the
# cross compiler; the Linux libgtest cannot be linked into a Windows program.
set(QVGL_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest's sources")
if(NOT EXISTS "${QVGL_GOOGLETEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest's sources are missing at ${QVGL_GOOGLETEST_SOURCE}: "
                      "install the Debian package 'googletest', or set QVGL_GOOGLETEST_SOURCE.")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory("${QVGL_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

# qvgl_add_windows_test(<name> SOURCES <files> LABELS <unit|gl> [LIBS <targets>]
#                       [SKIP <gtest filter of the cases left out>])
# Each test program is linked with the static archive of the library unless
# LIBS names what it links instead.
function(qvgl_add_windows_test name)
  cmake_parse_arguments(T "" "SKIP" "SOURCES;LABELS;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support" "${CMAKE_SOURCE_DIR}/tools")
  if(T_LIBS)
    target_link_libraries(${name} PRIVATE ${T_LIBS} gtest_main)
  else()
    target_link_libraries(${name} PRIVATE qvgl_internal gtest_main)
  endif()
  # Windows finds a DLL beside the program that loads it.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
  if(T_SKIP)
    add_test(NAME ${name} COMMAND ${name} "--gtest_filter=-${T_SKIP}")
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300)
endfunction()

set(QVGL_TESTS "${CMAKE_SOURCE_DIR}/tests")
# Left out under Wine: this case counts on its printing thread running within
# the other thread's 300 short sleeps, some 5 ms there, where starting a thread
# takes longer.
qvgl_add_windows_test(DebugChannelTest SOURCES "${QVGL_TESTS}/base/DebugChannelTest.cpp" LABELS unit
                      SKIP DebugChannelTest.ConfiguredFromOneThreadWhilePrintingOnAnother)
foreach(test IN ITEMS base/CStringTest base/ReferenceTest base/VectorTest
                      gl/CapabilitiesTest gl/ContextPromisesTest gl/DiagnosticsTest gl/DriverMessagesTest
                      backing/BackingStoreRulesTest fbo/FrameBufferRulesTest)
  get_filename_component(name "${test}" NAME)
  qvgl_add_windows_test(${name} SOURCES "${QVGL_TESTS}/${test}.cpp" LABELS unit)
endforeach()

# On a WGL context of the system opengl32.dll: the platform layer, and the
# entry points through qvGL.dll and its import library as an application has them.
set_target_properties(qvGL PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
qvgl_add_windows_test(platformWindowsGLTest SOURCES "${QVGL_TESTS}/gl/platformWindowsGLTest.cpp" LABELS gl)
qvgl_add_windows_test(EntryPointsWindowsGLTest SOURCES "${QVGL_TESTS}/gl/EntryPointsWindowsGLTest.cpp"
                      LABELS gl LIBS qvGL)
foreach(test IN ITEMS platformWindowsGLTest EntryPointsWindowsGLTest)
  target_link_libraries(${test} PRIVATE ${QVGL_LIBGL} gdi32)
endforeach()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(QVGL_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME EntryJumpsTest
  COMMAND Python3::Interpreter "${QVGL_TESTS}/gl/check_entry_jumps_pe.py" "${QVGL_MINGW_OBJDUMP}"
          $<TARGET_FILE:qvGL> "${QVGL_GENERATED}/gl_entry_list.inc" "${QVGL_GENERATED}/gl_slot_list.inc")
set_tests_properties(EntryJumpsTest PROPERTIES LABELS unit)
