#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::ui::test {

// Writes every pointer notification its object receives into a shared journal, as "Name:event".
class PointerJournal : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IPointerEnterHandler,
                       public IPointerExitHandler {
  public:
    explicit PointerJournal(std::shared_ptr<std::vector<std::string>> journal)
        : _journal(std::move(journal)) {}

    void OnPointerDown(PointerEventData& e) override { Write("down", e); }
    void OnPointerUp(PointerEventData& e) override { Write("up", e); }
    void OnPointerClick(PointerEventData& e) override { Write("click", e); }
    void OnPointerEnter(PointerEventData& e) override { Write("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Write("exit", e); }

    // Writes the pointer id too (for tests with several fingers).
    bool withPointerId = false;

  protected:
    void Write(const std::string& what, const PointerEventData& e) {
        _journal->push_back(Name() + ":" + what + (withPointerId ? "#" + std::to_string(e.pointerId) : ""));
    }

  private:
    std::shared_ptr<std::vector<std::string>> _journal;
};

// The same, and a drag handler: drags that start on its object (or below) come to it.
class DragJournal final : public PointerJournal,
                          public IBeginDragHandler,
                          public IDragHandler,
                          public IEndDragHandler {
  public:
    DragJournal(std::shared_ptr<std::vector<std::string>> journal, bool writeDrags)
        : PointerJournal(std::move(journal)), _writeDrags(writeDrags) {}

    void OnBeginDrag(PointerEventData& e) override { Write("beginDrag", e); }
    void OnDrag(PointerEventData& e) override {
        if (_writeDrags) {
            Write("drag", e);
        }
    }
    void OnEndDrag(PointerEventData& e) override { Write("endDrag", e); }

  private:
    bool _writeDrags;
};

// A 1920 x 1080 screen with an event system and one canvas at scale 1, so canvas units are pixels.
class UiTestScene {
  public:
    UiTestScene() {
        GameObject& events = GameObject::Create("EventSystem");
        eventSystem = &events.AddComponent<EventSystem>();
        GameObject& canvasObject = GameObject::CreateUi("Canvas");
        canvas = &canvasObject.AddComponent<Canvas>();
    }

    // A box whose lower-left corner is at `x, y` of its parent (the canvas by default), with an image
    // that receives pointers.
    GameObject& Box(const std::string& name, float x, float y, float width, float height,
                    GameObject* parent = nullptr) {
        GameObject& object = GameObject::CreateUi(
            name, &(parent != nullptr ? *parent : canvas->GetGameObject()).GetTransform());
        object.GetRectTransform()->SetBox({0.f, 0.f}, {x, y}, {width, height}, {0.f, 0.f});
        object.AddComponent<Image>();
        return object;
    }

    PointerJournal& Journal(GameObject& object) { return object.AddComponent<PointerJournal>(journal); }
    // `writeDrags` false leaves the every-move drag notifications out of the journal.
    DragJournal& DragJournalOn(GameObject& object, bool writeDrags = true) {
        return object.AddComponent<DragJournal>(journal, writeDrags);
    }

    std::vector<std::string> TakeJournal() {
        std::vector<std::string> taken = std::move(*journal);
        journal->clear();
        return taken;
    }

    testing::SteppedRuntime runtime;
    testing::UiDriver driver{runtime.Get()};
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    EventSystem* eventSystem = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace engine::ui::test
