#pragma once

#include <LinearMath/btVector3.h>

class btCollisionObject;

namespace engine {

// A ray against one box, sphere or capsule, solved in closed form: a bot's line of sight crosses dozens
// of such shapes' bounds, and Bullet answers each through its general convex cast. As Bullet does, a ray
// that starts inside a shape does not hit it; box edges are sharp (Bullet rounds them by the margin).
class PrimitiveRay {
  public:
    struct Hit {
        float fraction;    // of the way from `from` to `to`
        btVector3 normal;  // of the surface, facing the ray
    };

    // Whether the object's shape is one solved here.
    static bool Solves(const btCollisionObject& object);
    // The first hit on the object's shape between `from` and `to`; false when there is none.
    static bool Cast(const btCollisionObject& object, const btVector3& from, const btVector3& to, Hit& hit);
};

}  // namespace engine
