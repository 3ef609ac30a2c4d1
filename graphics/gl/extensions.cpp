/*
 * Finds out which OpenGL and WGL extensions the driver offers and resolves their entry points by
 * name. LoadExtensions reads the driver's extension list once, then takes each requested name
 * through IsExtensionSupported and LoadExtension, and collects the names that fail in
 * UnsupportedExtensions. LoadExtension looks up the names listed in a constant table, stores the
 * pointers in one map shared by all extensions, and refreshes the exported wgl pointers from that
 * map. A GL context must be current while the list is built and while functions are resolved,
 * because the driver's answers belong to it.
 */
#include "graphics/gl/extensions.h"

#include <SDL_opengl.h>

#include <cstring>
#include <map>
#include <optional>
#include <string_view>

// The names that failed in the last LoadExtensions call with a request, each followed by a blank.
// Empty when all of them loaded.
std::string UnsupportedExtensions;

// These eight pointers are copies of entries in ResolvedFunctions, renewed whenever LoadExtension
// processes a name from the table. The first five belong to WGL_ARB_pbuffer and the other three to
// WGL_ARB_pixel_format. Each stays null until its extension has been resolved, so test before
// calling.
TWglCreatePbufferARB wglCreatePbufferARB = nullptr;
TWglGetPbufferDCARB wglGetPbufferDCARB = nullptr;
TWglReleasePbufferDCARB wglReleasePbufferDCARB = nullptr;
TWglDestroyPbufferARB wglDestroyPbufferARB = nullptr;
TWglQueryPbufferARB wglQueryPbufferARB = nullptr;
TWglGetPixelFormatAttribivARB wglGetPixelFormatAttribivARB = nullptr;
TWglGetPixelFormatAttribfvARB wglGetPixelFormatAttribfvARB = nullptr;
TWglChoosePixelFormatARB wglChoosePixelFormatARB = nullptr;

