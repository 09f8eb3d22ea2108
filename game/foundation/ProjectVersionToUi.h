#pragma once

#include "engine/core/Component.h"

namespace Script::Ui {

// Sits on a text label and writes "Version " and the application's version into it when it wakes.
class ProjectVersionToUi : public engine::Component {
  public:
    void Awake() override;
};

}  // namespace Script::Ui
