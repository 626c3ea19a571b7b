#pragma once

#include "common/TouchPoint.h"
#include "gestures/GestureDescriptor.h"
#include "gestures/GestureRegion.h"
#include "gestures/GestureRule.h"
#include "gestures/GestureSessionContext.h"
#include "gestures/NormalizedRegionRect.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace glidra {

// The enabled rules of a rule list, filed by what a gesture must match
// exactly (kind, fingers, direction or tap count, held modifiers,
// application), so that a lookup reads only the few rules that can take the
// gesture, however long the list. It refers to the list, which must outlive
// it unchanged: build a new index whenever the list changes.
class GestureRuleIndex {
public:
    GestureRuleIndex() = default;
    explicit GestureRuleIndex(std::span<const GestureRule> rules);

    // Whether this index was built over exactly that storage.
    bool covers(std::span<const GestureRule> rules) const {
        return rules.data() == rules_.data() && rules.size() == rules_.size();
    }

    // The winner GestureRule::bestMatch gives over the whole list: the most
    // specific rule that takes the gesture, the earlier one on a tie.
    const GestureRule* bestMatch(const GestureDescriptor& gesture, const GestureSessionContext& context) const;
    // The same with the start centroid already at hand.
    const GestureRule* bestMatch(const GestureDescriptor& gesture, const GestureSessionContext& context,
                                 const std::optional<TouchPoint>& startCentroid) const;

    // Calls `visit(rule)` for every rule of `gesture`'s kind, fingers and
    // direction or tap count that needs exactly the context's modifiers, is
    // limited to no application or the context's, and whose region holds
    // `startCentroid`, in stored order for each group (the application's
    // rules first, then those of every application), until it returns true.
    template <typename Visit>
    bool anyCandidate(const GestureDescriptor& gesture, const GestureSessionContext& context,
                      const std::optional<TouchPoint>& startCentroid, Visit visit) const {
        for (const std::vector<Entry>* group : groups(gesture, context)) {
            if (group == nullptr) continue;
            for (const Entry& entry : *group) {
                if (entry.holds(startCentroid, context.regionWidth) && visit(rules_[entry.index])) return true;
            }
        }
        return false;
    }

    // GestureRule::tapDeferralInterval over the list, from the rules of taps
    // and tap-swipes of that finger count alone.
    double tapDeferralInterval(qint64 fingers, qint64 tapCount, const GestureSessionContext& context) const;

    // The enabled rules of one kind and finger count, in stored order.
    template <typename Visit>
    void forEachOfKind(GestureDescriptor::Kind kind, qint64 fingers, Visit visit) const {
        if (!fingers_.mayHold(kind, fingers)) return;
        const auto it = byKind_.find(kindKey(kind, fingers));
        if (it == byKind_.end()) return;
        for (const std::uint32_t index : it->second) visit(rules_[index]);
    }

    // Whether an enabled rule of the kind and finger count is limited to a
    // region of the pad (not anywhere); true may be a guess, false is sure.
    bool mayHaveRegionalRules(GestureDescriptor::Kind kind, qint64 fingers) const {
        return regionalFingers_.mayHold(kind, fingers);
    }

private:
    // Which finger counts each kind has rules for, as bits: most lookups of
    // a frame are for gestures no rule names, and end at one bit. Counts
    // past 62 share the last bit, which then only says "maybe".
    class FingerCounts {
    public:
        void add(GestureDescriptor::Kind kind, qint64 fingers) {
            if (const auto k = std::size_t(kind); k < bits_.size()) bits_[k] |= bitOf(fingers);
        }
        bool mayHold(GestureDescriptor::Kind kind, qint64 fingers) const {
            const auto k = std::size_t(kind);
            return k >= bits_.size() || (bits_[k] & bitOf(fingers)) != 0;
        }

    private:
        static std::uint64_t bitOf(qint64 fingers) {
            return fingers >= 0 && fingers < 63 ? std::uint64_t(1) << fingers : std::uint64_t(1) << 63;
        }
        std::array<std::uint64_t, 16> bits_{};
    };

    struct Entry {
        std::uint32_t index = 0;
        GestureRegion region = GestureRegion::anywhere;
        // For a custom region: the common rectangle, when it is a valid one.
        std::optional<NormalizedRegionRect> area;

        bool holds(const std::optional<TouchPoint>& point, float edgeWidth) const;
    };

    // What a gesture must match exactly, in numbers only, so that a lookup
    // hashes no text: the application by its number in this index.
    struct Key {
        GestureDescriptor::Kind kind = GestureDescriptor::Kind::swipe;
        qint64 fingers = 0;
        // The direction of a directional kind, the tap count of a tap.
        qint64 detail = 0;
        std::uint64_t modifiers = 0;
        // 0 for the rules of every application.
        std::uint32_t app = 0;

        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    static qint64 detailOf(const GestureDescriptor& gesture);
    static std::uint64_t kindKey(GestureDescriptor::Kind kind, qint64 fingers);
    // The application's group (none when the context has no application)
    // and then the group of every application.
    std::array<const std::vector<Entry>*, 2> groups(const GestureDescriptor& gesture,
                                                    const GestureSessionContext& context) const;
    // The number of the context's application, 0 when no rule names it.
    std::uint32_t applicationNumber(const GestureSessionContext& context) const;

    std::span<const GestureRule> rules_;
    std::unordered_map<Key, std::vector<Entry>, KeyHash> groups_;
    // The applications the rules name, numbered from 1.
    QHash<QString, std::uint32_t> applications_;
    // The last application looked up and its number: a frame's lookups, and
    // a gesture's frames, are all for one application, which is then
    // compared rather than hashed again. The index is used on one thread.
    mutable QString lastApplication_;
    mutable std::uint32_t lastApplicationNumber_ = 0;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> byKind_;
    FingerCounts fingers_;
    FingerCounts regionalFingers_;
};

}  // namespace glidra
