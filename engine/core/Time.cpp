/*
 * Forwards each call to the current runtime, so no time state is kept here and the values change
 * when another runtime becomes current. Clock readings held as doubles are narrowed to float for
 * the game, which costs precision as they grow.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace engine {

float Time::DeltaTime() {
    return static_cast<float>(Runtime::Current().DeltaTime());
}
float Time::CurrentTime() {
    return static_cast<float>(Runtime::Current().GameTime());
}
float Time::UnscaledDeltaTime() {
    return static_cast<float>(Runtime::Current().UnscaledDeltaTime());
}
float Time::UnscaledTime() {
    return static_cast<float>(Runtime::Current().Now());
}
float Time::FixedDeltaTime() {
    return Runtime::Current().FixedDeltaTime();
}
void Time::SetFixedDeltaTime(float seconds) {
    Runtime::Current().SetFixedDeltaTime(seconds);
}
float Time::TimeScale() {
    return Runtime::Current().TimeScale();
}
void Time::SetTimeScale(float scale) {
    Runtime::Current().SetTimeScale(scale);
}
int Time::FrameCount() {
    return Runtime::Current().FrameCount();
}
double Time::RealtimeSinceStartup() {
    // Same clock as UnscaledTime, kept in double precision.
    return Runtime::Current().Now();
}

}  // namespace engine
