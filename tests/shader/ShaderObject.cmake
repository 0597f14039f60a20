qvgl_add_test(ShaderObjectGLTest SOURCES ShaderObjectGLTest.cpp LABELS gl LIBS GTest::gmock)
qvgl_add_test(ShaderObjectFakeTest SOURCES ShaderObjectFakeTest.cpp LABELS fake FAKEGL fakegl LIBS GTest::gmock)
# The fake driver's CMakeLists keeps the library's objects from being linked twice.
if(COMMAND fakegl_link_objects_once)
  fakegl_link_objects_once(ShaderObjectFakeTest)
endif()
