#pragma once

// Shader sources of the renderer (see shaders.cpp), without their version line.
namespace engine::shaders {

// The world: bent, lit and fogged per vertex; a texture tinted per fragment.
extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
// The interface: a quad in screen pixels; shapes cut out by distance, or plain.
extern const char* const kCanvasVertex;
extern const char* const kCanvasFragment;
extern const char* const kPlainFragment;

}  // namespace engine::shaders
