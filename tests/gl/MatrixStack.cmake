# On EGL, and once more on GLX under Xvfb, so the home context is the GLX one.
qvgl_add_test(MatrixStackGLTest SOURCES MatrixStackGLTest.cpp LABELS gl)
qvgl_add_test(MatrixStackGLXTest SOURCES MatrixStackGLTest.cpp LABELS gl XVFB ENVIRONMENT QVGL_TEST_CONTEXT=glx)
qvgl_add_test(MatrixStackFakeTest SOURCES MatrixStackFakeTest.cpp LABELS fake FAKEGL fakegl)
