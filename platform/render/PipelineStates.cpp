/*
 * Keeps a running copy of the GL state that a draw depends on, and lists each distinct combination
 * the first time something is drawn with it. WatchPipelineStates swaps entries of the gl table for
 * Watched functions, which note their arguments in pipelineWatch and pass the call on through
 * glDriver. Each draw call packs the noted state into a StateKey; a key not seen before adds one
 * line of words to the list that drawn and Describe read. The copy is built from the calls alone,
 * so it has to start together with a new context and see the changes made through gl.
 */
#include "platform/render/PipelineStates.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/render/GfxGl.h"

namespace gh {
namespace {

// The calls watched, forwarded to the glDriver's own.
struct GlDriver {
    PFNGLENABLEPROC Enable;
    PFNGLDISABLEPROC Disable;
    PFNGLBLENDEQUATIONPROC BlendEquation;
    PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate;
    PFNGLDEPTHFUNCPROC DepthFunc;
    PFNGLDEPTHMASKPROC DepthMask;
    PFNGLSTENCILFUNCPROC StencilFunc;
    PFNGLSTENCILOPPROC StencilOp;
    PFNGLCULLFACEPROC CullFace;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
    PFNGLACTIVETEXTUREPROC ActiveTexture;
    PFNGLBINDTEXTUREPROC BindTexture;
    PFNGLTEXIMAGE2DPROC TexImage2D;
    PFNGLTEXPARAMETERIPROC TexParameteri;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
    PFNGLDRAWARRAYSPROC DrawArrays;
    PFNGLDRAWELEMENTSPROC DrawElements;
};
// Filled by WatchPipelineStates. The Watched functions call through it without a check, so they
// may be reached only once it holds the driver's pointers.
GlDriver glDriver;

// A power of two has a single bit set, so clearing its lowest bit leaves nothing: 8 & 7 is 0, but
// 6 & 5 is 4. Zero would pass that test as well, hence the check on n.
bool PowerOfTwoSide(GLsizei n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// The starting filters and wraps are those GL gives a new texture object, so a texture whose
// parameters were not touched still gets the right key.
struct WatchedTexture {
    bool powerOfTwoWide = false, powerOfTwoHigh = false;
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR, magFilter = GL_LINEAR, wrapS = GL_REPEAT, wrapT = GL_REPEAT;
};

// Linking writes link and samples, NameProgram writes name, so the two may come in either order.
struct WatchedProgram {
    std::string name;
    std::uint32_t link = 0; // which link of the program name: a name used again is a new program
    bool samples = false;
};

// One state; every field is a 32-bit word, so that its bytes hash and compare whole.
struct StateKey {
    // Current fills at most 25 words; the rest stay zero in every key and so never tell two keys
    // apart. Its put does not check the bound, so the array must grow if more than three words are
    // added.
    std::array<std::uint32_t, 28> words{};
    bool operator==(const StateKey&) const = default;
};
// Folds the words in one by one with xor and multiply, so a value counts differently in another
// place. Two keys with the same hash are still told apart by the set, which compares them whole.
struct StateKeyHash {
    std::size_t operator()(const StateKey& key) const {
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint32_t w : key.words)
            h = (h ^ w) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};

// The initial values are the ones a GL context starts with. That is why the whole struct is
// replaced when watching begins: a value left from an earlier context would be wrong until the
// next call that sets it.
struct PipelineWatch {
    // The state the next draw draws with.
    std::map<GLenum, bool> enabled;
    GLenum blendEquation = GL_FUNC_ADD;
    std::array<GLenum, 4> blendFuncs{GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
    GLenum depthFunc = GL_LESS;
    GLboolean depthMask = GL_TRUE;
    GLenum stencilFunc = GL_ALWAYS;
    GLuint stencilMask = ~0u;
    std::array<GLenum, 3> stencilOps{GL_KEEP, GL_KEEP, GL_KEEP};
    GLenum cullFace = GL_BACK;
    GLuint program = 0, vertexArray = 0, framebuffer = 0;
    GLenum activeUnit = GL_TEXTURE0;
    std::map<GLenum, GLuint> boundTextures; // by unit

    // What is known of each GL object.
    std::unordered_map<GLuint, WatchedProgram> programs;
    // Counts links over all programs, so a relinked program gets a number no other link had; 0 in
    // a key means a program that was not linked.
    std::uint32_t links = 0;
    // The attributes each vertex array reads: location, floats, stride and offset, packed.
    std::unordered_map<GLuint, std::map<GLuint, std::array<std::uint32_t, 3>>> layouts;
    std::unordered_map<GLuint, WatchedTexture> textures;

    // seen and described grow together, one entry each per new state, so an index into described
    // is also the order of first drawing.
    std::unordered_set<StateKey, StateKeyHash> seen;
    std::vector<std::string> described;

    // A capability never enabled or disabled counts as off, which is how the ones asked about here
    // start in GL.
    bool On(GLenum capability) const {
        auto it = enabled.find(capability);
        return it != enabled.end() && it->second;
    }
    // The inner map is ordered by location, so two arrays with equal attributes hash alike
    // whatever order these were set in. An array with no attributes leaves the starting value
    // unchanged.
    std::uint32_t LayoutHash() const {
        std::uint32_t h = 2166136261u;
        auto it = layouts.find(vertexArray);
        if (it != layouts.end())
            for (const auto& [location, attribute] : it->second)
                for (std::uint32_t w : {location, attribute[0], attribute[1], attribute[2]})
                    h = (h ^ w) * 16777619u;
        return h;
    }
    const WatchedProgram* Program() const {
        auto it = programs.find(program);
        return it == programs.end() ? nullptr : &it->second;
    }
    // The texture the program samples: the one on unit 0 (the only unit the renderers use).
    const WatchedTexture* Sampled() const {
        const WatchedProgram* p = Program();
        // For a program without a sampler the texture left bound is of no account; counting it
        // would split one state into several.
        if (!p || !p->samples) return nullptr;
        auto unit = boundTextures.find(GL_TEXTURE0);
        if (unit == boundTextures.end()) return nullptr;
        auto it = textures.find(unit->second);
        return it == textures.end() ? nullptr : &it->second;
    }

    // Each property has its own fixed place in the words. A disabled group skips its places
    // instead of closing the gap, so the depth function is word 10 with blending on or off, and
    // blend factors left over while blending is off make no new state.
    StateKey Current() const {
        StateKey k;
        std::size_t i = 0;
        auto put = [&](std::uint32_t w) { k.words[i++] = w; };
        const WatchedProgram* p = Program();
        put(program);
        put(p ? p->link : 0);
        put(LayoutHash());
        // Only window or offscreen matters: two offscreen targets count as the same state.
        put(framebuffer != 0);
        put(On(GL_BLEND));
        if (On(GL_BLEND)) {
            put(blendEquation);
            for (GLenum f : blendFuncs)
                put(f);
        } else {
            // Skips as many words as the other branch puts: the equation and four factors.
            i += 5;
        }
        // No depth function has the value 0, so 0 can stand for the test being off. The mask below
        // counts only with the test on, because GL writes no depth without it.
        put(On(GL_DEPTH_TEST) ? depthFunc : 0);
        put(On(GL_DEPTH_TEST) && depthMask);
        put(On(GL_STENCIL_TEST));
        if (On(GL_STENCIL_TEST)) {
            put(stencilFunc);
            put(stencilMask);
            for (GLenum op : stencilOps)
                put(op);
        } else {
            // Again the length of the other branch: function, mask and three operations.
            i += 5;
        }
        put(On(GL_CULL_FACE) ? cullFace : 0);
        put(On(GL_POLYGON_OFFSET_FILL));
        put(On(GL_RASTERIZER_DISCARD));
        if (const WatchedTexture* t = Sampled()) {
            // Runs from 1 to 4, so the zero left when nothing is sampled stays distinct: a 2 x 3
            // texture gives 2, a 4 x 4 one gives 4.
            put(1u + t->powerOfTwoWide + 2u * t->powerOfTwoHigh);
            put(static_cast<std::uint32_t>(t->minFilter));
            put(static_cast<std::uint32_t>(t->magFilter));
            // GL's wrap values fit in 16 bits, so the two share a word without overlapping.
            put(static_cast<std::uint32_t>(t->wrapS) ^ (static_cast<std::uint32_t>(t->wrapT) << 16));
        }
        return k;
    }

    // Tells less than the key does: two states that differ only in blend factors, say, read the
    // same. Equal lines in the list are therefore still separate states.
    std::string Describe() const {
        const WatchedProgram* p = Program();
        std::string s = "program \"" + (p ? p->name : std::string("?")) + "\" into the ";
        s += framebuffer ? "offscreen target" : "window";
        s += On(GL_BLEND) ? ", blended" : ", opaque";
        if (On(GL_DEPTH_TEST)) s += depthMask ? ", depth tested and written" : ", depth tested";
        if (On(GL_STENCIL_TEST)) s += ", stencil tested";
        if (On(GL_CULL_FACE)) s += ", culled";
        if (On(GL_POLYGON_OFFSET_FILL)) s += ", offset";
        if (On(GL_RASTERIZER_DISCARD)) s += ", captured without rasterising";
        if (const WatchedTexture* t = Sampled()) {
            s += t->magFilter == GL_NEAREST ? ", sampling a nearest-texel texture"
                                            : ", sampling a smooth texture";
            if (t->powerOfTwoWide && t->powerOfTwoHigh) s += " of power-of-two sides";
        }
        auto layout = layouts.find(vertexArray);
        s += ", " + std::to_string(layout == layouts.end() ? 0 : layout->second.size()) + " attributes";
        return s;
    }

    // Runs before the draw is passed on. Words are made only for a new key; a state met before
    // costs building the key and one lookup.
    void Drawing() {
        if (seen.insert(Current()).second) described.push_back(Describe());
    }
};
PipelineWatch pipelineWatch;

// Like the other Watched functions, it notes the arguments and forwards them unchanged.
// GL_APIENTRY gives it the calling convention of the pointer it replaces in gl.
void GL_APIENTRY WatchedEnable(GLenum capability) {
    pipelineWatch.enabled[capability] = true;
    glDriver.Enable(capability);
}
void GL_APIENTRY WatchedDisable(GLenum capability) {
    pipelineWatch.enabled[capability] = false;
    glDriver.Disable(capability);
}
void GL_APIENTRY WatchedBlendEquation(GLenum mode) {
    pipelineWatch.blendEquation = mode;
    glDriver.BlendEquation(mode);
}
void GL_APIENTRY WatchedBlendFuncSeparate(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha) {
    pipelineWatch.blendFuncs = {srcRgb, dstRgb, srcAlpha, dstAlpha};
    glDriver.BlendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha);
}
void GL_APIENTRY WatchedDepthFunc(GLenum func) {
    pipelineWatch.depthFunc = func;
    glDriver.DepthFunc(func);
}
void GL_APIENTRY WatchedDepthMask(GLboolean on) {
    pipelineWatch.depthMask = on;
    glDriver.DepthMask(on);
}
void GL_APIENTRY WatchedStencilFunc(GLenum func, GLint ref, GLuint mask) {
    pipelineWatch.stencilFunc = func;
    pipelineWatch.stencilMask = mask; // the reference value is a constant of the draw, not of the variant
    glDriver.StencilFunc(func, ref, mask);
}
void GL_APIENTRY WatchedStencilOp(GLenum fail, GLenum depthFail, GLenum pass) {
    pipelineWatch.stencilOps = {fail, depthFail, pass};
    glDriver.StencilOp(fail, depthFail, pass);
}
void GL_APIENTRY WatchedCullFace(GLenum face) {
    pipelineWatch.cullFace = face;
    glDriver.CullFace(face);
}
void GL_APIENTRY WatchedLinkProgram(GLuint program) {
    // Linking comes first, since the active uniforms asked for below are a result of it.
    glDriver.LinkProgram(program);
    WatchedProgram& kind = pipelineWatch.programs[program];
    kind.link = ++pipelineWatch.links;
    // Cleared so that a program linked again without its sampler does not keep the old answer.
    kind.samples = false;
    GLint uniforms = 0;
    gl.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint i = 0; i < uniforms; ++i) {
        GLint size = 0;
        GLenum type = 0;
        char name[64];
        gl.GetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        kind.samples |= type == GL_SAMPLER_2D;
    }
}
void GL_APIENTRY WatchedUseProgram(GLuint program) {
    pipelineWatch.program = program;
    glDriver.UseProgram(program);
}
void GL_APIENTRY WatchedGenVertexArrays(GLsizei count, GLuint* arrays) {
    // The driver goes first, because the names to forget are the ones it hands back.
    glDriver.GenVertexArrays(count, arrays);
    // A name given again after its array was deleted starts with no attributes.
    for (GLsizei i = 0; i < count; ++i)
        pipelineWatch.layouts.erase(arrays[i]);
}
void GL_APIENTRY WatchedBindVertexArray(GLuint array) {
    pipelineWatch.vertexArray = array;
    glDriver.BindVertexArray(array);
}
void GL_APIENTRY WatchedVertexAttribPointer(GLuint location, GLint size, GLenum type, GLboolean normalised,
                                            GLsizei stride, const void* offset) {
    // Filed under the vertex array bound now, as GL itself does, so the array must be bound before
    // its attributes are set. The first word keeps the component count below the type: 3 floats,
    // type 0x1406, give 0x140603.
    pipelineWatch.layouts[pipelineWatch.vertexArray][location] = {
        static_cast<std::uint32_t>(size) ^ (static_cast<std::uint32_t>(type) << 8),
        static_cast<std::uint32_t>(stride),
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(offset))};
    glDriver.VertexAttribPointer(location, size, type, normalised, stride, offset);
}
// Texture calls do not say which unit they act on, so the unit is remembered for them.
void GL_APIENTRY WatchedActiveTexture(GLenum unit) {
    pipelineWatch.activeUnit = unit;
    glDriver.ActiveTexture(unit);
}
void GL_APIENTRY WatchedBindTexture(GLenum target, GLuint texture) {
    pipelineWatch.boundTextures[pipelineWatch.activeUnit] = texture;
    glDriver.BindTexture(target, texture);
}
// Makes entries on demand: an unknown texture starts with GL's defaults, and with nothing bound
// the entry for name 0 is used.
WatchedTexture& WatchedBoundTexture() {
    return pipelineWatch.textures[pipelineWatch.boundTextures[pipelineWatch.activeUnit]];
}
void GL_APIENTRY WatchedTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                                   GLsizei height, GLint border, GLenum format, GLenum type,
                                   const void* pixels) {
    // Only level 0 sets the sides. It also puts the filters and wraps back to their defaults in
    // this copy, so they are counted only if set after the upload.
    if (level == 0) {
        // A texture made anew samples as a new one, whatever its name held before.
        WatchedTexture& t = WatchedBoundTexture() = WatchedTexture();
        t.powerOfTwoWide = PowerOfTwoSide(width);
        t.powerOfTwoHigh = PowerOfTwoSide(height);
    }
    glDriver.TexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}
