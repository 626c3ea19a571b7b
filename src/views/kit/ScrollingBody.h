#pragma once

#include <QScrollArea>

namespace glidra::kit {

// A window's body that scrolls only while the window is smaller than the
// body needs. It asks for the body's own size, so a window laid out around it
// takes the height its content wants where the screen has room, yet it may
// shrink to a few lines. It is no Tab stop of its own: the controls in it
// scroll into view as they take the focus. The body is laid out here rather
// than by QScrollArea's resizable widget, which sizes a body of wrapped text
// for the width it had before the bar took its share and cuts the last line.
class ScrollingBody final : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollingBody(QWidget* body, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The height the body takes at `width`.
    int bodyHeight(int width) const;
    // Sizes the body to the area: its whole width and at least its height,
    // with room for the bar where it does not fit.
    void layOutBody();

    bool layoutQueued_ = false;
};

}  // namespace glidra::kit
