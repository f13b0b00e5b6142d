// PipelineStates: the distinct pipeline states the renderers have drawn with in this GL context, as a
// GPU driver tells them apart when it compiles a shader variant: the program, the vertex layout,
// blending, the depth and stencil tests, culling, polygon offset, rasteriser discard, the kind of
// target (the window's or an offscreen one) and the kind of texture the program samples (filtering,
// wrapping, power-of-two sides). A software GPU such as llvmpipe, and many phone drivers, compile
// such a variant on the drawing thread the first time a draw needs it: the frame that does pays
// milliseconds for it. Warming up (see SceneRenderer::WarmUp) draws them ahead; these figures show
// which a frame still met first.
//
//   drawn    - the states met so far (each counted once), in the order they were first drawn
//   Describe - one of them in words, for a log line or a test's message
//
// Kept by watching the GL calls (every draw and the state calls that change what it draws with):
// nothing outside platform/render has to report anything. A new context starts the count again.
#pragma once

#include <cstddef>
#include <string>

namespace gh::PipelineStates {

std::size_t drawn();
/// The state first drawn `index`-th (0 for the first); empty past the last.
std::string Describe(std::size_t index);

} // namespace gh::PipelineStates
