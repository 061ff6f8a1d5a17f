// The renderer's shader sources, shared by every GL backend. They begin after the version
// line: each backend puts its own prelude in front (kShaderPrelude in the window's GL program
// code), so the same sources build under desktop GL 3.3 and GLSL ES 3.00. Keep to what both
// accept: no desktop-only built-ins, precision left to the prelude.
#include "platform/render/shaders.h"

namespace engine::shaders {

// The bend matches WorldBend::Apply: sideways and down by the square of the distance ahead.
// Light and fog are worked out per vertex: software GL pays for every fragment, and the
// shapes are flat-faced or small enough that per-pixel light would look the same. A merged
// batch carries each part's colour on its corners; a single shape's corners are white and it is
// tinted by uColour (one vertex layout for both, so software GL builds one vertex stage). The
// colour is lit before it is
// handed on, and the fog rides with the texture coordinates: software GL sets up and
// interpolates every output of every triangle, so there are two.
const char* const kWorldVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform mat4 uViewProjection;
uniform vec2 uBend;
uniform vec3 uPivot;
uniform float uBias;
uniform float uBendScale;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec2 uFog;
uniform bool uFaceUv;
uniform vec3 uUvSize;
uniform vec2 uUvSpan;
uniform bool uUnlit;
uniform vec4 uColour;
out vec4 vShade;  // the lit colour, and its alpha
out vec3 vUvFog;  // the texture coordinates, and how far into the fog
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  float d = max(0.0, world.z - uPivot.z - uBias);
  world.xy += uBend * (d * d * uBendScale);
  float diffuse = max(dot(normalize(uNormal * aNormal), -uLightDirection), 0.0);
  vec3 light = uUnlit ? vec3(1.0) : uAmbient + uLightColour * diffuse;
  vec4 colour = aColour * uColour;
  vShade = vec4(colour.rgb * light, colour.a);
  float fog = clamp((distance(world.xyz, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  vec3 n = abs(aNormal);
  vec2 span = !uFaceUv ? uUvSpan
              : n.x > 0.5 ? uUvSize.yz
              : n.y > 0.5 ? uUvSize.zx
                          : uUvSize.xy;
  vUvFog = vec3(aUv * span, fog);
  gl_Position = uViewProjection * world;
})";

const char* const kWorldFragment = R"(in vec4 vShade;
in vec3 vUvFog;
uniform sampler2D uTexture;
uniform vec3 uSky;
uniform vec4 uTint;  // a shade over the whole world, in its alpha's part
out vec4 fragColour;
void main() {
  vec3 lit = texture(uTexture, vUvFog.xy).rgb * vShade.rgb;
  // Clamped as the frame buffer would clamp it before a shade is blended over it.
  vec3 shown = clamp(mix(lit, uSky, vUvFog.z), 0.0, 1.0);
  fragColour = vec4(mix(shown, uTint.rgb, uTint.a), vShade.a);
})";

const char* const kCanvasVertex = R"(layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vec2 p = mix(uRect.xy, uRect.zw, aCorner);
  vUv = vec2(aCorner.x, 1.0 - aCorner.y);
  gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

// Shapes are cut out of the rectangle by distance, with a one-pixel soft edge: 0 the whole
// rectangle, 1 rounded corners of uRadius pixels, 2 a circle, 3 a wedge that widens to the
// right (a loudspeaker's cone), 4 a ring uRadius pixels thick, 5 a five-pointed star, 6 a
// pennant that narrows to the right. A sweep below 1 keeps only that part of a turn, clockwise
// from the top (a timer's draining ring).
const char* const kCanvasFragment = R"(in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColour;
uniform int uShape;
uniform vec2 uSize;
uniform float uRadius;
uniform float uSweep;
out vec4 fragColour;
const float kTurn = 6.2831853;
float Star(vec2 q, float r) {
  float sector = kTurn / 5.0;
  float a = abs(mod(atan(q.x, -q.y) + sector * 0.5, sector) - sector * 0.5);
  vec2 f = length(q) * vec2(sin(a), cos(a));
  vec2 tip = vec2(0.0, r);
  vec2 inner = r * 0.45 * vec2(sin(sector * 0.5), cos(sector * 0.5));
  vec2 n = normalize(vec2(tip.y - inner.y, inner.x));
  return dot(f - tip, n);
}
void main() {
  vec4 colour = texture(uTexture, vUv) * uColour;
  vec2 p = vUv * uSize;
  vec2 half_size = uSize * 0.5;
  if (uShape != 0) {
    float d;
    float r = min(half_size.x, half_size.y);
    if (uShape == 1) {
      vec2 q = abs(p - half_size) - (half_size - vec2(uRadius));
      d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
    } else if (uShape == 2) {
      d = length(p - half_size) - r;
    } else if (uShape == 3) {
      d = abs(p.y - half_size.y) - half_size.y * (p.x / uSize.x);
    } else if (uShape == 4) {
      d = abs(length(p - half_size) - (r - uRadius * 0.5)) - uRadius * 0.5;
    } else if (uShape == 5) {
      d = Star(p - half_size, r);
    } else {
      d = abs(p.y - half_size.y) - half_size.y * (1.0 - p.x / uSize.x);
    }
    colour.a *= clamp(0.5 - d, 0.0, 1.0);
  }
  if (uSweep < 1.0) {
    vec2 q = p - half_size;
    float a = atan(q.x, -q.y) / kTurn;
    if (a < 0.0) a += 1.0;
    if (a > uSweep) colour.a = 0.0;
  }
  fragColour = colour;
})";

// Text and plain rectangles: their texture times their colour, nothing cut out.
const char* const kPlainFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColour;
out vec4 fragColour;
void main() {
  fragColour = texture(uTexture, vUv) * uColour;
})";

}  // namespace engine::shaders
