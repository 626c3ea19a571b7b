/*
 * Tests the simulated input interceptor. Taps are installed with a mask of event types and see
 * delivered events newest first; each one passes on its event, possibly changed, or swallows it by
 * returning nothing. The tests also cover enabling and disabling taps, install and enable failures
 * forced by the test, and events from the simulated poster routed through the taps. Each test
 * builds its own interceptor, so no state carries from one test to the next.
 */
#include "platform/sim/SimEventPoster.h"
#include "platform/sim/SimInputInterceptor.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace glidra {
namespace {

using Type = InputEvent::Type;

TEST(SimInputInterceptorTest, EventsRunThroughTheTapsNewestFirstAndMayBeChangedOrSwallowed) {
    sim::SimInputInterceptor taps;
    QStringList seen;
    auto older = taps.install(InputInterceptor::maskOf({Type::keyDown}),
                              [&](const InputEvent& e) -> std::optional<InputEvent> {
                                  seen.append(QStringLiteral("older %1").arg(e.flags));
                                  // The older tap swallows key code 53, so that delivery comes
                                  // back with no event; the newer tap passes the key code through
                                  // unchanged, so 53 reaches the older one.
                                  if (e.keyCode == 53) return std::nullopt;
                                  return e;
                              },
                              {});
    // Declared before the install so the lambda can capture it by reference and reset it from
    // inside its own call.
    std::unique_ptr<InputInterceptor::Installation> newer;
    newer = taps.install(InputInterceptor::maskOf({Type::keyDown, Type::keyUp}),
                         [&](const InputEvent& e) -> std::optional<InputEvent> {
                             seen.append(QStringLiteral("newer %1").arg(e.flags));
                             // A tap may remove itself while it handles an event.
                             if (e.type == Type::keyUp) newer.reset();
                             // Every event this tap passes on carries flags 7, which is why the
                             // older tap logs "older 7".
                             InputEvent changed = e;
                             changed.flags = 7;
                             return changed;
                         },
                         {});
    ASSERT_TRUE(older && newer);

    // The newer tap runs first: it logs the original flags 0 and sets them to 7. The older tap
    // then sees 7 and passes the event on, so the result has flags 7.
    EXPECT_EQ(taps.deliver(sim::SimInputInterceptor::userKey(Type::keyDown, 0))->flags, 7u);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("newer 0"), QStringLiteral("older 7")}));
    EXPECT_FALSE(taps.deliver(sim::SimInputInterceptor::userKey(Type::keyDown, 53)));
    // keyUp is only in the newer tap's mask, so no other tap sees it after the newer one resets
    // itself, and its flags 7 stand.
    EXPECT_EQ(taps.deliver(sim::SimInputInterceptor::userKey(Type::keyUp, 0))->flags, 7u);
    EXPECT_EQ(newer, nullptr);
    EXPECT_EQ(taps.installedCount(), 1);
    // Three key events went in and one was swallowed, so two are recorded.
    EXPECT_EQ(taps.delivered().size(), 2u);

    // A mouse event is outside both masks and passes untouched.
    EXPECT_TRUE(taps.deliver(sim::SimInputInterceptor::userMouse(Type::leftMouseUp)));
}

TEST(SimInputInterceptorTest, DisabledTapsSeeNothingUntilEnabledAndFailuresComeOnDemand) {
    sim::SimInputInterceptor taps;
    int events = 0;
    std::vector<InputInterceptor::DisabledReason> disabled;
    auto tap = taps.install(
        InputInterceptor::maskOf({Type::keyDown}),
        [&](const InputEvent&) -> std::optional<InputEvent> {
            ++events;
            return std::nullopt;
        },
        [&](InputInterceptor::DisabledReason reason) { disabled.push_back(reason); });
    ASSERT_TRUE(tap && tap->isEnabled());

    // Calls the tap's disabled callback with the given reason and turns the tap off.
    taps.disableAll(InputInterceptor::DisabledReason::userInput);
    EXPECT_EQ(disabled, std::vector{InputInterceptor::DisabledReason::userInput});
    EXPECT_FALSE(tap->isEnabled());
    // A disabled tap is skipped, so the event comes back even though this tap would swallow it.
    EXPECT_TRUE(taps.deliver(sim::SimInputInterceptor::userKey(Type::keyDown, 1)));
    tap->setEnabled(true);
    EXPECT_FALSE(taps.deliver(sim::SimInputInterceptor::userKey(Type::keyDown, 1)));
    // The count is 1 because the event delivered while the tap was disabled never reached it.
    EXPECT_EQ(events, 1);

    taps.setRefusesToEnable(true);
    // Installation still succeeds while enabling is refused; the tap just starts disabled.
    EXPECT_FALSE(taps.install(InputInterceptor::maskOf({Type::keyUp}), {}, {})->isEnabled());
    taps.setInstallFails(true);
    EXPECT_EQ(taps.install(InputInterceptor::maskOf({Type::keyUp}), {}, {}), nullptr);
    // The refused install counts and the failed one does not, giving 2 with the first tap.
    EXPECT_EQ(taps.installCount(), 2);
}

TEST(SimInputInterceptorTest, PostedEventsPassThroughTheTapsWhenRouted) {
    sim::SimInputInterceptor taps;
    sim::SimEventPoster poster;
    auto tap = taps.install(InputInterceptor::maskOf({Type::scrollWheel}),
                            [](const InputEvent&) { return std::optional<InputEvent>(); }, {});
    const auto scroll = poster.makeScrollWheelEvent(120, 0);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->origin, EventOrigin::ownProcess);
    poster.post(*scroll);
    // Before routing, a post reaches no tap at all.
    EXPECT_TRUE(taps.delivered().empty());

    poster.routeThrough(&taps);
    // The tap is removed first, so the routed scroll passes through and is recorded as delivered
    // unchanged.
    tap.reset();
    poster.post(*scroll);
    EXPECT_EQ(taps.delivered(), std::vector{*scroll});
    // The poster records both posts, routed or not.
    EXPECT_EQ(poster.posted().size(), 2u);
}

}  // namespace
}  // namespace glidra
