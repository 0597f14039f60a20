qvgl_add_test(ShaderFunctionsGLTest SOURCES ShaderFunctionsGLTest.cpp LABELS gl LIBS GTest::gmock)
qvgl_add_test(ShaderFunctionsFakeTest SOURCES ShaderFunctionsFakeTest.cpp LABELS fake FAKEGL fakegl LIBS GTest::gmock)