void GL_APIENTRY WatchedTexParameteri(GLenum target, GLenum name, GLint value) {
    WatchedTexture& t = WatchedBoundTexture();
    if (name == GL_TEXTURE_MIN_FILTER) t.minFilter = value;
    if (name == GL_TEXTURE_MAG_FILTER) t.magFilter = value;
    if (name == GL_TEXTURE_WRAP_S) t.wrapS = value;
    if (name == GL_TEXTURE_WRAP_T) t.wrapT = value;
    glDriver.TexParameteri(target, name, value);
}
void GL_APIENTRY WatchedBindFramebuffer(GLenum target, GLuint framebuffer) {
    // Draws land in the draw framebuffer; a binding for reading alone leaves the state as it is.
    if (target != GL_READ_FRAMEBUFFER) pipelineWatch.framebuffer = framebuffer;
    glDriver.BindFramebuffer(target, framebuffer);
}
void GL_APIENTRY WatchedDrawArrays(GLenum mode, GLint first, GLsizei count) {
    pipelineWatch.Drawing();
    glDriver.DrawArrays(mode, first, count);
}
void GL_APIENTRY WatchedDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    pipelineWatch.Drawing();
    glDriver.DrawElements(mode, count, type, indices);
}

} // namespace

// Needs gl to hold the driver's own pointers. Run over a table already watched, it would save the
// Watched functions as the driver's, and each would call itself without end.
void WatchPipelineStates() {
    pipelineWatch = PipelineWatch();
// The exchange installs the Watched function and hands back the pointer it displaced. A further
// call to watch needs a field in GlDriver, a Watched function and a line here, all under the same
// name.
#define GH_WATCH(name) glDriver.name = std::exchange(gl.name, &Watched##name);
    GH_WATCH(Enable)
    GH_WATCH(Disable)
    GH_WATCH(BlendEquation)
    GH_WATCH(BlendFuncSeparate)
    GH_WATCH(DepthFunc)
    GH_WATCH(DepthMask)
    GH_WATCH(StencilFunc)
    GH_WATCH(StencilOp)
    GH_WATCH(CullFace)
    GH_WATCH(LinkProgram)
    GH_WATCH(UseProgram)
    GH_WATCH(GenVertexArrays)
    GH_WATCH(BindVertexArray)
    GH_WATCH(VertexAttribPointer)
    GH_WATCH(ActiveTexture)
    GH_WATCH(BindTexture)
    GH_WATCH(TexImage2D)
    GH_WATCH(TexParameteri)
    GH_WATCH(BindFramebuffer)
    GH_WATCH(DrawArrays)
    GH_WATCH(DrawElements)
#undef GH_WATCH
}

// The text is copied. Lines already described keep the name they were made with, so a program must
// be named before its first draw to appear by name.
void NameProgram(GLuint program, const char* name) {
    pipelineWatch.programs[program].name = name;
}

namespace PipelineStates {

std::size_t drawn() {
    return pipelineWatch.described.size();
}

std::string Describe(std::size_t index) {
    return index < pipelineWatch.described.size() ? pipelineWatch.described[index] : std::string();
}

} // namespace PipelineStates
} // namespace gh