namespace {
// Each version repeats the entry points of the one before it.
#define ENTRY_POINTS_VERSION_1_2                                                                         \
    "glCopyTexSubImage3D glDrawRangeElements glTexImage3D glTexSubImage3D glBlendColor glBlendEquation " \
    "glColorTable glColorTableParameterfv glColorTableParameteriv glCopyColorTable glGetColorTable "     \
    "glGetColorTableParameterfv glGetColorTableParameteriv glColorSubTable glCopyColorSubTable "         \
    "glConvolutionFilter1D glConvolutionFilter2D glConvolutionParameterf glConvolutionParameterfv "      \
    "glConvolutionParameteri glConvolutionParameteriv glCopyConvolutionFilter1D "                        \
    "glCopyConvolutionFilter2D glGetConvolutionFilter glGetConvolutionParameterfv "                      \
    "glGetConvolutionParameteriv glGetSeparableFilter glSeparableFilter2D glGetHistogram "               \
    "glGetHistogramParameterfv glGetHistogramParameteriv glGetMinmax glGetMinmaxParameterfv "            \
    "glGetMinmaxParameteriv glHistogram glMinmax glResetHistogram glResetMinmax"
// The literals are joined at compile time into one list. The lone " " keeps the last name of the
// earlier version apart from the first one here; without it, "glResetMinmaxglActiveTexture" would
// be looked up as a single function.
#define ENTRY_POINTS_VERSION_1_3                                                                        \
    ENTRY_POINTS_VERSION_1_2                                                                            \
    " "                                                                                                 \
    "glActiveTexture glClientActiveTexture glMultiTexCoord1d glMultiTexCoord1dv glMultiTexCoord1f "     \
    "glMultiTexCoord1fv glMultiTexCoord1i glMultiTexCoord1iv glMultiTexCoord1s glMultiTexCoord1sv "     \
    "glMultiTexCoord2d glMultiTexCoord2dv glMultiTexCoord2f glMultiTexCoord2fv glMultiTexCoord2i "      \
    "glMultiTexCoord2iv glMultiTexCoord2s glMultiTexCoord2sv glMultiTexCoord3d glMultiTexCoord3dv "     \
    "glMultiTexCoord3f glMultiTexCoord3fv glMultiTexCoord3i glMultiTexCoord3iv glMultiTexCoord3s "      \
    "glMultiTexCoord3sv glMultiTexCoord4d glMultiTexCoord4dv glMultiTexCoord4f glMultiTexCoord4fv "     \
    "glMultiTexCoord4i glMultiTexCoord4iv glMultiTexCoord4s glMultiTexCoord4sv glLoadTransposeMatrixf " \
    "glLoadTransposeMatrixd glMultTransposeMatrixf glMultTransposeMatrixd glSampleCoverage "            \
    "glCompressedTexImage1D glCompressedTexImage2D glCompressedTexImage3D glCompressedTexSubImage1D "   \
    "glCompressedTexSubImage2D glCompressedTexSubImage3D glGetCompressedTexImage"
// The older names come first, so they are also resolved first. LoadExtension stops at the first
// missing function, so a gap in version 1.2 keeps the names added here from being looked up.
#define ENTRY_POINTS_VERSION_1_4                                                                           \
    ENTRY_POINTS_VERSION_1_3                                                                               \
    " "                                                                                                    \
    "glBlendFuncSeparate glFogCoordf glFogCoordfv glFogCoordd glFogCoorddv glFogCoordPointer "             \
    "glMultiDrawArrays glMultiDrawElements glPointParameterf glPointParameterfv glPointParameteri "        \
    "glPointParameteriv glSecondaryColor3b glSecondaryColor3bv glSecondaryColor3d glSecondaryColor3dv "    \
    "glSecondaryColor3f glSecondaryColor3fv glSecondaryColor3i glSecondaryColor3iv glSecondaryColor3s "    \
    "glSecondaryColor3sv glSecondaryColor3ub glSecondaryColor3ubv glSecondaryColor3ui "                    \
    "glSecondaryColor3uiv glSecondaryColor3us glSecondaryColor3usv glSecondaryColorPointer glWindowPos2d " \
    "glWindowPos2dv glWindowPos2f glWindowPos2fv glWindowPos2i glWindowPos2iv glWindowPos2s "              \
    "glWindowPos2sv glWindowPos3d glWindowPos3dv glWindowPos3f glWindowPos3fv glWindowPos3i "              \
    "glWindowPos3iv glWindowPos3s glWindowPos3sv"
// The buffer object functions stand at the very end of the longest list and are reached only when
// everything from 1.2 onwards has been found.
#define ENTRY_POINTS_VERSION_1_5                                                                      \
    ENTRY_POINTS_VERSION_1_4                                                                          \
    " "                                                                                               \
    "glGenQueries glDeleteQueries glIsQuery glBeginQuery glEndQuery glGetQueryiv glGetQueryObjectiv " \
    "glGetQueryObjectuiv glBindBuffer glDeleteBuffers glGenBuffers glIsBuffer glBufferData "          \
    "glBufferSubData glGetBufferSubData glMapBuffer glUnmapBuffer glGetBufferParameteriv "            \
    "glGetBufferPointerv"

// One known extension and the functions it brings. An extension that adds only constants or
// behaviour has an empty list: loading it looks up nothing and succeeds, and its function count is
// 0.
struct TExtension {
    // Compared exactly and with regard to case, as in "GL_EXT_Cg_shader".
    const char* Name;
    const char* EntryPoints;  // separated by blanks, in the order they are resolved
};

// Compared in this order.
constexpr TExtension EXTENSIONS[] = {
    {"GL_VERSION_1_2", ENTRY_POINTS_VERSION_1_2},
    {"GL_VERSION_1_3", ENTRY_POINTS_VERSION_1_3},
    {"GL_VERSION_1_4", ENTRY_POINTS_VERSION_1_4},
    {"GL_VERSION_1_5", ENTRY_POINTS_VERSION_1_5},
    {"GL_ARB_depth_texture", ""},
    {"GL_ARB_fragment_program", ""},
    {"GL_ARB_fragment_program_shadow", ""},
    {"GL_ARB_fragment_shader", ""},
    {"GL_ARB_matrix_palette", ""},
    {"GL_ARB_multisample", ""},
    {"GL_ARB_multitexture",
     "glActiveTextureARB glClientActiveTextureARB glMultiTexCoord1dARB glMultiTexCoord1dvARB "
     "glMultiTexCoord1fARB glMultiTexCoord1fvARB glMultiTexCoord1iARB glMultiTexCoord1ivARB "
     "glMultiTexCoord1sARB glMultiTexCoord1svARB glMultiTexCoord2dARB glMultiTexCoord2dvARB "
     "glMultiTexCoord2fARB glMultiTexCoord2fvARB glMultiTexCoord2iARB glMultiTexCoord2ivARB "
     "glMultiTexCoord2sARB glMultiTexCoord2svARB glMultiTexCoord3dARB glMultiTexCoord3dvARB "
     "glMultiTexCoord3fARB glMultiTexCoord3fvARB glMultiTexCoord3iARB glMultiTexCoord3ivARB "
     "glMultiTexCoord3sARB glMultiTexCoord3svARB glMultiTexCoord4dARB glMultiTexCoord4dvARB "
     "glMultiTexCoord4fARB glMultiTexCoord4fvARB glMultiTexCoord4iARB glMultiTexCoord4ivARB "
     "glMultiTexCoord4sARB glMultiTexCoord4svARB"},
    {"GL_ARB_occlusion_query",
     "glGenQueriesARB glDeleteQueriesARB glIsQueryARB glBeginQueryARB glEndQueryARB glGetQueryivARB "
     "glGetQueryObjectivARB glGetQueryObjectuivARB"},
    {"GL_ARB_point_parameters", "glPointParameterfARB glPointParameterfvARB"},
    {"GL_ARB_point_sprite", ""},
    {"GL_ARB_shader_objects",
     "glDeleteObjectARB glGetHandleARB glDetachObjectARB glCreateShaderObjectARB glShaderSourceARB "
     "glCompileShaderARB glCreateProgramObjectARB glAttachObjectARB glLinkProgramARB "
     "glUseProgramObjectARB glValidateProgramARB glUniform1fARB glUniform2fARB glUniform3fARB "
     "glUniform4fARB glUniform1iARB glUniform2iARB glUniform3iARB glUniform4iARB glUniform1fvARB "
     "glUniform2fvARB glUniform3fvARB glUniform4fvARB glUniform1ivARB glUniform2ivARB glUniform3ivARB "
     "glUniform4ivARB glUniformMatrix2fvARB glUniformMatrix3fvARB glUniformMatrix4fvARB "
     "glGetObjectParameterfvARB glGetObjectParameterivARB glGetInfoLogARB glGetAttachedObjectsARB "
     "glGetUniformLocationARB glGetActiveUniformARB glGetUniformfvARB glGetUniformivARB "
     "glGetShaderSourceARB"},
    {"GL_ARB_shadow", ""},
    {"GL_ARB_shadow_ambient", ""},
    {"GL_ARB_texture_border_clamp", ""},
    {"GL_ARB_texture_compression",
     "glCompressedTexImage3DARB glCompressedTexImage2DARB glCompressedTexImage1DARB "
     "glCompressedTexSubImage3DARB glCompressedTexSubImage2DARB glCompressedTexSubImage1DARB "
     "glGetCompressedTexImageARB"},
    {"GL_ARB_texture_cube_map", ""},
    {"GL_ARB_texture_env_add", ""},
    {"GL_ARB_texture_env_combine", ""},
    {"GL_ARB_texture_env_dot3", ""},
    {"GL_ARB_texture_mirrored_repeat", ""},
    {"GL_ARB_texture_non_power_of_two", ""},
    {"GL_ARB_texture_rectangle", ""},
    {"GL_ARB_transpose_matrix",
     "glLoadTransposeMatrixfARB glLoadTransposeMatrixdARB glMultTransposeMatrixfARB "
     "glMultTransposeMatrixdARB"},
    {"GL_ARB_vertex_buffer_object",
     "glBindBufferARB glDeleteBuffersARB glGenBuffersARB glIsBufferARB glBufferDataARB glBufferSubDataARB "
     "glGetBufferSubDataARB glMapBufferARB glUnmapBufferARB glGetBufferParameterivARB "
     "glGetBufferPointervARB"},
    {"GL_ARB_vertex_program",
     "glVertexAttrib1dARB glVertexAttrib1dvARB glVertexAttrib1fARB glVertexAttrib1fvARB "
     "glVertexAttrib1sARB glVertexAttrib1svARB glVertexAttrib2dARB glVertexAttrib2dvARB "
     "glVertexAttrib2fARB glVertexAttrib2fvARB glVertexAttrib2sARB glVertexAttrib2svARB "
     "glVertexAttrib3dARB glVertexAttrib3dvARB glVertexAttrib3fARB glVertexAttrib3fvARB "
     "glVertexAttrib3sARB glVertexAttrib3svARB glVertexAttrib4NbvARB glVertexAttrib4NivARB "
     "glVertexAttrib4NsvARB glVertexAttrib4NubARB glVertexAttrib4NubvARB glVertexAttrib4NuivARB "
     "glVertexAttrib4NusvARB glVertexAttrib4bvARB glVertexAttrib4dARB glVertexAttrib4dvARB "
     "glVertexAttrib4fARB glVertexAttrib4fvARB glVertexAttrib4ivARB glVertexAttrib4sARB "
     "glVertexAttrib4svARB glVertexAttrib4ubvARB glVertexAttrib4uivARB glVertexAttrib4usvARB "
     "glVertexAttribPointerARB glEnableVertexAttribArrayARB glDisableVertexAttribArrayARB "
     "glProgramStringARB glBindProgramARB glDeleteProgramsARB glGenProgramsARB glProgramEnvParameter4dARB "
     "glProgramEnvParameter4dvARB glProgramEnvParameter4fARB glProgramEnvParameter4fvARB "
     "glProgramLocalParameter4dARB glProgramLocalParameter4dvARB glProgramLocalParameter4fARB "
     "glProgramLocalParameter4fvARB glGetProgramEnvParameterdvARB glGetProgramEnvParameterfvARB "
     "glGetProgramLocalParameterdvARB glGetProgramLocalParameterfvARB glGetProgramivARB "
     "glGetProgramStringARB glGetVertexAttribdvARB glGetVertexAttribfvARB glGetVertexAttribivARB "
     "glGetVertexAttribPointervARB glIsProgramARB"},
    {"GL_ARB_vertex_shader", "glBindAttribLocationARB glGetActiveAttribARB glGetAttribLocationARB"},
    {"GL_ARB_window_pos",
     "glWindowPos2dARB glWindowPos2dvARB glWindowPos2fARB glWindowPos2fvARB glWindowPos2iARB "
     "glWindowPos2ivARB glWindowPos2sARB glWindowPos2svARB glWindowPos3dARB glWindowPos3dvARB "
     "glWindowPos3fARB glWindowPos3fvARB glWindowPos3iARB glWindowPos3ivARB glWindowPos3sARB "
     "glWindowPos3svARB"},
    {"GL_ATI_draw_buffers", "glDrawBuffersATI"},
    {"GL_ATI_texture_float", ""},
    {"GL_EXT_abgr", ""},
    {"GL_EXT_bgra", ""},
    {"GL_EXT_blend_color", "glBlendColorEXT"},
    {"GL_EXT_blend_equation_separate", "glBlendEquationSeparateEXT"},
    {"GL_EXT_blend_func_separate", "glBlendFuncSeparateEXT"},
    {"GL_EXT_blend_minmax", "glBlendEquationEXT"},
    {"GL_EXT_blend_subtract", ""},
    {"GL_EXT_Cg_shader", ""},
    {"GL_EXT_compiled_vertex_array", "glLockArraysEXT glUnlockArraysEXT"},
    {"GL_EXT_depth_bounds_test", "glDepthBoundsEXT"},
    {"GL_EXT_draw_range_elements", ""},
    {"GL_EXT_fog_coord", "glFogCoordfEXT glFogCoordfvEXT glFogCoorddEXT glFogCoorddvEXT glFogCoordPointerEXT"},
    {"GL_EXT_framebuffer_object",
     "glIsRenderbufferEXT glBindRenderbufferEXT glDeleteRenderbuffersEXT glGenRenderbuffersEXT "
     "glRenderbufferStorageEXT glGetRenderbufferParameterivEXT glIsFramebufferEXT glBindFramebufferEXT "
     "glDeleteFramebuffersEXT glGenFramebuffersEXT glCheckFramebufferStatusEXT glFramebufferTexture1DEXT "
     "glFramebufferTexture2DEXT glFramebufferTexture3DEXT glFramebufferRenderbufferEXT "
     "glGetFramebufferAttachmentParameterivEXT glGenerateMipmapEXT"},
    {"GL_EXT_multi_draw_arrays", "glMultiDrawArraysEXT glMultiDrawElementsEXT"},
    {"GL_EXT_packed_pixels", ""},
    {"GL_EXT_paletted_texture",
     "glColorTableEXT glColorSubTableEXT glGetColorTableEXT glGetColorTableParameterivEXT "
     "glGetColorTableParameterfvEXT"},
    {"GL_EXT_pixel_buffer_object", ""},
    {"GL_EXT_point_parameters", "glPointParameterfEXT glPointParameterfvEXT"},
    {"GL_EXT_rescale_normal", ""},
    {"GL_EXT_secondary_color",
     "glSecondaryColor3bEXT glSecondaryColor3bvEXT glSecondaryColor3dEXT glSecondaryColor3dvEXT "
     "glSecondaryColor3fEXT glSecondaryColor3fvEXT glSecondaryColor3iEXT glSecondaryColor3ivEXT "
     "glSecondaryColor3sEXT glSecondaryColor3svEXT glSecondaryColor3ubEXT glSecondaryColor3ubvEXT "
     "glSecondaryColor3uiEXT glSecondaryColor3uivEXT glSecondaryColor3usEXT glSecondaryColor3usvEXT "
     "glSecondaryColorPointerEXT"},
    {"GL_EXT_separate_specular_color", ""},
    {"GL_EXT_shadow_funcs", ""},
    {"GL_EXT_shared_texture_palette", ""},
    {"GL_EXT_stencil_two_side", "glActiveStencilFaceEXT"},
    {"GL_EXT_stencil_wrap", ""},
    {"GL_EXT_texture_compression_s3tc", ""},
    {"GL_EXT_texture_env_add", ""},
    {"GL_EXT_texture_env_combine", ""},
    {"GL_EXT_texture_env_dot3", ""},
    {"GL_EXT_texture_filter_anisotropic", ""},
    {"GL_EXT_texture_lod_bias", ""},
    {"GL_EXT_texture_object",
     "glAreTexturesResidentEXT glBindTextureEXT glDeleteTexturesEXT glGenTexturesEXT glIsTextureEXT "
     "glPrioritizeTexturesEXT"},
    {"GL_EXT_texture3D", "glTexImage3DEXT"},
    {"GL_EXT_vertex_array",
     "glArrayElementEXT glColorPointerEXT glDrawArraysEXT glEdgeFlagPointerEXT glGetPointervEXT "
     "glIndexPointerEXT glNormalPointerEXT glTexCoordPointerEXT glVertexPointerEXT"},
    {"GL_EXT_vertex_weighting", "glVertexWeightfEXT glVertexWeightfvEXT glVertexWeightPointerEXT"},
    {"GL_HP_occlusion_test", ""},
    {"GL_NV_blend_square", ""},
    {"GL_NV_copy_depth_to_color", ""},
    {"GL_NV_depth_clamp", ""},
    {"GL_NV_element_array",
     "glElementPointerNV glDrawElementArrayNV glDrawRangeElementArrayNV glMultiDrawElementArrayNV "
     "glMultiDrawRangeElementArrayNV"},
    {"GL_NV_fence",
     "glDeleteFencesNV glGenFencesNV glIsFenceNV glTestFenceNV glGetFenceivNV glFinishFenceNV "
     "glSetFenceNV"},
    {"GL_NV_float_buffer", ""},
    {"GL_NV_fog_distance", ""},
    {"GL_NV_fragment_program",
     "glProgramNamedParameter4fNV glProgramNamedParameter4dNV glProgramNamedParameter4fvNV "
     "glProgramNamedParameter4dvNV glGetProgramNamedParameterfvNV glGetProgramNamedParameterdvNV"},
    {"GL_NV_fragment_program2", ""},
    {"GL_NV_half_float",
     "glVertex2hNV glVertex2hvNV glVertex3hNV glVertex3hvNV glVertex4hNV glVertex4hvNV glNormal3hNV "
     "glNormal3hvNV glColor3hNV glColor3hvNV glColor4hNV glColor4hvNV glTexCoord1hNV glTexCoord1hvNV "
     "glTexCoord2hNV glTexCoord2hvNV glTexCoord3hNV glTexCoord3hvNV glTexCoord4hNV glTexCoord4hvNV "
     "glMultiTexCoord1hNV glMultiTexCoord1hvNV glMultiTexCoord2hNV glMultiTexCoord2hvNV "
     "glMultiTexCoord3hNV glMultiTexCoord3hvNV glMultiTexCoord4hNV glMultiTexCoord4hvNV glFogCoordhNV "
     "glFogCoordhvNV glSecondaryColor3hNV glSecondaryColor3hvNV glVertexWeighthNV glVertexWeighthvNV "
     "glVertexAttrib1hNV glVertexAttrib1hvNV glVertexAttrib2hNV glVertexAttrib2hvNV glVertexAttrib3hNV "
     "glVertexAttrib3hvNV glVertexAttrib4hNV glVertexAttrib4hvNV glVertexAttribs1hvNV "
     "glVertexAttribs2hvNV"},
    {"GL_NV_light_max_exponent", ""},
    {"GL_NV_multisample_filter_hint", ""},
    {"GL_NV_occlusion_query",
     "glGenOcclusionQueriesNV glDeleteOcclusionQueriesNV glIsOcclusionQueryNV glBeginOcclusionQueryNV "
     "glEndOcclusionQueryNV glGetOcclusionQueryivNV glGetOcclusionQueryuivNV"},
    {"GL_NV_packed_depth_stencil", ""},
    {"GL_NV_pixel_buffer_object", ""},
    {"GL_NV_pixel_data_range", "glPixelDataRangeNV glFlushPixelDataRangeNV"},
    {"GL_NV_point_sprite", "glPointParameteriNV glPointParameterivNV"},
    {"GL_NV_primitive_restart", "glPrimitiveRestartNV glPrimitiveRestartIndexNV"},
    {"GL_NV_register_combiners",
     "glCombinerParameterfvNV glCombinerParameterfNV glCombinerParameterivNV glCombinerParameteriNV "
     "glCombinerInputNV glCombinerOutputNV glFinalCombinerInputNV glGetCombinerInputParameterfvNV "
     "glGetCombinerInputParameterivNV glGetCombinerOutputParameterfvNV glGetCombinerOutputParameterivNV "
     "glGetFinalCombinerInputParameterfvNV glGetFinalCombinerInputParameterivNV"},
    {"GL_NV_register_combiners2", "glCombinerStageParameterfvNV glGetCombinerStageParameterfvNV"},
    {"GL_NV_stencil_two_side", "glActiveStencilFaceNV"},
    {"GL_NV_texgen_reflection", ""},
    {"GL_NV_texture_compression_vtc", ""},
    {"GL_NV_texture_env_combine4", ""},
    {"GL_NV_texture_expand_normal", ""},
    {"GL_NV_texture_rectangle", ""},
    {"GL_NV_texture_shader", ""},
    {"GL_NV_texture_shader2", ""},
    {"GL_NV_texture_shader3", ""},
    {"GL_NV_vertex_array_range", "glFlushVertexArrayRangeNV glVertexArrayRangeNV wglAllocateMemoryNV wglFreeMemoryNV"},
    {"GL_NV_vertex_array_range2", ""},
    {"GL_NV_vertex_program",
     "glAreProgramsResidentNV glBindProgramNV glDeleteProgramsNV glExecuteProgramNV glGenProgramsNV "
     "glGetProgramParameterdvNV glGetProgramParameterfvNV glGetProgramivNV glGetProgramStringNV "
     "glGetTrackMatrixivNV glGetVertexAttribdvNV glGetVertexAttribfvNV glGetVertexAttribivNV "
     "glGetVertexAttribPointervNV glIsProgramNV glLoadProgramNV glProgramParameter4dNV "
     "glProgramParameter4dvNV glProgramParameter4fNV glProgramParameter4fvNV glProgramParameters4dvNV "
     "glProgramParameters4fvNV glRequestResidentProgramsNV glTrackMatrixNV glVertexAttribPointerNV "
     "glVertexAttrib1dNV glVertexAttrib1dvNV glVertexAttrib1fNV glVertexAttrib1fvNV glVertexAttrib1sNV "
     "glVertexAttrib1svNV glVertexAttrib2dNV glVertexAttrib2dvNV glVertexAttrib2fNV glVertexAttrib2fvNV "
     "glVertexAttrib2sNV glVertexAttrib2svNV glVertexAttrib3dNV glVertexAttrib3dvNV glVertexAttrib3fNV "
     "glVertexAttrib3fvNV glVertexAttrib3sNV glVertexAttrib3svNV glVertexAttrib4dNV glVertexAttrib4dvNV "
     "glVertexAttrib4fNV glVertexAttrib4fvNV glVertexAttrib4sNV glVertexAttrib4svNV glVertexAttrib4ubNV "
     "glVertexAttrib4ubvNV glVertexAttribs1dvNV glVertexAttribs1fvNV glVertexAttribs1svNV "
     "glVertexAttribs2dvNV glVertexAttribs2fvNV glVertexAttribs2svNV glVertexAttribs3dvNV "
     "glVertexAttribs3fvNV glVertexAttribs3svNV glVertexAttribs4dvNV glVertexAttribs4fvNV "
     "glVertexAttribs4svNV glVertexAttribs4ubvNV"},
    {"GL_NV_vertex_program1_1", ""},
    {"GL_NV_vertex_program2", ""},
    {"GL_NV_vertex_program2_option", ""},
    {"GL_NV_vertex_program3", ""},
    {"GL_SGIS_generate_mipmap", ""},
    {"GL_SGIS_texture_lod", ""},
    {"GL_SGIX_depth_texture", ""},
    {"GL_SGIX_shadow", ""},
    {"GL_WIN_swap_hint", "glAddSwapHintRectWIN"},
    {"WGL_ARB_buffer_region",
     "wglCreateBufferRegionARB wglDeleteBufferRegionARB wglSaveBufferRegionARB wglRestoreBufferRegionARB"},
    {"WGL_ARB_extensions_string", "wglGetExtensionsStringARB"},
    {"WGL_ARB_pbuffer",
     "wglCreatePbufferARB wglGetPbufferDCARB wglReleasePbufferDCARB wglDestroyPbufferARB "
     "wglQueryPbufferARB"},
    {"WGL_ARB_pixel_format", "wglGetPixelFormatAttribivARB wglGetPixelFormatAttribfvARB wglChoosePixelFormatARB"},
    {"WGL_ARB_render_texture", "wglBindTexImageARB wglReleaseTexImageARB wglSetPbufferAttribARB"},
    {"WGL_ATI_pixel_format_float", ""},
    {"WGL_EXT_extensions_string", "wglGetExtensionsStringEXT"},
    {"WGL_EXT_swap_control", "wglSwapIntervalEXT wglGetSwapIntervalEXT"},
    {"WGL_NV_float_buffer", ""},
    {"WGL_NV_render_depth_texture", ""},
    {"WGL_NV_render_texture_rectangle", ""},
};

// The characters that end a name, for requests as well as for the lists in the table. Requests may
// therefore be spread over several lines.
constexpr const char* SEPARATORS = " \t\n";

// The driver's GL and WGL extension names in one text. Being optional, it tells "not asked yet"
// from "asked, but the list is empty"; LoadExtensions builds it only in the first case.
std::optional<std::string> SystemExtensions;
// Every entry point looked up so far, by name, with a null value where the driver had none. The
// transparent comparison std::less<> allows a search by string_view without building a string for
// it.
std::map<std::string, void*, std::less<>> ResolvedFunctions;

// The versions a driver of version Name needs at least, by the version string's start.
struct TVersionRow {
    // The name as it appears in a request; it is matched exactly.
    const char* Name;
    // Starts of version strings that are too old. Rows with fewer than five entries are filled up
    // with null pointers, which the reader has to skip.
    const char* OlderVersions[5];
};
constexpr TVersionRow VERSION_ROWS[] = {
    {"GL_VERSION_1_2", {"1.0", "1.1"}},
    {"GL_VERSION_1_3", {"1.0", "1.1", "1.2"}},
    {"GL_VERSION_1_4", {"1.0", "1.1", "1.2", "1.3"}},
    {"GL_VERSION_1_5", {"1.0", "1.1", "1.2", "1.3", "1.4"}},
};

// glGetString answers null on an error, for instance without a current context. Turning that into
// an empty text lets callers append or compare the result without a test of their own.
const char* GLText(unsigned Name) {
    const auto* Text = reinterpret_cast<const char*>(glGetString(Name));
    return Text != nullptr ? Text : "";
}

// Asks the driver for both lists and joins them, so that one search covers GL and WGL names alike.
// It needs a current context and replaces whatever list was there before.
void BuildSystemExtensions() {
    std::string Text = GLText(GL_EXTENSIONS);
    // Every name must be followed by a blank, the last one of each list included, because
    // IsExtensionSupported searches for the name together with that blank. The blank also keeps
    // the two lists from running into each other.
    Text += ' ';
    // The WGL names are not part of GL_EXTENSIONS and come from a function that is itself an
    // extension. It is fetched directly here because the table can't be used before the list
    // exists. Where the driver lacks it, the WGL names are simply left out.
    const auto GetExtensionsString =
        reinterpret_cast<TWglGetExtensionsStringARB>(wglGetProcAddress("wglGetExtensionsStringARB"));
    if (GetExtensionsString != nullptr) Text += GetExtensionsString(wglGetCurrentDC());
    Text += ' ';
    // Stored only when complete, so the optional never holds a half-built list.
    SystemExtensions = std::move(Text);
}

// A plain search from the top of the table. The pointer refers to constant data and stays valid
// for the whole run; null means the name isn't in the table.
const TExtension* FindExtension(const char* Name) {
    for (const TExtension& Extension : EXTENSIONS)
        if (std::strcmp(Extension.Name, Name) == 0) return &Extension;
    return nullptr;
}

// Calls Visit with each name of Text, split at blanks, tabs and line feeds, until it answers false.
template <typename F>
void ForEachName(std::string_view Text, F Visit) {
    // Skips leading separators, so a text that is empty or holds nothing but separators causes no
    // call at all.
    std::size_t Start = Text.find_first_not_of(SEPARATORS);
    while (Start != std::string_view::npos) {
        const std::size_t End = Text.find_first_of(SEPARATORS, Start);
        // With End at npos the count is far too large, and substr cuts it to the rest of the text.
        // A string is made because visitors need a terminated name for c_str(). For " a\tb" the
        // names are "a" from position 1 and "b" from position 3.
        const std::string Name(Text.substr(Start, End - Start));
        if (!Visit(Name)) return;
        // The name reached the end of the text, so nothing can follow it.
        if (End == std::string_view::npos) return;
        Start = Text.find_first_not_of(SEPARATORS, End);
    }
}

// Gives a typed function pointer its value from the untyped map entry. A name that was never
// looked up or not found sets Variable to null.
template <typename F>
void Take(F& Variable, const char* Name) {
    Variable = reinterpret_cast<F>(GetExtensionFunction(Name));
}

// Copies from the map and doesn't ask the driver, so running it after each extension is cheap.
// Pointers whose extension was not involved get the same value again.
void TakeEngineEntryPoints() {
    Take(wglCreatePbufferARB, "wglCreatePbufferARB");
    Take(wglGetPbufferDCARB, "wglGetPbufferDCARB");
    Take(wglReleasePbufferDCARB, "wglReleasePbufferDCARB");
    Take(wglDestroyPbufferARB, "wglDestroyPbufferARB");
    Take(wglQueryPbufferARB, "wglQueryPbufferARB");
    Take(wglGetPixelFormatAttribivARB, "wglGetPixelFormatAttribivARB");
    Take(wglGetPixelFormatAttribfvARB, "wglGetPixelFormatAttribfvARB");
    Take(wglChoosePixelFormatARB, "wglChoosePixelFormatARB");
}
}  // namespace

