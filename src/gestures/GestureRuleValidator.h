#pragma once

#include "gestures/GestureRule.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>

namespace glidra {

// The one judge of what a rule list may hold, for the settings as they
// load, an archive before it is imported and the rule editor before it
// saves: what one refuses, none of them accepts, so settings that load
// always export and a file that exports always imports.
class GestureRuleValidator {
public:
    // The most rules the settings hold. Ten thousand is more than any hand
    // makes (each rule is one gesture, under conditions) while the rules
    // page, its conflicts and a start stay quick with that many, and their
    // archive stays far inside its 10 MiB limit (about 3 MB).
    static constexpr std::size_t maximumRules = 10'000;
    static constexpr std::size_t maximumRectanglesPerRule = 9;
    static constexpr qint64 maximumTapCount = 3;

    // What makes one rule unusable whatever list it is in.
    enum class Fault {
        fingerCount,  // not a count the gesture's kind takes
        tapCount,     // not 1 to 3
        region,       // a rectangle that is invalid, too many, or no common area
    };
    // Why a list does not take a rule.
    enum class Refusal {
        fault,       // the rule itself (fault() says which)
        repeatedId,  // an earlier rule of the list has its id
        overLimit,   // the list holds maximumRules already
    };

    static std::optional<Fault> fault(const GestureRule& rule);
    // What the editor says of a fault, naming what the rule may have.
    static QString faultText(Fault fault, const GestureRule& rule);
    // What the editor says when the list is full.
    static QString limitText();

    // Takes the rules of a list one by one, in list order: nothing when the
    // rule is taken, else why not (a rule not taken does not count).
    std::optional<Refusal> admit(const GestureRule& rule);
    std::size_t admitted() const { return admitted_; }

private:
    QSet<QUuid> ids_;
    std::size_t admitted_ = 0;
};

}  // namespace glidra
