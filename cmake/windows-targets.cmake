# SPDX-License-Identifier: MIT
# The Windows build past qvGL.dll: qvGL-headless.dll, and the tests,
# cross-built with MinGW-w64 and run under Wine (CMake's cross-compiling
# emulator, cmake/toolchain-mingw64.cmake); qvglinfo.exe and the demo.

# Windows finds a DLL beside the program that loads it: the test programs are put beside them.
set_target_properties(qvGL PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# qvGL-headless.dll: a WGL context on a hidden window.
add_library(qvgl_headless SHARED headless/HeadlessContext.cpp headless/detail/Binding.cpp
  headless/detail/WglContext.cpp)
add_library(qvGL::headless ALIAS qvgl_headless)
set_target_properties(qvgl_headless PROPERTIES OUTPUT_NAME qvGL-headless EXPORT_NAME headless
  PREFIX "" IMPORT_PREFIX "lib" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}"
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_compile_definitions(qvgl_headless PRIVATE QVGL_BUILDING_DLL=1)
target_link_libraries(qvgl_headless PRIVATE ${QVGL_LIBGL} gdi32 user32)
target_include_directories(qvgl_headless PUBLIC
  "$<BUILD_INTERFACE:${QVGL_INCLUDE_LINK}>" "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
install(FILES headless/HeadlessContext.h DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/qvGL/headless")
install(TARGETS qvgl_headless EXPORT qvGLTargets
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT runtime
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT development
  INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")

# qvglinfo.exe (installed, so in the release archive) and the demo.
add_subdirectory(tools)
add_subdirectory(examples)

# The release archive (scripts/package --windows): what cmake --install puts
# in a prefix, in one ZIP.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME qvGL)
set(CPACK_PACKAGE_VENDOR qvGL)
set(CPACK_PACKAGE_FILE_NAME "qvGL-${PROJECT_VERSION}-win64")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
include(CPack)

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
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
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
qvgl_add_windows_test(platformWindowsGLTest SOURCES "${QVGL_TESTS}/gl/platformWindowsGLTest.cpp"
                      LABELS gl LIBS qvgl_internal qvgl_headless)
qvgl_add_windows_test(EntryPointsWindowsGLTest SOURCES "${QVGL_TESTS}/gl/EntryPointsWindowsGLTest.cpp"
                      LABELS gl LIBS qvGL qvgl_headless)
qvgl_add_windows_test(HeadlessContextWindowsGLTest SOURCES "${QVGL_TESTS}/headless/HeadlessContextWindowsGLTest.cpp"
                      LABELS gl LIBS qvGL qvgl_headless)
foreach(test IN ITEMS platformWindowsGLTest EntryPointsWindowsGLTest HeadlessContextWindowsGLTest)
  target_link_libraries(${test} PRIVATE ${QVGL_LIBGL} gdi32)
endforeach()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(QVGL_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME EntryJumpsTest
  COMMAND Python3::Interpreter "${QVGL_TESTS}/gl/check_entry_jumps_pe.py" "${QVGL_MINGW_OBJDUMP}"
          $<TARGET_FILE:qvGL> "${QVGL_GENERATED}/gl_entry_list.inc" "${QVGL_GENERATED}/gl_slot_list.inc")
set_tests_properties(EntryJumpsTest PROPERTIES LABELS unit)

# The real-GL tests of the Linux suite, on the headless WGL context. Left out:
# DriverMessagesGLTest, as Wine's opengl32 hands the driver a callback of its
# own for the application's, so GL_DEBUG_CALLBACK_FUNCTION reads back Wine's,
# and releaseDriverMessages() rightly gives back no callback it cannot see as
# the library's; the tests of EGL, GLX, the fake driver, unloading, fork and
# process exit are Linux's.
add_library(qvgl_test_support STATIC "${QVGL_TESTS}/support/GLTest.cpp")
target_include_directories(qvgl_test_support PUBLIC "${QVGL_TESTS}/support")
target_link_libraries(qvgl_test_support PUBLIC qvgl_internal qvgl_headless gtest)
foreach(test IN ITEMS backing/BasicBackingStoreGLTest backing/DrawBackingStoreGLTest composite/FBOCompositorGLTest
                      fbo/FrameBufferObjectGLTest gl/ContextPromisesGLTest
                      gl/EntryPointsGLTest gl/GLObjectsGLTest gl/MatrixStackGLTest
                      shader/ShaderFunctionsGLTest shader/ShaderObjectGLTest shader/ShaderProgramGLTest)
  get_filename_component(name "${test}" NAME)
  qvgl_add_windows_test(${name} SOURCES "${QVGL_TESTS}/${test}.cpp" LABELS gl LIBS qvgl_test_support gmock)
endforeach()

# The installed tree and an application cross-built against it, run under Wine.
if(QVGL_WINE)
  add_test(NAME InstallTest
    COMMAND "${QVGL_TESTS}/install/check_install_windows.sh" "${CMAKE_BINARY_DIR}" "${CMAKE_TOOLCHAIN_FILE}"
            "${QVGL_MINGW_OBJDUMP}" "${QVGL_WINE}")
  set_tests_properties(InstallTest PROPERTIES LABELS unit TIMEOUT 300)
endif()

# The same programs once more with another driver answer (Mesa under Wine
# reads the variables as on Linux), or with only their threads cases, where
# their calls are the process's first: qvgl_windows_case(<name> <program>
# [ENVIRONMENT <VAR=value>...] [ARGS <arguments>...]). Left out of the Linux
# variants: DrawBackingStoreGLTest on OpenGL 1.3, whose application-state case
# builds a GLSL program, as GLX gives functions past the context's version and
# Wine's wglGetProcAddress does not; and FBOCompositorGLTest without
# GL_EXT_framebuffer_blit, where Wine's wglGetProcAddress then gives no
# GL_EXT_framebuffer_object function either.
function(qvgl_windows_case name program)
  cmake_parse_arguments(T "" "" "ENVIRONMENT;ARGS" ${ARGN})
  add_test(NAME ${name} COMMAND ${program} ${T_ARGS})
  set_tests_properties(${name} PROPERTIES LABELS gl TIMEOUT 300)
  if(T_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()
qvgl_windows_case(FBOCompositorGLTest_glsl120 FBOCompositorGLTest
  ENVIRONMENT MESA_GL_VERSION_OVERRIDE=2.1 MESA_GLSL_VERSION_OVERRIDE=120 MESA_SHADER_CACHE_DISABLE=true)
qvgl_windows_case(FBOCompositorGLTest_noShaderObjects FBOCompositorGLTest
  ENVIRONMENT MESA_GL_VERSION_OVERRIDE=1.5 MESA_EXTENSION_OVERRIDE=-GL_ARB_fragment_shader)
qvgl_windows_case(FrameBufferObjectGLTest_renderbufferMultisample FrameBufferObjectGLTest
  ENVIRONMENT MESA_GL_VERSION_OVERRIDE=3.0 MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_multisample)
qvgl_windows_case(FrameBufferObjectGLTest_noMultisample FrameBufferObjectGLTest
  ENVIRONMENT MESA_GL_VERSION_OVERRIDE=2.1
  "MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_multisample -GL_EXT_framebuffer_multisample -GL_EXT_framebuffer_multisample_blit_scaled -GL_ARB_framebuffer_object")
foreach(program IN ITEMS EntryPoints ContextPromises MatrixStack)
  qvgl_windows_case(${program}GLTest.threads ${program}GLTest ARGS --gtest_filter=${program}ThreadsGLTest.*)
endforeach()

# The fake-driver tests: the recording fake driver as an opengl32.dll, each
# variant in a folder of its own with the programs that use it, as Windows
# looks beside a program first; Wine is told to prefer that native DLL to its
# own (the real-GL programs above still get Wine's). The fixture checks that
# the loaded opengl32.dll is the fake. The files' GLX and EGL cases are
# built on Linux only, with WGL forms in their place here.
add_subdirectory("${QVGL_TESTS}/fakegl" "${CMAKE_BINARY_DIR}/tests/fakegl")
set(QVGL_FAKE_TEST_ENVIRONMENT "WINEDLLOVERRIDES=mscoree,mshtml=\;opengl32=n")

# qvgl_add_windows_fake_test(<name> SOURCES <files> FAKEGL <variant> [LIBS <targets>])
function(qvgl_add_windows_fake_test name)
  cmake_parse_arguments(T "" "FAKEGL" "SOURCES;LIBS" ${ARGN})
  # The fake's import library first: the GL 1.1 imports name opengl32.dll either way.
  qvgl_add_windows_test(${name} SOURCES ${T_SOURCES} LABELS fake LIBS ${T_FAKEGL} qvgl_internal ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${T_FAKEGL}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QVGL_FAKE_TEST_ENVIRONMENT}")
endfunction()

foreach(test IN ITEMS fakegl/FakeGLFakeTest gl/platformFakeTest gl/EntryPointsFakeTest gl/ExtensionsFakeTest
                      gl/ContextExtensionsFakeTest gl/FixedFunctionFakeTest gl/ContextPromisesFakeTest
                      gl/MatrixStackFakeTest gl/GLObjectsFakeTest fbo/FrameBufferObjectFakeTest
                      backing/DrawBackingStoreFakeTest backing/BasicBackingStoreFakeTest
                      gl/CapabilitiesFakeTest state/StateUtilityFakeTest state/BasicStateCapsuleFakeTest
                      state/LightStateMiniStructFakeTest state/LightStateCapsuleFakeTest
                      state/ClipPlaneStateCapsuleFakeTest state/MaterialStateCapsuleFakeTest
                      state/TextureStateCapsuleFakeTest state/StateCapsuleFakeTest state/StateSnapshotFakeTest)
  get_filename_component(name "${test}" NAME)
  qvgl_add_windows_fake_test(${name} SOURCES "${QVGL_TESTS}/${test}.cpp" FAKEGL fakegl)
endforeach()
foreach(test IN ITEMS shader/ShaderFunctionsFakeTest shader/ShaderObjectFakeTest shader/ShaderProgramFakeTest
                      composite/FBOCompositorFakeTest)
  get_filename_component(name "${test}" NAME)
  qvgl_add_windows_fake_test(${name} SOURCES "${QVGL_TESTS}/${test}.cpp" FAKEGL fakegl LIBS gmock)
endforeach()
qvgl_add_windows_fake_test(FBOCompositorFakeTest_noShaderObjects SOURCES "${QVGL_TESTS}/composite/FBOCompositorFakeTest.cpp"
                           FAKEGL fakegl LIBS gmock)
target_compile_definitions(FBOCompositorFakeTest_noShaderObjects PRIVATE QVGL_TEST_NO_SHADER_OBJECTS)
qvgl_add_windows_fake_test(ExtensionsFakeTest_exports SOURCES "${QVGL_TESTS}/gl/ExtensionsFakeTest.cpp"
                           FAKEGL fakegl_exports)
qvgl_add_windows_fake_test(ExtensionsFakeTest_firstUse SOURCES "${QVGL_TESTS}/gl/ExtensionsFakeTest.cpp"
                           FAKEGL fakegl)
target_compile_definitions(ExtensionsFakeTest_firstUse PRIVATE QVGL_TEST_FIRST_USE)
# The Linux suite's variants of the capability and capsule fake tests.
foreach(variant IN ITEMS gl/CapabilitiesFakeTest:_core:QVGL_TEST_CORE_PROFILE
                         state/StateCapsuleFakeTest:_coreProfile:QVGL_TEST_CORE_PROFILE
                         state/TextureStateCapsuleFakeTest:_noMultitexture:QVGL_TEST_NO_MULTITEXTURE)
  string(REPLACE ":" ";" parts "${variant}")
  list(GET parts 0 test)
  list(GET parts 1 suffix)
  list(GET parts 2 definition)
  get_filename_component(name "${test}" NAME)
  qvgl_add_windows_fake_test(${name}${suffix} SOURCES "${QVGL_TESTS}/${test}.cpp" FAKEGL fakegl)
  target_compile_definitions(${name}${suffix} PRIVATE ${definition})
endforeach()
add_test(NAME BasicStateCapsuleFakeTest_noMultitexture COMMAND BasicStateCapsuleFakeTest --gtest_filter=*WithoutMultitexture*)
set_tests_properties(BasicStateCapsuleFakeTest_noMultitexture PROPERTIES LABELS fake TIMEOUT 300
  ENVIRONMENT "${QVGL_FAKE_TEST_ENVIRONMENT}")
# Limits are read once per process: absurd maxima each in a process of their own.
foreach(maximum IN ITEMS -2147483648 0 -7)
  add_test(NAME MatrixStackFakeTest.maximum_${maximum} COMMAND MatrixStackFakeTest)
  set_tests_properties(MatrixStackFakeTest.maximum_${maximum} PROPERTIES LABELS fake TIMEOUT 300
    ENVIRONMENT "QVGL_TEST_MAX_DEPTH=${maximum};${QVGL_FAKE_TEST_ENVIRONMENT}")
endforeach()

# The state capsule tests on the headless WGL context, and those of the
# tools and the demo. The older-driver and core-profile variants are the
# Linux suite's. Left out: the light capsule built with no context current,
# as Wine's opengl32 answers glGetError with GL_INVALID_OPERATION then (glvnd
# with no error), which the capsule's bracketed reads rightly report; and,
# on OpenGL 1.2, the texture capsule's case that switches units with
# glActiveTexture, which Wine's wglGetProcAddress does not give a 1.2 context.
foreach(test IN ITEMS StateUtilityGLTest BasicStateCapsuleGLTest
                      ClipPlaneStateCapsuleGLTest MaterialStateCapsuleGLTest TextureStateCapsuleGLTest
                      StateCapsuleGLTest StateSnapshotGLTest StateLeakCheckGLTest)
  qvgl_add_windows_test(${test} SOURCES "${QVGL_TESTS}/state/${test}.cpp" LABELS gl LIBS qvgl_test_support gmock)
endforeach()
qvgl_add_windows_test(LightStateCapsuleGLTest SOURCES "${QVGL_TESTS}/state/LightStateCapsuleGLTest.cpp"
                      LABELS gl LIBS qvgl_test_support gmock
                      SKIP LightStateCapsuleGLTest.BuiltWithoutAContextItHandlesNoLight)
qvgl_add_windows_test(CapsuleLinesTest SOURCES "${QVGL_TESTS}/state/CapsuleLinesTest.cpp" LABELS unit)
# Wine's glu32.dll is the reference for the error texts here.
qvgl_add_windows_test(GLErrorTextsTest SOURCES "${QVGL_TESTS}/state/GLErrorTextsTest.cpp" LABELS unit
                      LIBS qvgl_internal glu32)
qvgl_add_windows_test(JsonWriterTest SOURCES "${QVGL_TESTS}/tools/JsonWriterTest.cpp" LABELS unit)
qvgl_windows_case(BasicStateCapsuleGLTest_noMultitexture BasicStateCapsuleGLTest
  ARGS --gtest_filter=*WithoutMultitexture*
  ENVIRONMENT MESA_GL_VERSION_OVERRIDE=1.2 MESA_EXTENSION_OVERRIDE=-GL_ARB_multitexture)
qvgl_windows_case(BasicStateCapsuleGLTest_gl13 BasicStateCapsuleGLTest
  ARGS --gtest_filter=*RasterPosition* ENVIRONMENT MESA_GL_VERSION_OVERRIDE=1.3)
qvgl_windows_case(TextureStateCapsuleGLTest_noMultitexture TextureStateCapsuleGLTest
  ARGS --gtest_filter=-TextureStateCapsuleGLTest.WithoutTheCapabilityOnlyTheActiveUnitIsReadAsUnitZero
  ENVIRONMENT MESA_GL_VERSION_OVERRIDE=1.2 MESA_EXTENSION_OVERRIDE=-GL_ARB_multitexture)
foreach(program IN ITEMS StateCapsuleGLTest StateLeakCheckGLTest)
  qvgl_windows_case(${program}_coreProfile ${program} ARGS --gtest_filter=*CoreProfile*
    ENVIRONMENT MESA_GL_VERSION_OVERRIDE=3.2)
endforeach()

# qvglinfo.exe and the demo under Wine, by the Linux suite's scripts. Where
# the Linux build of the same tree is at hand (scripts/test makes it, and CI
# runs that first), they also run its qvglinfo and demo and compare: the same
# report where the facts are the same, the same picture within one step a channel.
set(QVGL_LINUX_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "The Linux build the Windows programs are compared with")
if(QVGL_WINE)
  add_test(NAME QvglinfoTest COMMAND Python3::Interpreter "${QVGL_TESTS}/tools/qvglinfo_test.py" $<TARGET_FILE:qvglinfo>)
  set_tests_properties(QvglinfoTest PROPERTIES LABELS gl TIMEOUT 300 ENVIRONMENT
    "QVGL_TEST_CONTEXT=wgl;QVGL_EMULATOR=${QVGL_WINE};QVGL_PROJECT_VERSION=${PROJECT_VERSION};QVGL_REFERENCE=${QVGL_LINUX_BUILD}/tools/qvglinfo")
  add_test(NAME DemoTest COMMAND Python3::Interpreter "${QVGL_TESTS}/examples/demo_test.py" $<TARGET_FILE:qvgl_demo>)
  set_tests_properties(DemoTest PROPERTIES LABELS gl TIMEOUT 300 ENVIRONMENT
    "QVGL_EMULATOR=${QVGL_WINE};QVGL_REFERENCE=${QVGL_LINUX_BUILD}/examples/qvgl_demo")
endif()