// The pointer belongs to SystemExtensions and is valid until ReleaseExtensions drops the list.
// Null means that no list has been built yet.
const char* GetSystemExtensions() { return SystemExtensions ? SystemExtensions->c_str() : nullptr; }

// Returns 1 only if every requested name is both supported and completely loaded. For "GL_EXT_abgr
// GL_X", with the first offered by the driver and the second not, it returns 0 and leaves "GL_X "
// in UnsupportedExtensions.
int LoadExtensions(const char* Request) {
    // Must come before the names are examined, since IsExtensionSupported answers 0 for ordinary
    // names while there is no list.
    if (!SystemExtensions) BuildSystemExtensions();
    // A null request only makes sure that the list exists. It returns before the clearing below,
    // so the failures of an earlier call stay readable.
    if (Request == nullptr) return 1;
    UnsupportedExtensions.clear();
    bool Failed = false;
    ForEachName(Request, [&](const std::string& Name) {
        // The support test runs first, so the entry points of an extension the driver doesn't
        // announce are never looked up. An extension it does announce still fails here if the
        // table doesn't know it or a function is missing.
        if (IsExtensionSupported(Name.c_str()) == 0 || LoadExtension(Name.c_str()) == 0) {
            // Failures are added in the order of the request, and a name requested twice that
            // fails is listed twice.
            UnsupportedExtensions += Name + ' ';
            Failed = true;
        }
        // Goes on after a failure, so the caller learns about all the missing names at once and
        // the remaining extensions still get loaded.
        return true;
    });
    return Failed ? 0 : 1;
}

