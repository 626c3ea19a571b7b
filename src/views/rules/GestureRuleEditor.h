#pragma once

#include "gestures/GestureRule.h"
#include "gestures/GestureRuleConflict.h"
#include "views/rules/GestureActionStepView.h"
#include "views/rules/GestureCaptureStepView.h"
#include "views/rules/GestureConflictNotice.h"
#include "views/rules/GestureRuleOptionsView.h"
#include "views/rules/RuleModifierKeys.h"
#include "views/rules/SystemGestureAdviceView.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace glidra {

namespace kit {
class StyledLabel;
}

struct ViewContext;
class ControlSettings;
namespace channel {
class EngineStatus;
}

// The sheet in which one rule is created or edited, in two steps: capture
// the gesture (performed on the touchpad or picked by hand), then choose the
// action and the options. It never writes the settings: a valid rule goes to
// `onSave` once, then the sheet closes. While it is open the controller is
// in its setup state; every way of closing it (save, cancel, Escape,
// deletion, quitting) ends learning, lowers the flags and switches control
// off again when the sheet switched it on to record. Open it with open(); it
// deletes itself when closed.
class GestureRuleEditor : public QDialog {
    Q_OBJECT
public:
    using SaveHandler = std::function<void(GestureRule)>;

    // Each step opens at its default size, as large as the screen allows; the
    // user may resize it down to its minimum, or to what the screen has room
    // for on a smaller one, where the step's panes scroll, each on its own.
    static constexpr QSize captureSize{560, 580};
    static constexpr QSize actionSize{800, 680};
    static constexpr QSize captureMinimumSize{480, 400};
    static constexpr QSize actionMinimumSize{720, 480};
    // Below this height the editor's frame narrows.
    static constexpr int tightHeight = 480;

    GestureRuleEditor(ViewContext& context, GestureRule rule, SaveHandler onSave, QWidget* parent = nullptr);
    ~GestureRuleEditor() override;

    int step() const { return step_; }
    bool hasGesture() const { return hasGesture_; }
    const GestureRule& rule() const { return rule_; }
    RuleModifierKeys modifierKeys() const { return keys_; }
    QString errorMessage() const { return errorMessage_; }

    // The rule as it would be saved: the modifier keys folded in.
    GestureRule preparedRule() const;
    // The conflicts the editor shows: those of the prepared rule with the
    // stored rules, an application rule's precedence left out.
    std::vector<GestureRuleConflict> conflicts() const;

    // Why `rule` cannot be saved yet; nothing when it can. The rule is
    // judged as the settings judge it when they load.
    static std::optional<QString> validationMessage(const GestureRule& rule, bool hasGesture);
    // The same, or that a new rule finds the list full.
    std::optional<QString> saveProblem(const GestureRule& prepared) const;

    // The record button: starts learning, or stops it when it runs.
    void startCapture();
    void primaryAction();
    void changeGesture();
    // Opens the application chooser; the rule is limited to the chosen
    // application once it closes.
    void chooseApplication();

    // Escape and the window's close button: with a chosen action that would
    // be lost, the sheet first asks ("放弃"/"继续编辑"); "取消" closes at once.
    void reject() override;
    // Whether closing now loses an action chosen or changed here.
    bool wouldDropChanges() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applicationChosen(const QString& path);
    QWidget* buildHeader();
    QWidget* buildToolbar();
    void showStep();
    QWidget* buildCaptureStep();
    QWidget* buildActionStep();
    void advanceToActionStep();
    void onCapturedGesture();
    void onLearningAnswered(bool started, const QString& why);
    void setGesture(const GestureDescriptor& gesture);
    void editGesture(const GestureDescriptor& gesture);
    void stopCapture();
    void limitToApplication(const QString& path);
    void refresh();
    void askBeforeDropping();

    ViewContext& context_;
    ControlSettings& settings_;
    channel::EngineStatus& engine_;
    GestureRule rule_;
    // The rule as it was opened, prepared as it would be saved.
    GestureRule opened_;
    SaveHandler onSave_;
    const bool isEditing_;
    int step_;
    bool hasGesture_;
    RuleModifierKeys keys_;
    QString errorMessage_;
    // A start of learning is asked and not yet answered.
    bool learningAsked_ = false;
    // Whether learning was on when last shown.
    bool learningShown_ = false;
    bool appeared_ = false;

    kit::StyledLabel* title_ = nullptr;
    QPushButton* changeGesture_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QPointer<QWidget> stepView_;
    QPointer<GestureCaptureStepView> capture_;
    QPointer<GestureActionStepView> actionStep_;
    QPointer<GestureRuleOptionsView> options_;
    QPointer<GestureConflictNotice> notice_;
    QPointer<SystemGestureAdviceView> advice_;
    QPointer<QWidget> adviceSlot_;
    kit::StyledLabel* message_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* primary_ = nullptr;
    QPointer<QDialog> dropConfirmation_;
};

}  // namespace glidra
