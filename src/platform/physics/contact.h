#pragma once

namespace engine {

class BoxCollider;
class GameObject;

// One contact as a behaviour hears it. `other` is the other collider's own object: its tag
// and name are what handlers compare.
struct Contact {
  GameObject* other = nullptr;
  BoxCollider* otherCollider = nullptr;
  BoxCollider* ownCollider = nullptr;  // the collider on this side (maybe on a child)
  bool trigger = false;                // either collider is a trigger volume
};

}  // namespace engine
