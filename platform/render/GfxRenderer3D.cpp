#include "platform/render/GfxRenderer3D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/render/GfxGl.h"

namespace gh {
namespace {

// One source for both lit shaders. The matte one lights each vertex and only blends the fog per
// pixel: on a phone-class GPU (or a software one) the pixels are what costs, and a directional
// light on flat faces and smooth, finely made shapes looks the same either way. The glossy one
// lights each pixel, for materials whose highlight must stay tight (blades, metal, eyes). Fog
// follows the depth along the view, which varies linearly across a triangle, so it is exact
// from the vertices too.
const char* kLitVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uBase;
uniform vec4 uGradientBottom;
uniform vec4 uGradientTop;
uniform vec3 uGradient; // bottom height, top height, 1 when on
uniform vec3 uCamera;
uniform vec3 uViewForward;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEmissive;
uniform vec3 uRim;
out float vDepth;
#ifdef GLOSSY
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;
#else
out vec3 vLit;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    float t = clamp((aPosition.y - uGradient.x) / (uGradient.y - uGradient.x), 0.0, 1.0);
    vec3 color = mix(uBase.rgb, mix(uGradientBottom.rgb, uGradientTop.rgb, t), uGradient.z);
    vDepth = dot(world.xyz - uCamera, uViewForward);
#ifdef GLOSSY
    vWorld = world.xyz;
    vNormal = n;
    vColor = color;
#else
    float edge = 1.0 - max(dot(n, normalize(uCamera - world.xyz)), 0.0);
    vLit = color * (uAmbient + uLightColor * max(dot(n, uToLight), 0.0)) + uEmissive + uRim * (edge * edge);
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* kLitFragmentBody = R"(
precision highp float;
in float vDepth;
uniform vec3 uFogColor;
uniform vec2 uFog; // start, 1 / (end - start), or 0 for none
#ifdef GLOSSY
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColor;
uniform vec3 uCamera;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEmissive;
uniform vec3 uRim;
uniform vec2 uSpecular; // strength, exponent
#else
in vec3 vLit;
#endif
out vec4 oColor;
void main() {
#ifdef GLOSSY
    vec3 n = normalize(vNormal);
    vec3 toCamera = normalize(uCamera - vWorld);
    float diffuse = max(dot(n, uToLight), 0.0);
    float highlight = diffuse > 0.0 ? pow(max(dot(n, normalize(uToLight + toCamera)), 0.0), uSpecular.y) : 0.0;
    float edge = 1.0 - max(dot(n, toCamera), 0.0);
    vec3 lit = vColor * (uAmbient + uLightColor * diffuse) + uLightColor * highlight * uSpecular.x + uEmissive +
               uRim * (edge * edge);
#else
    vec3 lit = vLit;
#endif
    oColor = vec4(mix(lit, uFogColor, clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0)), 1.0);
}
)";

std::string LitSource(bool glossy, const char* body) {
    return std::string("#version 300 es\n") + (glossy ? "#define GLOSSY 1\n" : "") + body;
}

// Blob shadows fade with the fog like the ground they lie on.
#define GH_FOG_GLSL                                                                                          \
    "uniform vec3 uCamera;\n"                                                                                \
    "uniform vec3 uFogColor;\n"                                                                              \
    "uniform vec2 uFog;\n" /* start, 1 / (end - start), or 0 for none */                                     \
    "float FogAmount(vec3 world) {\n"                                                                        \
    "    return clamp((distance(uCamera, world) - uFog.x) * uFog.y, 0.0, 1.0);\n"                            \
    "}\n"

const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    // On the far plane: drawn after the meshes, it shades only the pixels they left uncovered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight; // scaled to the frame's half width at unit distance
uniform vec3 uUp;    // scaled to its half height
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 oColor;
void main() {
    float e = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp).y;
    vec3 c = e >= 0.0 ? mix(uHorizon, uTop, sqrt(min(e, 1.0))) : mix(uHorizon, uBottom, min(-e * 3.0, 1.0));
    oColor = vec4(c, 1.0);
}
)";

const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vLocal = aLocal;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kQuadFragment = "#version 300 es\n"
                            "precision highp float;\n" GH_FOG_GLSL R"(
in vec3 vWorld;
in vec2 vLocal; // -1..1 across the quad
in vec4 vColor;
uniform int uKind; // 0 blob shadow, 1 particle
out vec4 oColor;
void main() {
    float r = length(vLocal);
    if (uKind == 0) {
        float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, r)) * (1.0 - FogAmount(vWorld));
        oColor = vec4(0.0, 0.0, 0.0, a);
    } else {
        // A soft round glow with a cross of light, so that a turned particle looks turned.
        float glow = 1.0 - smoothstep(0.0, 1.0, r);
        float streak = 1.0 - smoothstep(0.0, 0.18, min(abs(vLocal.x), abs(vLocal.y)));
        oColor = vec4(vColor.rgb, vColor.a * glow * (0.55 + 0.45 * streak));
    }
}
)";

