/*
 * Gathers one simulated instance of each system service the action executors use, so a test builds
 * the whole simulated system with one declaration. Members are built in declaration order. The
 * screenshot service is tied to the clipboard, and the poster is tied to the event taps, so a
 * picked screenshot lands in the same clipboard and a posted event reaches the same taps a test
 * inspects.
 */
#pragma once

#include "platform/sim/SimAudioDevices.h"
#include "platform/sim/SimBrowserPageSource.h"
#include "platform/sim/SimClipboard.h"
#include "platform/sim/SimDesktopPreferences.h"
#include "platform/sim/SimDesktopViews.h"
#include "platform/sim/SimEventPoster.h"
#include "platform/sim/SimFileBookmarks.h"
#include "platform/sim/SimInputInterceptor.h"
#include "platform/sim/SimInteractiveScreenshot.h"
#include "platform/sim/SimKeyboardBacklight.h"
#include "platform/sim/SimPowerAssertions.h"
#include "platform/sim/SimProcessRunner.h"
#include "platform/sim/SimScreenCovers.h"
#include "platform/sim/SimScreenKeyboardSetting.h"
#include "platform/sim/SimScreens.h"
#include "platform/sim/SimSystemEvents.h"
#include "platform/sim/SimSystemPower.h"
#include "platform/sim/SimTextSelectionAccess.h"
#include "platform/sim/SimTranslationPresenter.h"
#include "platform/sim/SimWindowControl.h"
#include "platform/sim/SimWorkspace.h"

namespace glidra::sim {

// Everything the action executors act on, simulated: posted events pass
// through the event taps as the system sends them, so the executors' own
// taps see them.
struct SimActionSystem {
    SimEventPoster poster;
    SimInputInterceptor taps;
    SimDesktopViews desktopViews;
    SimSystemEvents systemEvents;
    SimAudioDevices audio;
    SimPowerAssertions power;
    SimKeyboardBacklight keyboardBacklight;
    SimDesktopPreferences desktopPreferences;
    SimScreenCovers screenCovers;
    SimClipboard clipboard;
    // Built with a reference to the clipboard, which is declared above it and so is already
    // constructed; declaring clipboard below this line would hand over an object not yet built.
    SimInteractiveScreenshot screenshots{clipboard};
    SimBrowserPageSource browserPages;
    SimTextSelectionAccess textSelection;
    SimTranslationPresenter translation;
    SimWorkspace workspace;
    SimScreenKeyboardSetting screenKeyboard;
    SimWindowControl windows;
    SimScreens screens;
    SimSystemPower systemPower;
    SimFileBookmarks bookmarks;
    SimProcessRunner processes;

    // Only a pointer to the taps is stored here, so it does not matter that taps is declared after
    // poster; every event posted from then on is recorded and then delivered through the installed
    // taps.
    SimActionSystem() { poster.routeThrough(&taps); }
};

}  // namespace glidra::sim