// Answers version names from the driver's version string and all other names from the extension
// list. It only reports and resolves nothing; that is left to LoadExtension.
int IsExtensionSupported(const char* Name) {
    if (Name == nullptr) return 0;
    // The core versions are not announced as extensions, so they are settled here, before the list
    // is consulted. This part works without the list but needs a current context.
    for (const TVersionRow& Row : VERSION_ROWS) {
        if (std::strcmp(Row.Name, Name) != 0) continue;
        const char* Version = GLText(GL_VERSION);
        // Compares only as many characters as the older version has, so release numbers and vendor
        // text behind it don't matter. For GL_VERSION_1_4 a driver reporting "1.3.1" matches "1.3"
        // and gives 0, while "2.1" matches no entry and gives 1.
        for (const char* Older : Row.OlderVersions)
            if (Older != nullptr && std::strncmp(Version, Older, std::strlen(Older)) == 0) return 0;
        return 1;
    }
    // Without a list the answer is "not supported", not an error. Call LoadExtensions first, if
    // need be with a null request.
    if (!SystemExtensions) return 0;
    // The blank behind the name ends the match there. Without it, a driver offering only
    // GL_NV_texture_shader2 would also be taken to offer GL_NV_texture_shader.
    return SystemExtensions->find(std::string(Name) + ' ') != std::string::npos ? 1 : 0;
}

