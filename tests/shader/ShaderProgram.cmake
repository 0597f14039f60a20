qvgl_add_test(ShaderProgramGLTest SOURCES ShaderProgramGLTest.cpp LABELS gl LIBS GTest::gmock)
qvgl_add_test(ShaderProgramFakeTest SOURCES ShaderProgramFakeTest.cpp LABELS fake FAKEGL fakegl LIBS GTest::gmock)
# The fake driver's CMakeLists keeps the library's objects from being linked twice.
if(COMMAND fakegl_link_objects_once)
  fakegl_link_objects_once(ShaderProgramFakeTest)
endif()
