#pragma once

#include "channel/ChannelMessages.h"
#include "platform/ScreenCovers.h"

#include <functional>

namespace glidra::channel {

// The engine's screen covers: the windows open and close them, and tell what
// only they know (how many screens, whether they are in front). Until they
// have said, there is one screen and the windows are not in front.
class RemoteScreenCovers final : public ScreenCovers {
    Q_OBJECT

public:
    using Send = std::function<bool(const EngineMessage&)>;

    explicit RemoteScreenCovers(Send send, QObject* parent = nullptr);

    // What the windows said of their screens and state.
    void apply(const asked::CoverState& state);

    int screenCount() const override { return screens_; }
    CoverId openCover(int screen, const std::optional<QString>& hint) override;
    void removeHint(CoverId cover) override;
    void closeCover(CoverId cover) override;
    bool hidePointerInBackground() override;
    void showPointerInBackground() override;
    bool hidePointer() override;
    void showPointer() override;
    bool isActiveApplication() const override { return active_; }
    std::optional<QString> frontmostApplication() const override { return frontmost_; }
    void activateSelf() override;
    void activate(const QString& application) override;

private:
    Send send_;
    int screens_ = 1;
    bool active_ = false;
    std::optional<QString> frontmost_;
    CoverId next_ = 0;
};

// The windows' side of the covers: carries out what the engine asks on the
// desktop's covers and tells the engine their state whenever it changes.
class ScreenCoversPresenter final : public QObject {
    Q_OBJECT

public:
    using Ask = std::function<bool(const WindowsMessage&)>;

    // `covers` outlives the presenter. The state is told at once.
    ScreenCoversPresenter(ScreenCovers& covers, Ask ask, QObject* parent = nullptr);
    ~ScreenCoversPresenter() override;

    // The covers' messages of the engine; others are not the covers'.
    void present(const EngineMessage& message);
    // The engine went: its covers close and the pointer shows again, so no
    // screen stays black without the engine that would lift it.
    void closeAll();
    // Tells the engine the covers' state (also to an engine started anew).
    void tellState();

private:
    ScreenCovers& covers_;
    Ask ask_;
    // The engine's cover ids, to the desktop's.
    std::map<ScreenCovers::CoverId, ScreenCovers::CoverId> open_;
    bool pointerHidden_ = false;
    bool pointerHiddenInBackground_ = false;
};

}  // namespace glidra::channel
