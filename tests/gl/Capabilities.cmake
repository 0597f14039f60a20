qvgl_add_test(CapabilitiesTest SOURCES CapabilitiesTest.cpp LABELS unit)

# One process per Mesa configuration, since the answers are fixed at the first
# call: qvgl_capability_case(<case of CapabilitiesGLTest.cpp> [VAR=value ...]).
qvgl_add_test(CapabilitiesGLTest SOURCES CapabilitiesGLTest.cpp LABELS gl ENVIRONMENT QVGL_CAPS_CASE=llvmpipe)
function(qvgl_capability_case case)
  add_test(NAME CapabilitiesGLTest.${case} COMMAND CapabilitiesGLTest)
  set_tests_properties(CapabilitiesGLTest.${case} PROPERTIES LABELS gl TIMEOUT 300
    ENVIRONMENT "QVGL_CAPS_CASE=${case};${ARGN}")
endfunction()
# A name found inside a longer one counts, so those go too (..._blit_scaled, ..._array).
qvgl_capability_case(gl30_without_multisample_strings MESA_GL_VERSION_OVERRIDE=3.0
  "MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_multisample -GL_EXT_framebuffer_multisample -GL_EXT_framebuffer_multisample_blit_scaled")
# Mesa cannot drop ARB_multitexture alone: it drops every always-on legacy
# name with it, EXT_framebuffer_object among them.
qvgl_capability_case(gl13_without_legacy_strings MESA_GL_VERSION_OVERRIDE=1.3
  "MESA_EXTENSION_OVERRIDE=-GL_ARB_multitexture -GL_ARB_texture_cube_map -GL_ARB_texture_cube_map_array")
qvgl_capability_case(gl20_without_shader_strings MESA_GL_VERSION_OVERRIDE=2.0
  "MESA_EXTENSION_OVERRIDE=-GL_ARB_shader_objects -GL_ARB_vertex_shader -GL_ARB_fragment_shader -GL_ARB_texture_non_power_of_two -GL_ARB_vertex_program")
qvgl_capability_case(gl15_two_shader_strings MESA_GL_VERSION_OVERRIDE=1.5 MESA_EXTENSION_OVERRIDE=-GL_ARB_fragment_shader)
# Mesa appends an unknown name to the string (and says so on standard error).
qvgl_capability_case(conduit_enabled MESA_EXTENSION_OVERRIDE=+GL_FS_conduit TOLVEN_ENABLE_CONDUIT=)
qvgl_capability_case(conduit_disabled MESA_EXTENSION_OVERRIDE=+GL_FS_conduit)
# force_gl_vendor is Mesa's driconf option, read from the environment too.
qvgl_capability_case(vmware_mixed_case force_gl_vendor=vMwArE)
qvgl_capability_case(vmware_trailing_text "force_gl_vendor=VMware, Inc.")
qvgl_capability_case(no_context)

qvgl_add_test(CapabilitiesFakeTest SOURCES CapabilitiesFakeTest.cpp LABELS fake FAKEGL fakegl)