#undef GH_FOG_GLSL

// Uniform names, in the order the locations are kept.
enum Lit {
    LModel,
    LViewProjection,
    LNormalMatrix,
    LBase,
    LGradientBottom,
    LGradientTop,
    LGradient,
    LCamera,
    LFogColor,
    LFog,
    LToLight,
    LLightColor,
    LAmbient,
    LEmissive,
    LSpecular,
    LViewForward,
    LRim
};
const char* const kLitNames[] = {"uModel",
                                 "uViewProjection",
                                 "uNormalMatrix",
                                 "uBase",
                                 "uGradientBottom",
                                 "uGradientTop",
                                 "uGradient",
                                 "uCamera",
                                 "uFogColor",
                                 "uFog",
                                 "uToLight",
                                 "uLightColor",
                                 "uAmbient",
                                 "uEmissive",
                                 "uSpecular",
                                 "uViewForward",
                                 "uRim"};
enum Sky { SForward, SRight, SUp, STop, SHorizon, SBottom };
const char* const kSkyNames[] = {"uForward", "uRight", "uUp", "uTop", "uHorizon", "uBottom"};
enum QuadUniform { QViewProjection, QCamera, QFogColor, QFog, QKind };
const char* const kQuadNames[] = {"uViewProjection", "uCamera", "uFogColor", "uFog", "uKind"};

template <std::size_t N> std::vector<int> Locations(GLuint program, const char* const (&names)[N]) {
    std::vector<int> locations;
    for (const char* name : names)
        locations.push_back(gl.GetUniformLocation(program, name));
    return locations;
}

void SetColor3(int location, const Color& c) {
    gl.Uniform3f(location, c.r, c.g, c.b);
}
void SetVec3(int location, const Vec3& v) {
    gl.Uniform3f(location, v.x, v.y, v.z);
}

void SetFog(int camera, int colour, int fog, const RenderCamera& cam, const RenderEnvironment& env) {
    SetVec3(camera, cam.position);
    SetColor3(colour, env.fogColor);
    bool on = env.fogEnd > env.fogStart;
    gl.Uniform2f(fog, env.fogStart, on ? 1.0f / (env.fogEnd - env.fogStart) : 0.0f);
}

} // namespace

Renderer3D::~Renderer3D() {
    Release();
}

void Renderer3D::Release() {
    if (!GlReady()) return;
    for (GLuint* program : {&matteProgram_, &glossyProgram_, &skyProgram_, &quadProgram_})
        if (*program) gl.DeleteProgram(std::exchange(*program, 0));
    for (GLuint* vao : {&emptyVao_, &quadVao_})
        if (*vao) gl.DeleteVertexArrays(1, vao);
    for (GLuint* buffer : {&quadVbo_, &quadIbo_})
        if (*buffer) gl.DeleteBuffers(1, buffer);
    emptyVao_ = quadVao_ = quadVbo_ = quadIbo_ = 0;
    quadCapacity_ = 0;
}

Status Renderer3D::Init() {
    if (!GlReady()) return Status::Fail("no GL context for the 3D renderer");
    Release();
    Status status = Status::Ok();
    matteProgram_ = BuildProgram("matte mesh", LitSource(false, kLitVertexBody).c_str(),
                                 LitSource(false, kLitFragmentBody).c_str(), &status);
    if (matteProgram_)
        glossyProgram_ = BuildProgram("glossy mesh", LitSource(true, kLitVertexBody).c_str(),
                                      LitSource(true, kLitFragmentBody).c_str(), &status);
    if (glossyProgram_) skyProgram_ = BuildProgram("sky", kSkyVertex, kSkyFragment, &status);
    if (skyProgram_) quadProgram_ = BuildProgram("shadow and particle", kQuadVertex, kQuadFragment, &status);
    if (!quadProgram_) {
        Release();
        return status;
    }
    matteUniforms_ = Locations(matteProgram_, kLitNames);
    glossyUniforms_ = Locations(glossyProgram_, kLitNames);
    skyUniforms_ = Locations(skyProgram_, kSkyNames);
    quadUniforms_ = Locations(quadProgram_, kQuadNames);

    gl.GenVertexArrays(1, &emptyVao_);
    gl.GenVertexArrays(1, &quadVao_);
    gl.GenBuffers(1, &quadVbo_);
    gl.GenBuffers(1, &quadIbo_);
    gl.BindVertexArray(quadVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    SetFloatAttributes(sizeof(QuadVertex), {{3, offsetof(QuadVertex, position)},
                                            {2, offsetof(QuadVertex, u)},
                                            {4, offsetof(QuadVertex, color)}});
    gl.BindVertexArray(0);
    return Status::Ok();
}

void Renderer3D::Begin(int width, int height, const RenderCamera& camera,
                       const RenderEnvironment& environment) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    camera_ = camera;
    camera_.fovDegrees = std::clamp(camera.fovDegrees, 1.0f, 179.0f);
    camera_.nearPlane = std::max(camera.nearPlane, 0.001f);
    camera_.farPlane = std::max(camera.farPlane, camera_.nearPlane * 2);
    environment_ = environment;
    float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    viewProjection_ = Mat4::Perspective(camera_.fovDegrees, aspect, camera_.nearPlane, camera_.farPlane) *
                      Mat4::View(camera_.position, camera_.rotation);
    meshes_.clear();
    shadows_.clear();
    particles_.clear();
}

