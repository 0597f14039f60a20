qvgl_add_test(ShaderFunctionsGLTest SOURCES ShaderFunctionsGLTest.cpp LABELS gl LIBS GTest::gmock)
qvgl_add_test(ShaderFunctionsFakeTest SOURCES ShaderFunctionsFakeTest.cpp LABELS fake FAKEGL fakegl LIBS GTest::gmock)
# The fake driver's CMakeLists keeps the library's objects from being linked twice.
if(COMMAND fakegl_link_objects_once)
  fakegl_link_objects_once(ShaderFunctionsFakeTest)
endif()
