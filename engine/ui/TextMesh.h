#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

// Text placed in the world (names over characters, damage numbers), not in a canvas. Pointers never
// hit it.
class TextMesh : public Component {
  public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) {
        _text = std::move(text);
        ++_writes;
    }
    Color GetColor() const { return _color; }
    void SetColor(Color color) {
        _color = color;
        ++_writes;
    }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    // How many times the text or the colour was set, equal value or not (each write rebuilds the mesh).
    int Writes() const { return _writes; }

  private:
    std::string _text;
    Color _color = Color::White();
    float _fontSize = 36.f;
    int _writes = 0;
};

}  // namespace engine::ui