void Renderer3D::Draw(const GpuMesh& mesh, const Mat4& model, const RenderMaterial& material) {
    if (!mesh.empty()) meshes_.push_back({&mesh, model, material});
}

void Renderer3D::AddQuad(const Vec3& centre, const Vec3& halfU, const Vec3& halfV, const Color& color,
                         std::vector<QuadVertex>& into) {
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
        into.push_back({centre + halfU * c[0] + halfV * c[1], c[0], c[1], color});
}

void Renderer3D::DrawShadow(const Vec3& ground, float radius, float opacity) {
    if (radius <= 0 || opacity <= 0) return;
    // Lifted a hair (and depth-offset when drawn) so that it never fights the ground.
    AddQuad(ground + Vec3{0, 0.01f, 0}, {radius, 0, 0}, {0, 0, radius}, {0, 0, 0, std::min(opacity, 1.0f)},
            shadows_);
}

void Renderer3D::DrawParticle(const RenderParticle& particle) {
    if (particle.size <= 0) return;
    float turn = particle.rotationDegrees * kDegToRad, half = particle.size * 0.5f;
    Vec3 right = camera_.rotation.Rotate(Vec3::Right()), up = camera_.rotation.Rotate(Vec3::Up());
    Vec3 u = (right * std::cos(turn) + up * std::sin(turn)) * half;
    Vec3 v = (up * std::cos(turn) - right * std::sin(turn)) * half;
    AddQuad(particle.position, u, v, particle.color, particles_);
}

void Renderer3D::DrawQuads(const std::vector<QuadVertex>& quads, int kind) {
    if (quads.empty()) return;
    std::size_t count = quads.size() / 4;
    gl.BindVertexArray(quadVao_);
    if (count > quadCapacity_) {
        quadCapacity_ = std::max(count, quadCapacity_ * 2);
        std::vector<std::uint32_t> indices;
        for (std::uint32_t q = 0; q < quadCapacity_; ++q)
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(q * 4 + i);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                      GL_STATIC_DRAW);
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(QuadVertex)), quads.data(),
                  GL_STREAM_DRAW);
    gl.Uniform1i(quadUniforms_[QKind], kind);
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
}

