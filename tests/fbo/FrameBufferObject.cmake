# One program, three processes: Mesa's default context (multisample textures),
# GL 3.0 without multisample textures (multisample render buffers and blits),
# and GL 2.1 without multisample frame buffers.
qvgl_add_test(FrameBufferObjectGLTest SOURCES FrameBufferObjectGLTest.cpp LABELS gl)
qvgl_add_test(FrameBufferObjectGLTest_renderbufferMultisample SOURCES FrameBufferObjectGLTest.cpp LABELS gl
  ENVIRONMENT MESA_GL_VERSION_OVERRIDE=3.0 MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_multisample)
qvgl_add_test(FrameBufferObjectGLTest_noMultisample SOURCES FrameBufferObjectGLTest.cpp LABELS gl
  ENVIRONMENT MESA_GL_VERSION_OVERRIDE=2.1
  "MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_multisample -GL_EXT_framebuffer_multisample -GL_EXT_framebuffer_multisample_blit_scaled")

qvgl_add_test(FrameBufferObjectFakeTest SOURCES FrameBufferObjectFakeTest.cpp LABELS fake FAKEGL fakegl)