// Resolves an extension's functions in table order. It doesn't ask whether the driver announces
// the extension, so LoadExtensions checks that beforehand. Returns 0 for a null or unknown name
// and for an incomplete set of functions.
int LoadExtension(const char* Name) {
    if (Name == nullptr) return 0;
    const TExtension* Extension = FindExtension(Name);
    if (Extension == nullptr) return 0;
    // Stays true when the entry point list is empty, so an extension without functions counts as
    // loaded.
    bool Complete = true;
    ForEachName(Extension->EntryPoints, [&](const std::string& EntryPoint) {
        void* Function = wglGetProcAddress(EntryPoint.c_str());
        // Stored before the result is judged, so a failed lookup replaces an older pointer of that
        // name with null. Loading an extension again therefore renews its entries.
        ResolvedFunctions[EntryPoint] = Function;
        Complete = Function != nullptr;
        // The first missing function ends the walk. Those before it stay in the map and can be
        // fetched; the map entries for those after it are left as they were.
        return Complete;
    });
    // Runs after an incomplete load too, so the exported pointers always match the map. If the
    // fourth function of WGL_ARB_pbuffer is missing, the first three pointers are set and
    // wglDestroyPbufferARB is null.
    TakeEngineEntryPoints();
    return Complete ? 1 : 0;
}