void Renderer3D::End() {
    if (!matteProgram_) return;
    const RenderEnvironment& env = environment_;
    gl.Viewport(0, 0, width_, height_);
    gl.ClearColor(env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Opaque meshes, matte ones first and each kind nearest first, so that the depth test spares
    // the shading of hidden pixels and each program is set up once.
    const Vec3 eye = camera_.position;
    auto distance = [&](const MeshDraw& d) {
        return Length(Vec3{d.model.at(0, 3), d.model.at(1, 3), d.model.at(2, 3)} - eye);
    };
    std::sort(meshes_.begin(), meshes_.end(), [&](const MeshDraw& a, const MeshDraw& b) {
        if (a.material.glossy() != b.material.glossy()) return !a.material.glossy();
        return distance(a) < distance(b);
    });
    gl.Disable(GL_BLEND);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    const std::vector<int>* bound = nullptr;
    for (const MeshDraw& d : meshes_) {
        const std::vector<int>& L = d.material.glossy() ? glossyUniforms_ : matteUniforms_;
        if (bound != &L) {
            bound = &L;
            gl.UseProgram(d.material.glossy() ? glossyProgram_ : matteProgram_);
            gl.UniformMatrix4fv(L[LViewProjection], 1, GL_FALSE, viewProjection_.m.data());
            SetFog(L[LCamera], L[LFogColor], L[LFog], camera_, env);
            SetVec3(L[LViewForward], camera_.rotation.Rotate(Vec3::Forward()));
            SetVec3(L[LToLight], Normalized(-env.lightDirection));
            SetColor3(L[LLightColor], env.lightColor);
            SetColor3(L[LAmbient], env.ambient);
        }
        const RenderMaterial& m = d.material;
        gl.UniformMatrix4fv(L[LModel], 1, GL_FALSE, d.model.m.data());
        gl.UniformMatrix3fv(L[LNormalMatrix], 1, GL_FALSE, NormalMatrix(d.model).data());
        gl.Uniform4f(L[LBase], m.baseColor.r, m.baseColor.g, m.baseColor.b, m.baseColor.a);
        gl.Uniform4f(L[LGradientBottom], m.gradientBottom.r, m.gradientBottom.g, m.gradientBottom.b, 1);
        gl.Uniform4f(L[LGradientTop], m.gradientTop.r, m.gradientTop.g, m.gradientTop.b, 1);
        float topY = std::max(m.gradientTopY, m.gradientBottomY + 1e-4f);
        gl.Uniform3f(L[LGradient], m.gradientBottomY, topY, m.gradient ? 1.0f : 0.0f);
        SetColor3(L[LEmissive], m.emissive);
        SetColor3(L[LRim], m.rim);
        gl.Uniform2f(L[LSpecular], std::clamp(m.specular, 0.0f, 1.0f), std::max(m.shininess, 1.0f));
        // The view mirrors Z, so outward faces wind clockwise on screen; a mirroring model
        // matrix turns them back.
        gl.FrontFace(d.model.Determinant3() < 0 ? GL_CCW : GL_CW);
        gl.BindVertexArray(d.mesh->vertexArray());
        gl.DrawElements(GL_TRIANGLES, d.mesh->indexCount(), GL_UNSIGNED_INT, nullptr);
    }

    // Sky: the camera's view ray at each pixel picks the gradient, so it tilts with the camera.
    gl.DepthFunc(GL_LEQUAL);
    gl.Disable(GL_CULL_FACE);
    gl.DepthMask(GL_FALSE);
    gl.UseProgram(skyProgram_);
    float tanY = std::tan(camera_.fovDegrees * kDegToRad * 0.5f);
    float tanX = tanY * static_cast<float>(width_) / static_cast<float>(height_);
    SetVec3(skyUniforms_[SForward], camera_.rotation.Rotate(Vec3::Forward()));
    SetVec3(skyUniforms_[SRight], camera_.rotation.Rotate(Vec3::Right()) * tanX);
    SetVec3(skyUniforms_[SUp], camera_.rotation.Rotate(Vec3::Up()) * tanY);
    SetColor3(skyUniforms_[STop], env.skyTop);
    SetColor3(skyUniforms_[SHorizon], env.skyHorizon);
    SetColor3(skyUniforms_[SBottom], env.skyBottom);
    gl.BindVertexArray(emptyVao_);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);

    // Shadows darken what is there; particles add light. Neither writes depth, and both keep
    // the target's alpha at 1 so that a read-back frame is opaque.
    gl.Enable(GL_BLEND);
    gl.UseProgram(quadProgram_);
    gl.UniformMatrix4fv(quadUniforms_[QViewProjection], 1, GL_FALSE, viewProjection_.m.data());
    SetFog(quadUniforms_[QCamera], quadUniforms_[QFogColor], quadUniforms_[QFog], camera_, env);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(-1, -1);
    DrawQuads(shadows_, 0);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    DrawQuads(particles_, 1);

    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DEPTH_TEST);
    gl.BindVertexArray(0);
    meshes_.clear();
    shadows_.clear();
    particles_.clear();
}

bool Renderer3D::WorldToScreen(const Vec3& world, float* x, float* y) const {
    const Mat4& m = viewProjection_;
    float cx = m.at(0, 0) * world.x + m.at(0, 1) * world.y + m.at(0, 2) * world.z + m.at(0, 3);
    float cy = m.at(1, 0) * world.x + m.at(1, 1) * world.y + m.at(1, 2) * world.z + m.at(1, 3);
    float cw = m.at(3, 0) * world.x + m.at(3, 1) * world.y + m.at(3, 2) * world.z + m.at(3, 3);
    if (cw <= 1e-6f) return false;
    *x = (cx / cw * 0.5f + 0.5f) * static_cast<float>(width_);
    *y = (0.5f - cy / cw * 0.5f) * static_cast<float>(height_);
    return true;
}

} // namespace gh
