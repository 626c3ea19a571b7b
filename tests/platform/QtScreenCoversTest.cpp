/*
 * Tests the Qt cover windows that CleaningScreenCover shows, on the offscreen platform, whose
 * screen list OffscreenScreens replaces at run time. The fixture starts with two screens side by
 * side. Each test shows the cover, then reads every cover id's window geometry and counts its
 * visible hint labels. Simulated time drives the exit hint's timeout, and drain is called after
 * each screen change or hide so its effects are in place before the checks. Hiding must delete the
 * windows and not just hide them.
 */
#include "executors/CleaningScreenCover.h"
#include "platform/linux/gui/QtScreenCovers.h"
#include "support/QtPrinters.h"
#include "support/SimTime.h"

#include <gtest/gtest.h>

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace glidra {
namespace {

using linux_platform::QtScreenCovers;

// Attaches screens to the offscreen platform as a monitor being plugged in
// would: the platform's own configuration call, which takes its native
// interface.
class OffscreenScreens {
public:
    // On any platform but offscreen, both function pointers stay null and isAvailable is false, so
    // the fixture skips.
    OffscreenScreens() {
        native_ = QGuiApplication::platformNativeInterface();
        if (!native_ || QGuiApplication::platformName() != QLatin1String("offscreen")) return;
        // The integration hands each function out as an untyped pointer, which is cast back to its
        // real signature.
        configuration_ = reinterpret_cast<QJsonObject (*)(QPlatformNativeInterface*)>(
            native_->nativeResourceForIntegration("configuration"));
        setConfiguration_ = reinterpret_cast<void (*)(const QJsonObject&, QPlatformNativeInterface*)>(
            native_->nativeResourceForIntegration("setConfiguration"));
        // The starting configuration is saved so that the destructor can put the real screens back
        // after the test.
        if (configuration_) original_ = configuration_(native_);
    }
    ~OffscreenScreens() {
        if (setConfiguration_) setConfiguration_(original_, native_);
    }

    bool isAvailable() const { return configuration_ && setConfiguration_; }

    // Requires isAvailable, since setConfiguration_ is called unchecked. The screens are named
    // screen1, screen2 and so on in order, at 96 dpi and a device pixel ratio of 1.
    void set(const std::vector<QRect>& geometries) {
        QJsonArray screens;
        int number = 0;
        for (const QRect& rect : geometries) {
            screens.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("screen%1").arg(++number)},
                                       {QStringLiteral("x"), rect.x()},
                                       {QStringLiteral("y"), rect.y()},
                                       {QStringLiteral("width"), rect.width()},
                                       {QStringLiteral("height"), rect.height()},
                                       {QStringLiteral("logicalDpi"), 96},
                                       {QStringLiteral("logicalBaseDpi"), 96},
                                       {QStringLiteral("dpr"), 1}});
        }
        // The original's other settings are kept, and only its screens entry is replaced.
        QJsonObject configuration = original_;
        configuration[QStringLiteral("screens")] = screens;
        setConfiguration_(configuration, native_);
    }

private:
    QPlatformNativeInterface* native_ = nullptr;
    QJsonObject (*configuration_)(QPlatformNativeInterface*) = nullptr;
    void (*setConfiguration_)(const QJsonObject&, QPlatformNativeInterface*) = nullptr;
    QJsonObject original_;
};

const QRect kLeft(0, 0, 1280, 800);
// kRight starts at x 1280, where kLeft ends, and kBelow starts at y 800, under kLeft, so no two
// screens overlap.
const QRect kRight(1280, 0, 1920, 1080);
const QRect kBelow(0, 800, 1024, 768);

struct QtScreenCoversTest : ::testing::Test {
    OffscreenScreens screens;
    test::SimTime time;
    QtScreenCovers covers;
    // Declared after covers and time, so it is built after them and destroyed before the objects
    // it references.
    CleaningScreenCover cover{covers, time.scheduler};

