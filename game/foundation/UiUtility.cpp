/*
 * Turns costs and counts into short label texts and works out where a scroll list's content must
 * sit to centre one child. The float cost overload truncates and hands over to the int one, so the
 * width rules exist once. Both scroll methods take their x from CentringX, whose empty result
 * becomes 0 in one and an untouched list in the other.
 */
#include "game/foundation/UiUtility.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "game/foundation/NumericPattern.h"

namespace Script::Utils {
namespace {

// 2^31: the first float beyond int's range.
constexpr float FirstFloatAboveInt = 2147483648.f;

// Casting a float outside int's range is undefined behaviour in C++, so NaN and both overflows are
// answered before the cast. NaN needs its own test because every ordered comparison with it is
// false.
int TruncateToInt(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= FirstFloatAboveInt) {
        return std::numeric_limits<int>::max();
    }
    if (value < -FirstFloatAboveInt) {
        return std::numeric_limits<int>::min();
    }
    // Within [-2^31, 2^31) every float truncates to an int.
    return static_cast<int>(value);
}

// The content x of PrecalculateScroll; empty (after the error line) when there is nothing to centre.
std::optional<float> CentringX(engine::ui::ScrollRect& scrollList, int siblingIndex, bool applyOffset) {
    engine::RectTransform* content = scrollList.Content();
    if (content == nullptr || content->ChildCount() == 0) {
        engine::Log::Error("[UiUtility] Scroll list {0} has no content child to scroll to.",
                           scrollList.Name());
        return std::nullopt;
    }
    engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);

    // At least one child exists here, so the upper bound cannot drop below the lower one, which
    // std::clamp requires. With 4 children, index 9 becomes 3 and -2 becomes 0.
    const int index = std::clamp(siblingIndex, 0, content->ChildCount() - 1);
    const engine::RectTransform* child = content->GetChild(index)->GetGameObject().GetRectTransform();
    if (child == nullptr) {
        engine::Log::Error("[UiUtility] Child {0} of scroll list {1} is no UI object.", index,
                           scrollList.Name());
        return std::nullopt;
    }
    // On a screen 1920 wide, a child at anchored x 700 with width 200 gives 960 - 700 = 260, and
    // 160 with the offset.
    float x = static_cast<float>(engine::Screen::Width()) / 2.f - child->AnchoredPosition().x;
    if (applyOffset) {
        x -= child->LocalRect().width / 2.f;
    }
    return x;
}

}  // namespace

std::string UiUtility::CostToString(int cost) {
    using NumericPattern::OptionalDigits;

    if (cost == 0) {
        return "0";
    }
    if (cost == -1) {
        return {};
    }
    // Negative costs other than -1 also end here and keep all their digits: -5000 gives "-5000".
    if (cost <= 999) {
        return std::to_string(cost);
    }
    if (cost <= 99999) {
        // "## ###": the blank is a literal of the pattern, not a group separator.
        const std::string low = std::to_string(cost % 1000);
        // The remainder is padded to three digits: 45007 splits into 45 and 7 and gives "45 007".
        return std::to_string(cost / 1000) + " " + std::string(3 - low.size(), '0') + low;
    }
    // The short forms divide in single precision, as the costs were always shown.
    const float value = static_cast<float>(cost);
    if (cost <= 999999) {
        return OptionalDigits(value / 1000.f, 1) + "k";
    }
    if (cost <= 9999999) {
        return OptionalDigits(value / 1000000.f, 2) + "kk";
    }
    if (cost <= 99999999) {
        return OptionalDigits(value / 1000000.f, 1) + "kk";
    }
    if (cost <= 999999999) {
        return OptionalDigits(value / 1000000.f, 0) + "kk";
    }
    return OptionalDigits(value / 1000000000.f, 1) + "kkk";
}

std::string UiUtility::CostToString(float cost) {
    if (cost == 0.f) {
        return "0";
    }
    // Fractions are lost before the int rules apply: 0.9 gives "0", and -1.5 becomes -1, hence the
    // empty text.
    return CostToString(TruncateToInt(cost));
}

std::string UiUtility::NumberGroupSpaceSeparator(int number) {
    return NumericPattern::Grouped(number, " ");
}

float UiUtility::PrecalculateScroll(engine::ui::ScrollRect& scrollList, int siblingIndex, bool applyOffset) {
    return CentringX(scrollList, siblingIndex, applyOffset).value_or(0.f);
}

void UiUtility::ScrollToChild(engine::ui::ScrollRect& scrollList, int siblingIndex) {
    const std::optional<float> x = CentringX(scrollList, siblingIndex, true);
    if (!x) {
        return;
    }
    engine::RectTransform& content = *scrollList.Content();
    const engine::Vector3 position = content.LocalPosition();
    content.SetLocalPosition({*x, position.y, position.z});
}

}  // namespace Script::Utils
