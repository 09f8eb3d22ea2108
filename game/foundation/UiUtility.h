#pragma once

#include <string>

namespace engine::ui {
class ScrollRect;
}

namespace Script::Utils {

class UiUtility {
  public:
    // A cost or balance in at most about five characters: 0 is "0", -1 (no price) the empty text, up to
    // 999 as it is, then "1 000".."99 999", "100k".."999.9k", "1kk".."999kk", "1kkk" and above. Rounding
    // can carry into the next width: 999999 is "1000k", 9999999 is "10kk".
    static std::string CostToString(int cost);
    // 0 is "0"; any other value is truncated toward zero and written as above. A value no int can hold
    // saturates to the nearest int limit, and NaN reads as 0.
    static std::string CostToString(float cost);

    // The number with a blank between thousands groups and no decimals ("1 234 567").
    static std::string NumberGroupSpaceSeparator(int number);

    // The content x that brings child `siblingIndex` of the list's content to the middle of the screen:
    // half the screen width minus the child's anchored x, minus half the child's width with
    // `applyOffset`. The content's layout is rebuilt first, so a list filled this frame has its places;
    // the index is clamped to the children. A list without content or children logs an error and
    // answers 0.
    static float PrecalculateScroll(engine::ui::ScrollRect& scrollList, int siblingIndex, bool applyOffset);
    // Moves the content horizontally so that child `siblingIndex` is centred (y and z kept); a list
    // without content or children logs an error and stays as it is.
    static void ScrollToChild(engine::ui::ScrollRect& scrollList, int siblingIndex);
};

}  // namespace Script::Utils
