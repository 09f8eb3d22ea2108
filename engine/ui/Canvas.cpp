#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasScaler.h"

namespace engine::ui {
namespace {

// Every enabled canvas on an active object; the draw order is read from it each frame.
ComponentRegistry<Canvas>& EnabledCanvases() {
    static ComponentRegistry<Canvas> registry;
    return registry;
}

}  // namespace

bool Canvas::IsRootCanvas() const {
    for (const GameObject* o = GetGameObject().Parent(); o != nullptr; o = o->Parent()) {
        if (o->GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

void Canvas::FitToScreen() {
    RectTransform* rect = GetGameObject().GetRectTransform();
    if (rect == nullptr || !IsRootCanvas()) {
        return;
    }
    const Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    _scaleFactor = (scaler != nullptr && scaler->Enabled()) ? scaler->ComputeScaleFactor(screen) : 1.f;
    if (_scaleFactor <= 0.f) {
        _scaleFactor = 1.f;
    }
    rect->SetAnchorMin({0.f, 0.f});
    rect->SetAnchorMax({0.f, 0.f});
    rect->SetPivot({0.f, 0.f});
    rect->SetAnchoredPosition({0.f, 0.f});
    rect->SetSizeDelta(screen / _scaleFactor);
    rect->SetLocalScale({_scaleFactor, _scaleFactor, 1.f});
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : EnabledCanvases().InSceneOrder()) {
        if (canvas->IsRootCanvas()) {
            canvas->FitToScreen();
            roots.push_back(canvas);
        }
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    return roots;
}

std::size_t Canvas::RegisteredCount() {
    return EnabledCanvases().Size();
}

void Canvas::OnEnable() {
    EnabledCanvases().Add(*this);
    FitToScreen();
}

void Canvas::OnDisable() {
    EnabledCanvases().Remove(*this);
}

}  // namespace engine::ui
