/*
 * Draws a fixed lit quad over the whole target, then turns the HUD's rectangles into triangles and
 * blends them on top in a single draw. Init must succeed before Draw does anything: it builds both
 * programs and records each vertex layout in its own vertex array. The lit quad is uploaded once,
 * while the HUD's vertices are rebuilt and uploaded again in each Draw that has rectangles.
 */
#include "platform/render/FloorFrame.h"

#include "platform/render/GfxGl.h"

namespace gh {
namespace {

// A screen-filling quad whose normals turn across it, lit at its vertices.
const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
out vec3 vColor;
void main() {
    float light = max(dot(normalize(aNormal), normalize(vec3(0.35, 1.0, -0.45))), 0.0);
    vColor = vec3(0.3, 0.28, 0.33) * (0.4 + 0.6 * light);
    gl_Position = vec4(aPosition, 1.0);
}
)";
const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";
const char* kHudVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
uniform vec2 uScreen;
void main() {
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
const char* kHudFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() {
    fragColor = vec4(0.9, 0.8, 0.5, 0.5);
}
)";

// Each vertex is a position and then a normal, three floats each. At z = 0.5 the quad is nearer
// than a depth buffer cleared to 1, so it passes GL_LESS.
constexpr float kLitQuad[] = {
    -1, -1, 0.5f, -0.3f, 1, 0.2f, 1, -1, 0.5f, 0.3f, 1, 0.2f,  1,  1, 0.5f, 0.3f,  1, -0.2f,
    -1, -1, 0.5f, -0.3f, 1, 0.2f, 1, 1,  0.5f, 0.3f, 1, -0.2f, -1, 1, 0.5f, -0.3f, 1, -0.2f,
};

} // namespace

FloorFrame::~FloorFrame() {
    Release();
}

void FloorFrame::Release() {
    // The function table can hold null pointers until loading has succeeded, so nothing is called
    // through it before then.
    if (!GlReady()) return;
    for (unsigned int program : {litProgram_, hudProgram_})
        if (program) gl.DeleteProgram(program);
    for (unsigned int vao : {litVao_, hudVao_})
        if (vao) gl.DeleteVertexArrays(1, &vao);
    for (unsigned int vbo : {litVbo_, hudVbo_})
        if (vbo) gl.DeleteBuffers(1, &vbo);
    litProgram_ = hudProgram_ = litVao_ = hudVao_ = litVbo_ = hudVbo_ = 0;
}

Status FloorFrame::Init() {
    Release();
    if (!GlReady()) return Status::Fail("no GL context");
    Status status = Status::Ok();
    litProgram_ = BuildProgram("floor frame", kLitVertex, kLitFragment, &status);
    if (litProgram_) hudProgram_ = BuildProgram("floor frame's HUD", kHudVertex, kHudFragment, &status);
    // This one test covers both programs: if the first fails, the second is never built and stays
    // 0 from Release, with the log in status.
    if (!hudProgram_) return status;
    hudScreen_ = gl.GetUniformLocation(hudProgram_, "uScreen");
    MakeVertexArray(&litVao_, &litVbo_);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof(kLitQuad), kLitQuad, GL_STATIC_DRAW);
    SetFloatAttributes(6 * sizeof(float), {{3, 0}, {3, 3 * sizeof(float)}});
    // The HUD's buffer has no storage yet. The layout refers to the buffer object itself, so Draw
    // can give it data of a new size without setting the attributes again.
    MakeVertexArray(&hudVao_, &hudVbo_);
    SetFloatAttributes(2 * sizeof(float), {{2, 0}});
    gl.BindVertexArray(0);
    return Status::Ok();
}

void FloorFrame::Draw(int width, int height, std::span<const Rect> hud) {
    if (!hudProgram_) return;
    gl.Viewport(0, 0, width, height);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.DepthMask(GL_TRUE);
    gl.UseProgram(litProgram_);
    gl.BindVertexArray(litVao_);
    gl.DrawArrays(GL_TRIANGLES, 0, 6);
    gl.Disable(GL_DEPTH_TEST);

    hudVertices_.clear();
    for (const Rect& r : hud) {
        const float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
        // Two triangles share the diagonal from top-left to bottom-right. Each rectangle adds 12
        // floats, so two of them give 24 floats and a draw of 12 vertices.
        hudVertices_.insert(hudVertices_.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
    }
    if (!hudVertices_.empty()) {
        gl.Enable(GL_BLEND);
        // Colour is mixed by the source's alpha, while GL_ZERO, GL_ONE keeps the alpha already in
        // the target.
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        gl.UseProgram(hudProgram_);
        gl.Uniform2f(hudScreen_, static_cast<float>(width), static_cast<float>(height));
        gl.BindVertexArray(hudVao_);
        gl.BindBuffer(GL_ARRAY_BUFFER, hudVbo_);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(hudVertices_.size() * sizeof(float)),
                      hudVertices_.data(), GL_STREAM_DRAW);
        gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(hudVertices_.size() / 2));
        gl.Disable(GL_BLEND);
    }
    gl.BindVertexArray(0);
}

} // namespace gh
