qvgl_add_test(ShaderProgramGLTest SOURCES ShaderProgramGLTest.cpp LABELS gl LIBS GTest::gmock)
qvgl_add_test(ShaderProgramFakeTest SOURCES ShaderProgramFakeTest.cpp LABELS fake FAKEGL fakegl LIBS GTest::gmock)
