/*
 * Judges a single rule by its finger count, tap count and rectangles, and admits the rules of a
 * list in order, keeping the ids seen and the number taken. faultText words each fault for the
 * editor. admit applies fault() before the id and limit checks.
 */
#include "gestures/GestureRuleValidator.h"

#include "common/Localized.h"

#include <QStringList>

#include <algorithm>

namespace glidra {

std::optional<GestureRuleValidator::Fault> GestureRuleValidator::fault(const GestureRule& rule) {
    const auto allowed = allowedFingerCounts(rule.gesture.kind);
    // The allowed counts depend on the kind, so the same number can pass for one gesture and fail
    // for another.
    if (std::find(allowed.begin(), allowed.end(), rule.gesture.fingers) == allowed.end()) return Fault::fingerCount;
    if (rule.gesture.tapCount < 1 || rule.gesture.tapCount > maximumTapCount) return Fault::tapCount;
    if (rule.customRegion && !rule.customRegion->isValid()) return Fault::region;
    if (rule.customRegions) {
        const auto& rects = *rule.customRegions;
        // An empty list of rectangles fails just as one longer than maximumRectanglesPerRule does.
        if (rects.empty() || rects.size() > maximumRectanglesPerRule) return Fault::region;
        if (!std::all_of(rects.begin(), rects.end(), [](const NormalizedRegionRect& r) { return r.isValid(); })) {
            return Fault::region;
        }
    }
    // A custom region is the common area of its rectangles; without one the
    // rule could never fire.
    if (rule.region == GestureRegion::custom && !NormalizedRegionRect::intersection(rule.customRegionList())) {
        return Fault::region;
    }
    return std::nullopt;
}

QString GestureRuleValidator::faultText(Fault fault, const GestureRule& rule) {
    switch (fault) {
        case Fault::fingerCount: {
            QStringList counts;
            for (const qint64 count : allowedFingerCounts(rule.gesture.kind)) counts << QString::number(count);
            return localized(GLIDRA_TEXT("%1只能用 %2 根手指。"))
                .arg(title(rule.gesture.kind), counts.join(localized(GLIDRA_TEXT("、"))));
        }
        case Fault::tapCount:
            return localized(GLIDRA_TEXT("轻点次数只能是 1 至 3 下。"));
        case Fault::region:
            // Region, and any value outside the enum, fall through to the common region text
            // below.
            break;
    }
    return localized(GLIDRA_TEXT("触发区域无效，请重新选择。"));
}

QString GestureRuleValidator::limitText() {
    return localized(GLIDRA_TEXT("手势最多 %1 个，请先删去不用的手势。")).arg(QString::number(maximumRules));
}

std::optional<GestureRuleValidator::Refusal> GestureRuleValidator::admit(const GestureRule& rule) {
    // A faulty rule records no id, so a later valid rule with the same id is still taken. The id
    // is checked before the limit, so a repeated id in a full list reports repeatedId.
    if (fault(rule)) return Refusal::fault;
    if (ids_.contains(rule.id)) return Refusal::repeatedId;
    if (admitted_ >= maximumRules) return Refusal::overLimit;
    ids_.insert(rule.id);
    ++admitted_;
    return std::nullopt;
}

}  // namespace glidra
