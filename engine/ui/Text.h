#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

// A text label in a canvas. Rich-text markup ("<color=#ff0000>", "<b>") is kept as written: nothing
// here draws glyphs, so the text is stored exactly as set.
class Text : public Graphic {
  public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    bool SupportRichText() const { return _richText; }
    void SetSupportRichText(bool value) { _richText = value; }

    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size; }

  private:
    std::string _text;
    bool _richText = true;
    int _fontSize = 14;
};

}  // namespace engine::ui
