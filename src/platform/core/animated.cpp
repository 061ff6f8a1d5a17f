/*
 * Registers an animated component with its object's scene on attachment and withdraws it on
 * removal.
 */
#include "platform/core/animated.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace engine {

void Animated::OnAttached() { gameObject().scene().AddAnimated(*this); }
void Animated::OnRemoved() { gameObject().scene().RemoveAnimated(*this); }

}  // namespace engine
