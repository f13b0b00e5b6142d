/*
 * Fills the table through which the renderer makes its GL calls, and builds programs and vertex
 * layouts with it. LoadGlFunctions must succeed with a context current before the other helpers
 * are used, and GlReady reports whether it has. BuildProgram compiles both shaders, links them and
 * hands over a program the caller must delete; on failure it frees what it made and returns 0.
 */
#include "platform/render/GfxGl.h"

#include <SDL.h>

#include <vector>

namespace gh {

GlFunctions gl;

namespace {

bool loaded = false;

GLuint CompileShader(const char* name, GLenum kind, const char* source, Status* status) {
    GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte is kept, so log.data() is a valid empty string even when the driver
    // reports no log.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    gl.DeleteShader(shader);
    *status = Status::Fail(std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                           " shader does not compile: " + log.data());
    return 0;
}

} // namespace

Status LoadGlFunctions() {
    // Cleared first, so a reload that stops at a missing call leaves GlReady false, though part of
    // the table has been replaced.
    loaded = false;
#define GH_GL_LOAD(name, type)                                                                               \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                     \
    if (!gl.name) return Status::Fail("the GL driver lacks gl" #name);
    GH_GL_FUNCTIONS(GH_GL_LOAD)
#undef GH_GL_LOAD
    WatchPipelineStates();
    loaded = true;
    return Status::Ok();
}

bool GlReady() {
    return loaded;
}

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, Status* status,
                    const char* feedbackVarying) {
    GLuint vs = CompileShader(name, GL_VERTEX_SHADER, vertexSource, status);
    if (!vs) return 0;
    GLuint fs = CompileShader(name, GL_FRAGMENT_SHADER, fragmentSource, status);
    if (!fs) {
        // The vertex shader has already compiled and no program holds it yet, so it must be
        // deleted here.
        gl.DeleteShader(vs);
        return 0;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    // Captured outputs take effect only at the next link, so they are named before it.
    if (feedbackVarying) gl.TransformFeedbackVaryings(program, 1, &feedbackVarying, GL_INTERLEAVED_ATTRIBS);
    gl.LinkProgram(program);
    gl.DeleteShader(vs); // the program keeps them alive while attached
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) {
        NameProgram(program, name);
        *status = Status::Ok();
        return program;
    }
    GLint length = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    gl.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    gl.DeleteProgram(program);
    *status = Status::Fail(std::string(name) + " shaders do not link: " + log.data());
    return 0;
}

void MakeVertexArray(GLuint* array, GLuint* vertices, GLuint* indices) {
    gl.GenVertexArrays(1, array);
    gl.GenBuffers(1, vertices);
    // The array is bound before the index buffer because GL stores the index buffer's binding in
    // the bound vertex array.
    gl.BindVertexArray(*array);
    gl.BindBuffer(GL_ARRAY_BUFFER, *vertices);
    if (indices) {
        gl.GenBuffers(1, indices);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, *indices);
    }
}

void SetFloatAttributes(std::size_t stride, std::initializer_list<FloatAttribute> attributes) {
    GLuint location = 0;
    for (const FloatAttribute& attribute : attributes) {
        gl.EnableVertexAttribArray(location);
        // GL takes the attribute's byte offset in the bound buffer as a pointer.
        const void* start =
            reinterpret_cast<const void*>(attribute.offset); // NOLINT(performance-no-int-to-ptr)
        // This call also records the buffer now bound to GL_ARRAY_BUFFER. FloorFrame's lit vertex
        // has a stride of 24 bytes, with location 0 at offset 0 and location 1 at offset 12.
        gl.VertexAttribPointer(location, attribute.floats, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                               start);
        ++location;
    }
}

} // namespace gh