    void SetUp() override {
        if (!screens.isAvailable()) GTEST_SKIP() << "the offscreen platform cannot change its screens here";
        screens.set({kLeft, kRight});
        test::SimTime::drain();
    }

    std::vector<QRect> coverGeometries() const {
        std::vector<QRect> geometries;
        for (const ScreenCovers::CoverId id : cover.windows()) {
            QWidget* window = covers.window(id);
            // A missing or hidden window is recorded as an empty rect, so it shows up as a
            // mismatch in the comparison.
            geometries.push_back(window && window->isVisible() ? window->geometry() : QRect());
        }
        return geometries;
    }
    int visibleHints() const {
        int count = 0;
        for (const ScreenCovers::CoverId id : cover.windows()) {
            if (QLabel* label = covers.hintLabel(id); label && label->isVisible()) ++count;
        }
        return count;
    }
};

TEST_F(QtScreenCoversTest, BlackTopmostWindowsCoverEveryScreenWithoutAPointer) {
    cover.show();
    EXPECT_EQ(coverGeometries(), (std::vector<QRect>{kLeft, kRight}));
    for (const ScreenCovers::CoverId id : cover.windows()) {
        QWidget* window = covers.window(id);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::black));
        EXPECT_EQ(window->cursor().shape(), Qt::BlankCursor);
        // An 8 by 8 corner is grabbed, and one pixel inside it must be black: the window is
        // painted black, not just given a black palette.
        const QImage pixels = window->grab(QRect(0, 0, 8, 8)).toImage();
        EXPECT_EQ(pixels.pixelColor(2, 2), QColor(Qt::black));
        QLabel* hint = covers.hintLabel(id);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->text(), QStringLiteral("连按两次 Esc 提前退出"));
        EXPECT_EQ(hint->font().pixelSize(), 17);
    }

    // Once the hint's time has passed, every hint is hidden but both covers stay up.
    time.advanceBy(CleaningScreenCover::kExitHintDuration);
    EXPECT_EQ(visibleHints(), 0);
    EXPECT_EQ(coverGeometries().size(), 2u);

    // The ids are copied before hide, because after it they are only used to check that each
    // window is gone.
    const auto windows = cover.windows();
    cover.hide();
    for (const ScreenCovers::CoverId id : windows) EXPECT_EQ(covers.window(id), nullptr);
    test::SimTime::drain();
    // drain lets deferred deletions finish before the check that no top-level widget is left.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "the covers are gone, not just hidden";
}

TEST_F(QtScreenCoversTest, CoversFollowScreensThatComeAndGo) {
    QSignalSpy changed(&covers, &ScreenCovers::screensChanged);
    // Without this connection, nothing would rebuild the covers when the screens change.
    QObject::connect(&covers, &ScreenCovers::screensChanged, &cover, &CleaningScreenCover::rebuildWindows);
    cover.show();

    screens.set({kLeft, kRight, kBelow});
    test::SimTime::drain();
    // Replacing the list adds a screen in one configuration change, and the covers must report it
    // as a single signal.
    EXPECT_EQ(changed.count(), 1) << "a burst of screen changes is reported once";
    EXPECT_EQ(coverGeometries(), (std::vector<QRect>{kLeft, kRight, kBelow}));
    EXPECT_EQ(visibleHints(), 3);

    time.advanceBy(CleaningScreenCover::kExitHintDuration);
    // The hint time ran out before the change, so the rebuilt cover shows no hint, as the count of
    // 0 below checks.
    screens.set({kRight});
    test::SimTime::drain();
    EXPECT_EQ(coverGeometries(), (std::vector<QRect>{kRight}));
    EXPECT_EQ(visibleHints(), 0);
    EXPECT_EQ(covers.window(cover.windows().front())->cursor().shape(), Qt::BlankCursor)
        << "a rebuilt cover keeps the pointer hidden";

    cover.hide();
    test::SimTime::drain();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

}  // namespace
}  // namespace glidra
