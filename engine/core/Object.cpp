/*
 * Numbers objects from 1 upwards and marks their shared lifetime dead on destruction, emptying
 * handles.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object()
    : _instanceId(nextInstanceId.fetch_add(1)), _life(std::make_shared<Lifetime>()), _lifeConst(_life) {}

Object::~Object() {
    _life->alive = false;
}

}  // namespace engine
