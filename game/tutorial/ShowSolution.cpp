/*
 * Looks up the animator of its object at the first Show, keeps it and fires the trigger; without
 * one it warns and looks again at the next call.
 */
#include "game/tutorial/ShowSolution.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Script::Tutorial {

void ShowSolution::Show() {
    if (!_ani) {
        _ani = GetComponent<engine::Animator>();
        if (!_ani) {
            engine::Log::Warning("[ShowSolution] {0} has no animator to show its hint.", Name());
            return;
        }
    }
    _ani->SetTrigger(ShowSolutionTrigger);
}

}  // namespace Script::Tutorial
