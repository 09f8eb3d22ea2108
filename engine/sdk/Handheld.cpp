/*
 * Counts vibrate calls in one process-wide total that grows until Reset sets it to zero.
 */
#include "engine/sdk/Handheld.h"

namespace engine::sdk {

namespace {

int vibrateCount = 0;

}  // namespace

void Handheld::Vibrate() {
    ++vibrateCount;
}

int Handheld::VibrateCount() {
    return vibrateCount;
}

void Handheld::Reset() {
    vibrateCount = 0;
}

}  // namespace engine::sdk
