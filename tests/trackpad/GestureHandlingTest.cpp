// Recognised gestures end to end: frame scripts through the frame handler on
// the manual clock, observed through the recording fakes.

#include "settings/DisabledApplication.h"
#include "trackpad/FramePathFixture.h"
#include "trackpad/TypingActivityMonitor.h"

#include <QSignalSpy>

namespace glidra {
namespace {

using test::FramePathTest;
using test::makeRule;
using test::swipeAt;
using test::swipeRule;
using test::tapAt;
using test::tapRule;
using Kind = GestureDescriptor::Kind;
using Direction = GestureDescriptor::Direction;

// The modifier bits that the Shift and Command rules require.
// RequiredModifiersMustEqualTheHeldOnesExactly expects that holding modifier_flag::shift on the
// harness keyboard gives exactly kShift at contact, and that command and option held together
// match neither constant nor zero.
constexpr std::uint64_t kShift = 0x20000;
constexpr std::uint64_t kCommand = 0x100000;

// Builds a key-down that the typing monitor counts as the user typing. The origin is what decides
// this: the same event with origin ownProcess is expected not to open the typing window. keyCode
// defaults to zero because no case depends on which key was pressed.
InputEvent keyFromKeyboard(std::uint16_t keyCode = 0) {
    InputEvent event;
    event.type = InputEvent::Type::keyDown;
    event.keyCode = keyCode;
    event.origin = EventOrigin::hardware;
    event.sourceProcessId = 4242;
    return event;
}

// Builds a context for calling the gesture handler directly, skipping the frame path. It holds the
// given front application (the editor by default, so application rules can match), the held
// modifier bits, and one touch point with id 1 at the normalised position (x, y). Callers pass the
// pad centre, 0.5 and 0.5.
GestureSessionContext contextAt(float x, float y, std::optional<QString> app = QStringLiteral("com.example.editor"),
                                std::uint64_t modifiers = 0) {
    return GestureSessionContext{std::move(app), modifiers, {TouchPoint{1, x, y, 0}}, 0.08f};
}

using GestureHandlingTest = FramePathTest;

// Splitting the script at its last frame shows that the one-tap rule runs on the lift itself, not
// before it. With no two-tap rule bound there is no wait for a second tap, so the same play call
// that delivers the lift also dispatches.
TEST_F(GestureHandlingTest, ATapRunsItsRuleInTheFrameOfItsLift) {
    setRules({tapRule(1, 1, GestureAction::playPause)});
    const auto script = tapAt(1.0);
    const auto& frames = script.build();
    // Plays every frame except the lift; touching down and holding must dispatch nothing.
    play({frames.begin(), frames.end() - 1});
    EXPECT_TRUE(dispatched().empty());

    play({frames.back()});
    ASSERT_EQ(ranActions(), std::vector{GestureAction::playPause});
    // A tap reports leftUp as its trigger and, unlike a swipe, carries no slide distance.
    EXPECT_EQ(dispatched()[0].trigger, GestureTrigger::leftUp);
    EXPECT_FALSE(dispatched()[0].slideDistance.has_value());
    EXPECT_EQ(c.lastRecognizedGesture(), QStringLiteral("单指轻点一下"));
}

TEST_F(GestureHandlingTest, ADoubleTapWinsOverTheSingleTapItBeganWith) {
    setRules({tapRule(1, 1, GestureAction::copy), tapRule(1, 2, GestureAction::paste)});
    // The second tap lands 0.25 s after the first began, inside the double-tap wait, so the
    // recogniser counts two taps instead of firing the first one.
    play(tapAt(1.0).then(tapAt(1.25)));
    // Running the clock well past every wait proves that the single-tap copy was not dispatched
    // later either.
    h.time.advanceTo(3.0);
    EXPECT_EQ(ranActions(), std::vector{GestureAction::paste});
}

TEST_F(GestureHandlingTest, ASingleTapFiresOnceItsWaitForASecondTapHasEnded) {
    setRules({tapRule(1, 1, GestureAction::copy), tapRule(1, 2, GestureAction::paste)});
    // The wait is measured from the lift: 1.12 + 0.36 = 1.48, so 1.479 falls just before it and
    // 1.481 just after.
    play(tapAt(1.0));  // lifts at 1.12; a double-tap rule asks for 0.36 s
    h.time.advanceTo(1.479);
    EXPECT_TRUE(dispatched().empty());
    h.time.advanceTo(1.481);
    EXPECT_EQ(ranActions(), std::vector{GestureAction::copy});
    // Either there is no session or the session holds no pending tap; both mean the fired tap was
    // forgotten.
    EXPECT_FALSE(c.session(kPad) != nullptr && c.session(kPad)->hasPendingTap());

    // The tap memory was cleared when it fired: the next tap counts from one.
    play(tapAt(1.55));
    h.time.advanceTo(3.0);
    // Had the tap count carried over, the tap at 1.55 would have been a second tap and run paste
    // instead of copy.
    EXPECT_EQ(ranActions(), (std::vector{GestureAction::copy, GestureAction::copy}));
}

TEST_F(GestureHandlingTest, TheMostSpecificMatchingRuleWinsAndTheEarlierOneOnATie) {
    auto anywhere = tapRule(1, 1, GestureAction::copy);
    auto anywhereLater = tapRule(1, 1, GestureAction::paste);
    auto inCenter = tapRule(1, 1, GestureAction::undo);
    inCenter.region = GestureRegion::center;
    auto inEditor = tapRule(1, 1, GestureAction::find);
    inEditor.appBundleID = QStringLiteral("com.example.editor");
    auto both = tapRule(1, 1, GestureAction::newTab);
    both.appBundleID = QStringLiteral("com.example.editor");
    both.region = GestureRegion::center;
    // The case list expects a rule with a custom rectangle around the centre to score the same as
    // a named region, so it beats only the anywhere rule.
    auto custom = tapRule(1, 1, GestureAction::closeTab);
    custom.region = GestureRegion::custom;
    custom.customRegion = NormalizedRegionRect{0.4f, 0.4f, 0.6f, 0.6f};

    const struct {
        const char* name;
        std::vector<GestureRule> rules;
        GestureAction expected;
    } cases[] = {
        {"tie keeps the earlier rule", {anywhere, anywhereLater}, GestureAction::copy},
        {"a region beats anywhere", {anywhere, inCenter}, GestureAction::undo},
        {"an application beats a region", {inCenter, inEditor}, GestureAction::find},
        {"application and region beat both", {inEditor, inCenter, both}, GestureAction::newTab},
        {"a custom region scores the region point", {anywhere, custom}, GestureAction::closeTab},
    };
    // Each case taps one second after the last one, so no tap falls inside the previous tap's
    // window and chains into a multi-tap. clearDispatched limits ranActions to the current case.
    double t = 1.0;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        setRules(testCase.rules);
        clearDispatched();
        play(tapAt(t));
        EXPECT_EQ(ranActions(), std::vector{testCase.expected});
        t += 1.0;
    }
}

TEST_F(GestureHandlingTest, AGestureThatALateFingerStartsAgainBeganWhereTheFingersThenWere) {
    // A two-finger swipe up bound in the middle band of the pad. One finger
    // lands low and slides up alone; 0.35 s later a second one lands beside
    // it and both swipe: the swipe began at the two, in the band, not where
    // the first finger landed below it.
    auto rule = swipeRule(2, Direction::up, GestureAction::copy);
    // The first finger lands at y 0.15, below the band of this rectangle. A match therefore proves
    // the swipe's origin was taken where both fingers were, not where the first finger landed.
    rule.region = GestureRegion::custom;
    rule.customRegion = NormalizedRegionRect{0.2f, 0.4f, 0.6f, 0.6f};
    setRules({rule});
    // The first finger moves to y 0.45 over five frames ending at 1.25. The second lands at 1.35.
    // Both then move 0.2 upward over eight frames ending at 1.55, and both lift at 1.56.
    play(test::frames()
             .touch(1, 0.3f, 0.15f)
             .at(1.0)
             .moveTo(1, 0.3f, 0.45f)
             .over(1.25, 5)
             .touch(2, 0.45f, 0.45f)
             .at(1.35)
             .moveBy(1, 0, 0.2f)
             .moveBy(2, 0, 0.2f)
             .over(1.55, 8)
             .up(1.56));
    EXPECT_EQ(ranActions(), std::vector{GestureAction::copy});
}

TEST_F(GestureHandlingTest, RequiredModifiersMustEqualTheHeldOnesExactly) {
    auto plain = tapRule(1, 1, GestureAction::copy);
    auto withShift = tapRule(1, 1, GestureAction::paste);
    withShift.requiredModifiers = kShift;
    auto withCommand = tapRule(1, 1, GestureAction::undo);
    withCommand.requiredModifiers = kCommand;
    // Three one-tap rules that differ only in their required modifiers. The taps are one second
    // apart, so none of them chains.
    setRules({plain, withShift, withCommand});

    // Shift alone equals withShift's requirement exactly, so paste runs; plain, which requires
    // zero, does not.
    h.keyboard.hold(modifier_flag::shift);  // held as the finger lands
    play(tapAt(1.0));
    h.keyboard.releaseAll();
    // Super and Alt: the Super rule is no subset match
    h.keyboard.hold(modifier_flag::command);
    h.keyboard.hold(modifier_flag::option);
    // Command and option are held together. withCommand requires only command, a subset of what is
    // held, yet the expected list shows that no rule runs for this tap.
    play(tapAt(2.0));
    h.keyboard.releaseAll();
    // With no modifiers held, only plain matches, because its requirement is zero.
    play(tapAt(3.0));
    EXPECT_EQ(ranActions(), (std::vector{GestureAction::paste, GestureAction::copy}));
}

TEST_F(GestureHandlingTest, ModifiersAreThoseHeldAtFirstContactNotAtRecognition) {
    auto withShift = tapRule(1, 1, GestureAction::paste);
    withShift.requiredModifiers = kShift;
    setRules({withShift});
    const auto script = tapAt(1.0);
    const auto& frames = script.build();
    // Shift is held only while the first frame, the contact, is played. It is released for the
    // remaining frames, including the lift where the tap is recognised. Paste still runs because
    // the modifiers are sampled at first contact.
    h.keyboard.hold(modifier_flag::shift);
    play({frames.front()});
    h.keyboard.releaseAll();
    play({frames.begin() + 1, frames.end()});
    EXPECT_EQ(ranActions(), std::vector{GestureAction::paste});
}

TEST_F(GestureHandlingTest, AnApplicationRuleNeverMatchesWithoutAFrontApplication) {
    auto inEditor = tapRule(1, 1, GestureAction::find);
    inEditor.appBundleID = QStringLiteral("com.example.editor");
    setRules({inEditor});
    // With no front application, the application rule must fail outright rather than fall back to
    // matching anywhere.
    h.frontmost.setBundleIdentifier(std::nullopt);
    play(tapAt(1.0));
    EXPECT_TRUE(dispatched().empty());
}

TEST_F(GestureHandlingTest, KindFingersDirectionAndTapCountDecideWhatMatches) {
    // The pinch rule is bound with direction up and three taps, yet the one-tap pinch to the right
    // in the last case still matches. The case list therefore shows that direction and tap count
    // are ignored for a pinch as well.
    auto pinch = makeRule(Kind::pinchIn, 2, GestureAction::zoomOut, Direction::up, 3);
    setRules({tapRule(2, 1, GestureAction::copy), swipeRule(3, Direction::right, GestureAction::nextTab), pinch});
    const struct {
        GestureDescriptor gesture;
        std::optional<GestureAction> expected;
    } cases[] = {
        {{Kind::tap, 2, Direction::right, 2}, std::nullopt},        // two taps, one-tap rule
        {{Kind::tap, 2, Direction::left, 1}, GestureAction::copy},  // direction of a tap is ignored
        {{Kind::swipe, 3, Direction::left, 1}, std::nullopt},
        {{Kind::swipe, 4, Direction::right, 1}, std::nullopt},
        {{Kind::swipe, 3, Direction::right, 2}, GestureAction::nextTab},  // tap count of a swipe is ignored
        {{Kind::pinchIn, 2, Direction::right, 1}, GestureAction::zoomOut},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(test::describe(testCase.gesture));
        clearDispatched();
        // Calls the handler directly with hand-made descriptors, so recognition plays no part.
        // Only rule matching on kind, finger count, direction and tap count is exercised.
        // clearDispatched keeps each case independent of the earlier ones.
        c.handleRecognizedGesture(testCase.gesture, contextAt(0.5f, 0.5f));
        if (testCase.expected) {
            EXPECT_EQ(ranActions(), std::vector{*testCase.expected});
        } else {
            EXPECT_TRUE(dispatched().empty());
        }
    }
}

TEST_F(GestureHandlingTest, ContinuousActionsStepOnceAndOthersAreSkippedOrRun) {
    // Taps: the trackers follow moving fingers only, so these reach the
    // gesture handler.
    setRules({tapRule(2, 1, GestureAction::volumeUp), tapRule(3, 1, GestureAction::keyboardBrightnessDown),
              tapRule(4, 1, GestureAction::scrubVideo), tapRule(1, 1, GestureAction::none)});
    play(tapAt(1.0, 0.4f, 0.5f, 2));
    play(tapAt(2.0, 0.4f, 0.5f, 3));
    // Captured after the backlight step and before the scrub and none taps. The later check then
    // shows that those two taps leave the status untouched.
    const QString status = c.status();
    play(tapAt(3.0, 0.3f, 0.5f, 4));
    play(tapAt(4.0));
    QStringList steps;
    // Keeps only the adjust calls from the log. Each continuous action is expected to step exactly
    // once: volume by +0.06 and the keyboard backlight by -0.0625. scrubVideo adds no step, and
    // none runs nothing.
    for (const QString& call : h.log.calls) {
        if (call.startsWith(QStringLiteral("adjust"))) steps.append(call);
    }
    EXPECT_EQ(steps, (QStringList{QStringLiteral("adjustOutputVolume(0.06)"),
                                  QStringLiteral("adjustKeyboardBacklight(-0.0625)")}));
    EXPECT_EQ(status, QStringLiteral("键盘背光")) << "the backlight's own notice";
    EXPECT_TRUE(h.videoScrubber->steps.empty());
    // These actions go to the logged platform calls, not to the dispatcher, so nothing is
    // dispatched.
    EXPECT_TRUE(dispatched().empty());
    EXPECT_EQ(c.status(), status);
    // A rule bound to none still records its gesture's title as the last recognised gesture.
    EXPECT_EQ(c.lastRecognizedGesture(), tapRule(1, 1, GestureAction::none).gesture.title());
}

TEST_F(GestureHandlingTest, AChangedFrontApplicationCancelsAWaitingTap) {
    setRules({tapRule(1, 1, GestureAction::copy), tapRule(1, 2, GestureAction::paste)});

    // No frame sees the change: the tap fires and the handler cancels it.
    play(tapAt(1.0));
    // The front application changes while the double-tap wait is open and no frame is delivered,
    // so the recogniser itself never sees the change.
    h.frontmost.setBundleIdentifier(QStringLiteral("com.example.browser"));
    // The wait ends at 1.48. The handler compares the applications, cancels, sets the cancellation
    // status and shows no HUD notice.
    h.time.advanceTo(2.0);
    EXPECT_TRUE(dispatched().empty());
    EXPECT_EQ(c.status(), QStringLiteral("前台应用已变化，已取消手势操作。"));
    EXPECT_TRUE(h.hud->notices.empty());

    // A frame sees the change first: the reset drops the waiting tap.
    c.setStatus(QStringLiteral("-"));
    // The status was set to "-" just before this, so the final check can show that this path
    // leaves it alone instead of reporting a cancellation.
    play(tapAt(3.0));
    h.frontmost.setBundleIdentifier(QStringLiteral("com.example.editor"));
    // A frame with no touches at 3.2 falls inside the wait that ends at 3.12 + 0.36 = 3.48. That
    // is enough for the frame path to see the new front application and reset, which drops the
    // waiting tap.
    play(test::frames().at(3.2));
    EXPECT_FALSE(c.session(kPad) != nullptr && c.session(kPad)->hasPendingTap());
    h.time.advanceTo(5.0);
    EXPECT_TRUE(dispatched().empty());
    EXPECT_EQ(c.status(), QStringLiteral("-"));
}

TEST_F(GestureHandlingTest, TypingProtectionIgnoresATouchJustAfterAKeyButNotAfterOurOwnKey) {
    setRules({tapRule(1, 1, GestureAction::copy)});
    // The key comes at 10.0 and the tap at 10.5, inside the typing window. The contact is ignored
    // before any recogniser exists for the pad, so the session stays null.
    h.time.advanceTo(10.0);
    c.typingMonitor().handleKeyDown(keyFromKeyboard());
    play(tapAt(10.5));
    EXPECT_TRUE(dispatched().empty());
    EXPECT_EQ(c.status(), QStringLiteral("打字防误触：已忽略本次接触"));
    EXPECT_EQ(c.session(kPad), nullptr) << "no recognizer saw the frames";

    // The window has passed; the lifted device is no longer blocked.
    play(tapAt(11.2));
    EXPECT_EQ(ranActions(), std::vector{GestureAction::copy});

    // A key we synthesised ourselves is no typing.
    clearDispatched();
    h.time.advanceTo(20.0);
    InputEvent own = keyFromKeyboard();
    own.origin = EventOrigin::ownProcess;
    c.typingMonitor().handleKeyDown(own);
    play(tapAt(20.5));
    EXPECT_EQ(ranActions(), std::vector{GestureAction::copy});
}

TEST_F(GestureHandlingTest, AGestureWithinTheTypingWindowIsDroppedUnlessPractisingOrLearning) {
    setRules({swipeRule(3, Direction::right, GestureAction::nextTab)});
    const GestureDescriptor swipe{Kind::swipe, 3, Direction::right, 1};
    h.time.advanceTo(10.0);
    c.typingMonitor().handleKeyDown(keyFromKeyboard());
    // Recorded before the drop so it can be compared afterwards.
    const QString before = c.lastRecognizedGesture();

    // These two times pin the window. A gesture 0.59 s after the key is dropped and one at 0.61 s
    // runs, so the window lasts 0.6 s from the key.
    h.time.advanceTo(10.59);
    c.handleRecognizedGesture(swipe, contextAt(0.5f, 0.5f));
    EXPECT_TRUE(dispatched().empty());
    EXPECT_EQ(c.lastRecognizedGesture(), before) << "a dropped gesture leaves every output alone";

    // Practice mode is exempt from the window: the gesture is reported by its title even though it
    // still falls at 10.59.
    c.setPracticeMode(true);
    c.handleRecognizedGesture(swipe, contextAt(0.5f, 0.5f));
    EXPECT_EQ(c.lastRecognizedGesture(), QStringLiteral("三指向右滑动"));
    c.setPracticeMode(false);

    h.time.advanceTo(10.61);
    c.handleRecognizedGesture(swipe, contextAt(0.5f, 0.5f));
    EXPECT_EQ(ranActions(), std::vector{GestureAction::nextTab});

    // With protection switched off, a gesture at the same instant as a new key runs, which makes
    // two dispatches in total.
    h.settings.setTypingProtectionEnabled(false);
    h.time.advanceTo(11.0);
    c.typingMonitor().handleKeyDown(keyFromKeyboard());
    c.handleRecognizedGesture(swipe, contextAt(0.5f, 0.5f));
    EXPECT_EQ(dispatched().size(), 2u);
}

TEST_F(GestureHandlingTest, PracticeReportsWhatWouldRunAndRunsNothing) {
    setRules({tapRule(1, 1, GestureAction::playPause)});
    c.setPracticeMode(true);
    play(tapAt(1.0));
    // The lift at 1.12 plus the fixed 0.4 s gives 1.52. With only a one-tap rule, the real path
    // fires on the lift, but practice always waits.
    h.time.advanceTo(1.519);
    EXPECT_TRUE(h.hud->notices.empty()) << "practice waits a fixed 0.4 s for a further tap";
    h.time.advanceTo(1.521);
    EXPECT_TRUE(dispatched().empty());
    EXPECT_EQ(c.status(), QStringLiteral("单指轻点一下 → 播放 / 暂停（仅练习）"));
    ASSERT_EQ(h.hud->notices.size(), 1u);
    // The notice repeats the status text with the hand.draw symbol, as information.
    EXPECT_EQ(h.hud->notices[0], (HUDNotice{c.status(), QStringLiteral("hand.draw"), HUDNotice::Kind::information}));
    EXPECT_EQ(c.menuStatusText(), QStringLiteral("练习中"));

    // A gesture without any rule: the diagnosis names the reason.
    play(swipeAt(2.0, 3, 0.2f, 0));
    // The three-finger swipe has no rule, so the diagnosis replaces the practice report.
    EXPECT_EQ(c.status(), QStringLiteral("还没有绑定这个手势"));

    // In a disabled application practice still reports, and says so.
    h.settings.setDisabledApplications(
        {DisabledApplication{QStringLiteral("com.example.editor"), QStringLiteral("Ed")}});
    // The same one-tap rule, now in a disabled application: practice still reports, the status
    // says the application is disabled, and nothing is dispatched.
    play(tapAt(3.0));
    h.time.advanceTo(4.0);
    EXPECT_EQ(c.status(), QStringLiteral("此应用已禁用自定义手势（仅练习）"));
    EXPECT_TRUE(dispatched().empty());
}

TEST_F(GestureHandlingTest, LearningCapturesTheNextGestureOnceAndRunsNothing) {
    setRules({swipeRule(3, Direction::right, GestureAction::nextTab)});
    h.settings.setDisabledApplications(
        {DisabledApplication{QStringLiteral("com.example.editor"), QStringLiteral("Ed")}});
    c.setSettingUpGesture(true);
    EXPECT_EQ(c.menuStatusText(), QStringLiteral("设置中 · 控制暂停"));
    // Setting up without learning pauses control, so this swipe at 1.0 is neither run nor learned.
    play(swipeAt(1.0, 3, 0.2f, 0));
    EXPECT_FALSE(c.learnedGesture().has_value()) << "an open editor that is not capturing ignores gestures";

    c.setLearningGesture(true);
    EXPECT_EQ(c.menuStatusText(), QStringLiteral("正在录入手势"));
    // The spy starts counting only now, so it sees only emissions caused by the capture.
    QSignalSpy resets(&c, &TrackpadController::actionEpochChanged);
    // The swipe is captured despite the bound rule and the disabled application, and nothing is
    // dispatched. Learning switches itself off after this one gesture.
    play(swipeAt(2.0, 3, 0.2f, 0));
    EXPECT_EQ(c.learnedGesture(), (GestureDescriptor{Kind::swipe, 3, Direction::right, 1}));
    EXPECT_FALSE(c.isLearningGesture());
    EXPECT_GE(resets.count(), 1);
    EXPECT_EQ(c.status(), QStringLiteral("已录入：三指向右滑动"));
    ASSERT_FALSE(h.hud->notices.empty());
    EXPECT_EQ(h.hud->notices.back(),
              (HUDNotice{QStringLiteral("三指向右滑动"), QStringLiteral("checkmark"), HUDNotice::Kind::information}));
    EXPECT_TRUE(dispatched().empty());

    // One-shot: the next gesture is ignored again (the editor is still open).
    play(swipeAt(3.0, 3, 0, 0.2f, 0.3f, 0.3f));
    // The later swipe differs from the captured one, yet learnedGesture stays as it was.
    EXPECT_EQ(c.learnedGesture(), (GestureDescriptor{Kind::swipe, 3, Direction::right, 1}));
}

TEST_F(GestureHandlingTest, LearningWaitsAFixedTapWindowAndCapturesADoubleTap) {
    c.setSettingUpGesture(true);
    c.setLearningGesture(true);
    // The second tap starts 0.3 s after the first lift, within learning's fixed 0.4 s window, so
    // both taps count toward one gesture.
    play(tapAt(1.0).then(tapAt(1.3)));  // second tap 0.3 s after the first lift
    EXPECT_FALSE(c.learnedGesture().has_value());
    // The second tap lifts at 1.42, and capture comes 0.4 s later at 1.82, which the checks at
    // 1.819 and 1.821 bracket.
    h.time.advanceTo(1.42 + 0.399);
    EXPECT_FALSE(c.learnedGesture().has_value());
    h.time.advanceTo(1.42 + 0.401);
    ASSERT_TRUE(c.learnedGesture().has_value());
    // Compared with isSameGesture rather than ==.
    EXPECT_TRUE(c.learnedGesture()->isSameGesture(GestureDescriptor{Kind::tap, 1, Direction::right, 2}));
}

TEST_F(GestureHandlingTest, EveryGestureReachingTheHandlerIsAnnouncedEvenWhenDropped) {
    QSignalSpy announced(&c, &TrackpadController::gestureRecognized);
    const GestureDescriptor swipe{Kind::swipe, 3, Direction::left, 1};
    // With control disabled, the gesture is still announced through gestureRecognized with its
    // descriptor, but the last-recognised text keeps its initial value.
    c.setEnabled(false);
    c.handleRecognizedGesture(swipe, contextAt(0.5f, 0.5f));
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).value<GestureDescriptor>(), swipe);
    EXPECT_EQ(c.lastRecognizedGesture(), QStringLiteral("尚未识别手势"));
}

TEST_F(GestureHandlingTest, APhysicalClickPassesOnlyWhileControlIsOnAndNotSuspended) {
    setRules({makeRule(Kind::click, 2, GestureAction::copy)});
    const GestureDescriptor click{Kind::click, 2, Direction::right, 1};
    // handleClick dispatches nothing while setReviewingConflicts is on, nor while control is
    // disabled. Only the third call, with control enabled and not suspended, runs copy.
    c.setReviewingConflicts(true);
    c.handleClick(click, contextAt(0.5f, 0.5f));
    c.setReviewingConflicts(false);
    c.setEnabled(false);
    c.handleClick(click, contextAt(0.5f, 0.5f));
    EXPECT_TRUE(dispatched().empty());
    c.setEnabled(true);
    c.handleClick(click, contextAt(0.5f, 0.5f));
    EXPECT_EQ(ranActions(), std::vector{GestureAction::copy});
}

}  // namespace
}  // namespace glidra
