#pragma once

#include "gestures/GestureRule.h"
#include "gestures/GestureRuleConflict.h"
#include "gestures/NormalizedRegionRect.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace glidra {

// Every conflict among the enabled rules of a list, without holding the
// pairs. n rules of one gesture make n(n-1)/2 conflicts; ten thousand such
// rules would take gigabytes as pairs. So the rules are kept by group: those
// that one performed gesture could fire (same gesture, same held keys), and
// within a group by shape (application, region, area), since rules of one
// shape conflict with the same rules in the same way. The counts and each
// rule's mark come from the shapes; the pairs themselves, in the order the
// conflict test lists them (by the first rule's position, then the
// second's), are made only as a view asks for them. Memory grows with the
// rules, time with the pairs of shapes that do meet.
class GestureRuleConflicts {
public:
    // What a rule's conflicts amount to, the worst first.
    enum class Mark { none, overlap, duplicate };
    // A conflicting pair by position in the list: first < second.
    struct Pair {
        std::size_t first = 0;
        std::size_t second = 0;
        friend bool operator==(const Pair&, const Pair&) = default;
    };
    // Where the pairs asked for so far end.
    struct Cursor {
        std::size_t first = 0;
        std::size_t second = 0;
    };

    GestureRuleConflicts() = default;
    GestureRuleConflicts(std::span<const GestureRule> rules, float edgeWidth);

    // How many pairs conflict, and how many of them are duplicates.
    std::uint64_t count() const { return count_; }
    std::uint64_t duplicateCount() const { return duplicates_; }
    bool empty() const { return count_ == 0; }
    Mark mark(std::size_t index) const;

    // Up to `limit` pairs after the cursor, which moves past them; fewer at
    // the end.
    std::vector<Pair> next(Cursor& cursor, std::size_t limit) const;
    // The same as conflicts of `rules`, the list this set was made from.
    std::vector<GestureRuleConflict> next(Cursor& cursor, std::size_t limit, std::span<const GestureRule> rules) const;

private:
    struct Shape {
        int group = 0;
        int application = 0;  // 0: every application
        GestureRegion region = GestureRegion::anywhere;
        NormalizedRegionRect area;
        std::uint64_t members = 0;
        // Rules of any shape that a rule of this one conflicts with, and
        // those that are its duplicates (always of this shape).
        std::uint64_t partners = 0;
        std::uint64_t duplicatePartners = 0;
    };
    // The kind of conflict between rules of two shapes of one group.
    static std::optional<GestureRuleConflict::Kind> kindBetween(const Shape& a, const Shape& b);
    void countGroup(const std::vector<int>& shapes);
    void leaveOutSameIds(std::span<const GestureRule> rules);
    bool leftOut(std::size_t first, std::size_t second) const;

    float edgeWidth_ = 0;
    // The shape of each rule; -1 for one that takes no part.
    std::vector<int> shapeOf_;
    std::vector<Shape> shapes_;
    // The rules of each group, by position.
    std::vector<std::vector<std::size_t>> groupRules_;
    std::uint64_t count_ = 0;
    std::uint64_t duplicates_ = 0;
    // Rules that share an id never conflict: the pairs of such rules whose
    // shapes would, and how many each rule has.
    QSet<std::pair<std::size_t, std::size_t>> leftOut_;
    QHash<std::size_t, std::pair<std::uint64_t, std::uint64_t>> leftOutOf_;
};

}  // namespace glidra