// Forgets what the driver reported, so the next LoadExtensions asks again, for example for a new
// context. The resolved functions and the exported wgl pointers are kept, and an extension has to
// be loaded again to renew them. Texts obtained from GetSystemExtensions must not be used
// afterwards.
void ReleaseExtensions() {
    UnsupportedExtensions.clear();
    // Clearing alone normally keeps the buffer; this asks the string to give it back.
    UnsupportedExtensions.shrink_to_fit();
    SystemExtensions.reset();
}

// Name must point to a text, as a string_view can't be made from null. Null is the answer both for
// a function never looked up and for one the driver lacks, so the two can't be told apart. The
// caller casts the result to the proper function type, as Take does.
void* GetExtensionFunction(const char* Name) {
    const auto Found = ResolvedFunctions.find(std::string_view(Name));
    return Found != ResolvedFunctions.end() ? Found->second : nullptr;
}

// Counts the names in the table, whether or not they have been resolved: WGL_ARB_pbuffer gives 5
// and GL_ARB_shadow 0. An unknown extension gives -1, so that it differs from one without
// functions. No context is needed.
int GetExtensionFunctionCount(const char* Name) {
    const TExtension* Extension = FindExtension(Name);
    if (Extension == nullptr) return -1;
    int Count = 0;
    // The comma expression counts the name and then answers true, so the walk covers the entire
    // list.
    ForEachName(Extension->EntryPoints, [&](const std::string&) { return ++Count, true; });
    return Count;
}
