#pragma once

#include <memory>
#include <string>

namespace engine {

// A sound as the game refers to it: a name and how long it plays at pitch 1. There is no sample data;
// sources record what they were asked to play.
struct AudioClip {
    std::string name;
    // Seconds; 0 when unknown, and then a source plays it until it is stopped.
    float length = 0.f;

    static std::shared_ptr<const AudioClip> Make(std::string name, float length = 0.f) {
        return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
    }
};

}  // namespace engine
