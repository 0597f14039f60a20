qvgl_add_test(ShaderObjectGLTest SOURCES ShaderObjectGLTest.cpp LABELS gl LIBS GTest::gmock)
qvgl_add_test(ShaderObjectFakeTest SOURCES ShaderObjectFakeTest.cpp LABELS fake FAKEGL fakegl LIBS GTest::gmock)
