#pragma once

#include "platform/ScreenKeyboardSetting.h"

namespace glidra::sim {

// A desktop's screen keyboard setting as the test makes it: missing at
// first, as on a desktop without one; once it exists it is off, and writing
// it can be refused, or be taken without the keyboard coming on.
class SimScreenKeyboardSetting final : public ScreenKeyboardSetting {
public:
    bool exists() const override { return exists_; }
    bool isOn() const override { return exists_ && on_; }
    bool switchOn() override {
        ++writes_;
        if (!exists_ || refuses_) return false;
        if (!ignoresWrites_) on_ = true;
        return true;
    }

    void setExists(bool exists) { exists_ = exists; }
    void setOn(bool on) { on_ = on; }
    void setRefusesWrites(bool refuses) { refuses_ = refuses; }
    // The write is taken, but the keyboard stays off.
    void setIgnoresWrites(bool ignores) { ignoresWrites_ = ignores; }
    int writes() const { return writes_; }

private:
    bool exists_ = false;
    bool on_ = false;
    bool refuses_ = false;
    bool ignoresWrites_ = false;
    int writes_ = 0;
};

}  // namespace glidra::sim
