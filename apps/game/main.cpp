#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"

int main() {
    engine::Runtime runtime;
    runtime.StepFrames(1);
    std::printf("platform %s\n", std::string(engine::PlatformName(engine::Application::Platform())).c_str());
    return 0;
}
