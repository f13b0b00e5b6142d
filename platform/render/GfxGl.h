// The GL ES 3.0 calls the renderer uses, loaded at run time through SDL, and the shader helpers
// built on them. Private to platform/*.cpp: this header brings in GL's own, which game code
// never sees.
//
//   gl                  - the function table (gl.Clear(...), gl.DrawElements(...))
//   LoadGlFunctions     - fills it for the current context; names any call the driver lacks
//   BuildProgram        - compiles and links a vertex and a fragment shader
//   MakeVertexArray     - a new vertex array with its vertex buffer (and index buffer), left bound
//   SetFloatAttributes  - lays out an interleaved vertex of floats for the bound vertex array
#pragma once

#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <cstddef>
#include <initializer_list>
#include <string>

#include "platform/core/Status.h"

namespace gh {

// One line a call: X(name, type), loaded from "gl" + name.
#define GH_GL_FUNCTIONS(X)                                                                                   \
    X(ActiveTexture, PFNGLACTIVETEXTUREPROC)                                                                 \
    X(AttachShader, PFNGLATTACHSHADERPROC)                                                                   \
    X(BeginTransformFeedback, PFNGLBEGINTRANSFORMFEEDBACKPROC)                                               \
    X(BindBuffer, PFNGLBINDBUFFERPROC)                                                                       \
    X(BindBufferBase, PFNGLBINDBUFFERBASEPROC)                                                               \
    X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                             \
    X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                                                           \
    X(BindTexture, PFNGLBINDTEXTUREPROC)                                                                     \
    X(BindVertexArray, PFNGLBINDVERTEXARRAYPROC)                                                             \
    X(BlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                                                             \
    X(BlendEquation, PFNGLBLENDEQUATIONPROC)                                                                 \
    X(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)                                                         \
    X(BufferData, PFNGLBUFFERDATAPROC)                                                                       \
    X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                               \
    X(Clear, PFNGLCLEARPROC)                                                                                 \
    X(ClearColor, PFNGLCLEARCOLORPROC)                                                                       \
    X(ClientWaitSync, PFNGLCLIENTWAITSYNCPROC)                                                               \
    X(CompileShader, PFNGLCOMPILESHADERPROC)                                                                 \
    X(CreateProgram, PFNGLCREATEPROGRAMPROC)                                                                 \
    X(CreateShader, PFNGLCREATESHADERPROC)                                                                   \
    X(CullFace, PFNGLCULLFACEPROC)                                                                           \
    X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                                 \
    X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                                       \
    X(DeleteProgram, PFNGLDELETEPROGRAMPROC)                                                                 \
    X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                                                     \
    X(DeleteShader, PFNGLDELETESHADERPROC)                                                                   \
    X(DeleteSync, PFNGLDELETESYNCPROC)                                                                       \
    X(DeleteTextures, PFNGLDELETETEXTURESPROC)                                                               \
    X(DeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                                                       \
    X(DepthFunc, PFNGLDEPTHFUNCPROC)                                                                         \
    X(DepthMask, PFNGLDEPTHMASKPROC)                                                                         \
    X(Disable, PFNGLDISABLEPROC)                                                                             \
    X(DrawArrays, PFNGLDRAWARRAYSPROC)                                                                       \
    X(DrawElements, PFNGLDRAWELEMENTSPROC)                                                                   \
    X(Enable, PFNGLENABLEPROC)                                                                               \
    X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                             \
    X(EndTransformFeedback, PFNGLENDTRANSFORMFEEDBACKPROC)                                                   \
    X(FenceSync, PFNGLFENCESYNCPROC)                                                                         \
    X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                                             \
    X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                                   \
    X(FrontFace, PFNGLFRONTFACEPROC)                                                                         \
    X(GenBuffers, PFNGLGENBUFFERSPROC)                                                                       \
    X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                             \
    X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                                                           \
    X(GenTextures, PFNGLGENTEXTURESPROC)                                                                     \
    X(GenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                                                             \
    X(GetActiveUniform, PFNGLGETACTIVEUNIFORMPROC)                                                           \
    X(GetIntegerv, PFNGLGETINTEGERVPROC)                                                                     \
    X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                                         \
    X(GetProgramiv, PFNGLGETPROGRAMIVPROC)                                                                   \
    X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                                           \
    X(GetShaderiv, PFNGLGETSHADERIVPROC)                                                                     \
    X(GetString, PFNGLGETSTRINGPROC)                                                                         \
    X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                                       \
    X(LinkProgram, PFNGLLINKPROGRAMPROC)                                                                     \
    X(MapBufferRange, PFNGLMAPBUFFERRANGEPROC)                                                               \
    X(PixelStorei, PFNGLPIXELSTOREIPROC)                                                                     \
    X(PolygonOffset, PFNGLPOLYGONOFFSETPROC)                                                                 \
    X(ReadPixels, PFNGLREADPIXELSPROC)                                                                       \
    X(RenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                                                     \
    X(ShaderSource, PFNGLSHADERSOURCEPROC)                                                                   \
    X(StencilFunc, PFNGLSTENCILFUNCPROC)                                                                     \
    X(StencilOp, PFNGLSTENCILOPPROC)                                                                         \
    X(TexImage2D, PFNGLTEXIMAGE2DPROC)                                                                       \
    X(TexParameteri, PFNGLTEXPARAMETERIPROC)                                                                 \
    X(TexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                                                                 \
    X(TransformFeedbackVaryings, PFNGLTRANSFORMFEEDBACKVARYINGSPROC)                                         \
    X(Uniform1f, PFNGLUNIFORM1FPROC)                                                                         \
    X(Uniform1i, PFNGLUNIFORM1IPROC)                                                                         \
    X(Uniform2f, PFNGLUNIFORM2FPROC)                                                                         \
    X(Uniform3f, PFNGLUNIFORM3FPROC)                                                                         \
    X(Uniform4f, PFNGLUNIFORM4FPROC)                                                                         \
    X(Uniform4fv, PFNGLUNIFORM4FVPROC)                                                                       \
    X(UniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC)                                                           \
    X(UniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                                                           \
    X(UnmapBuffer, PFNGLUNMAPBUFFERPROC)                                                                     \
    X(UseProgram, PFNGLUSEPROGRAMPROC)                                                                       \
    X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                                                     \
    X(Viewport, PFNGLVIEWPORTPROC)

struct GlFunctions {
#define GH_GL_MEMBER(name, type) type name = nullptr;
    GH_GL_FUNCTIONS(GH_GL_MEMBER)
#undef GH_GL_MEMBER
};

extern GlFunctions gl;

/// Loads every call for the context that is current; fails naming the first one missing.
Status LoadGlFunctions();
/// True once LoadGlFunctions has succeeded.
bool GlReady();
/// Routes the calls that draw, or change what a draw draws with, through PipelineStates for the
/// context just loaded (LoadGlFunctions does it).
void WatchPipelineStates();
/// The name PipelineStates tells a program by.
void NameProgram(GLuint program, const char* name);

/// A linked program, or 0 with the compiler's log in `status`. `name` labels the log. A
/// `feedbackVarying` names a vertex output that transform feedback captures.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, Status* status,
                    const char* feedbackVarying = nullptr);

/// Makes a vertex array and its vertex buffer, and an index buffer when `indices` is given, and
/// leaves all of them bound, ready for SetFloatAttributes and the buffers' data.
void MakeVertexArray(GLuint* array, GLuint* vertices, GLuint* indices = nullptr);

/// One attribute of an interleaved vertex: how many floats, and the byte offset of the first.
struct FloatAttribute {
    GLint floats;
    std::size_t offset;
};
/// Enables and lays out `attributes` (the first at location 0, the next at 1, ...) for the bound
/// vertex array, reading the bound GL_ARRAY_BUFFER with `stride` bytes a vertex.
void SetFloatAttributes(std::size_t stride, std::initializer_list<FloatAttribute> attributes);

} // namespace gh
