#include "views/rules/GestureRuleEditor.h"

#include "channel/EngineStatus.h"
#include "gestures/GestureRuleValidator.h"
#include "platform/Workspace.h"
#include "settings/ControlSettings.h"
#include "views/ViewContext.h"
#include "views/actions/ApplicationChooser.h"
#include "views/kit/Discard.h"
#include "views/kit/FocusFollower.h"
#include "views/kit/LayoutTabOrder.h"
#include "views/kit/ProminentButton.h"
#include "views/kit/ScreenRoom.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/Symbols.h"
#include "views/pages/Divider.h"
#include "views/rules/GestureActionStepView.h"
#include "views/rules/GestureCaptureStepView.h"
#include "views/rules/GestureConflictNotice.h"
#include "views/rules/GestureRuleOptionsView.h"
#include "views/rules/RegionSelectionSheet.h"
#include "views/rules/SystemGestureAdviceView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace glidra {

namespace {

using Kind = GestureDescriptor::Kind;
using Direction = GestureDescriptor::Direction;

// A sheet's QPushButtons answer Return by default; this editor has no
// default action, so none of them may.
void noAutoDefault(QWidget* root) {
    for (auto* button : root->findChildren<QPushButton*>()) button->setAutoDefault(false);
}

}  // namespace

GestureRuleEditor::GestureRuleEditor(ViewContext& context, GestureRule rule, SaveHandler onSave, QWidget* parent)
    : QDialog(parent),
      context_(context),
      settings_(context.settings),
      engine_(context.engine),
      rule_(std::move(rule)),
      onSave_(std::move(onSave)),
      isEditing_(rule_.action != GestureAction::none),
      step_(isEditing_ ? 1 : 0),
      hasGesture_(isEditing_),
      keys_(RuleModifierKeys::of(rule_.requiredModifiers)) {
    opened_ = preparedRule();
    setObjectName(QStringLiteral("ruleEditor"));
    setAttribute(Qt::WA_DeleteOnClose);

    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    message_ = new kit::StyledLabel({}, kit::TextStyle::callout);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);

    // Each step scrolls in its own panes when the screen is small, the
    // header and the buttons staying in sight: a scrolling body round them
    // would stand its bar beside the panes' own.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(18);
    layout->addWidget(buildHeader());
    layout->addLayout(content_, 1);
    layout->addWidget(message_);
    layout->addWidget(glidra::divider());
    layout->addWidget(buildToolbar());

    showStep();

    connect(&engine_, &channel::EngineStatus::learnedGestureChanged, this, &GestureRuleEditor::onCapturedGesture);
    connect(&engine_, &channel::EngineStatus::changed, this, [this] {
        if (engine_.isLearningGesture() != learningShown_) refresh();
    });
    connect(&engine_, &channel::EngineStatus::learningAnswered, this, &GestureRuleEditor::onLearningAnswered);
    connect(&settings_, &ControlSettings::rulesChanged, this, &GestureRuleEditor::refresh);
    connect(&settings_, &ControlSettings::edgeWidthChanged, this, &GestureRuleEditor::refresh);
    // Save, "取消" and Escape all finish the dialog; deletion without a
    // finish is caught by the destructor.
    connect(this, &QDialog::finished, this, &GestureRuleEditor::stopCapture);
}

GestureRuleEditor::~GestureRuleEditor() { stopCapture(); }

QWidget* GestureRuleEditor::buildHeader() {
    auto* header = new QWidget;
    title_ = new kit::StyledLabel;
    title_->setObjectName(QStringLiteral("title"));
    title_->setTextStyle(kit::TextStyle::title2, QFont::Bold);
    changeGesture_ = new QPushButton(kit::symbolIcon(QStringLiteral("hand.draw")), tr("更换手势"));
    changeGesture_->setObjectName(QStringLiteral("changeGesture"));
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(changeGesture_, 0, Qt::AlignVCenter);
    connect(changeGesture_, &QPushButton::clicked, this, &GestureRuleEditor::changeGesture);
    return header;
}

QWidget* GestureRuleEditor::buildToolbar() {
    auto* toolbar = new QWidget;
    cancel_ = new QPushButton(tr("取消"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    primary_ = new QPushButton;
    primary_->setObjectName(QStringLiteral("primary"));
    primary_->setMinimumHeight(32);
    kit::makeProminent(primary_);
    auto* layout = new QHBoxLayout(toolbar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cancel_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(primary_, 0, Qt::AlignVCenter);
    // Said outright: no question.
    connect(cancel_, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(primary_, &QPushButton::clicked, this, &GestureRuleEditor::primaryAction);
    return toolbar;
}

bool GestureRuleEditor::wouldDropChanges() const {
    return rule_.action != GestureAction::none && preparedRule() != opened_;
}

void GestureRuleEditor::reject() {
    if (!wouldDropChanges()) {
        QDialog::reject();
        return;
    }
    askBeforeDropping();
}

// Escape is pressed for many a thing (a menu, a recording): the work goes
// only on a clear answer, and the question's own Escape keeps it.
void GestureRuleEditor::askBeforeDropping() {
    if (dropConfirmation_) {
        dropConfirmation_->raise();
        return;
    }
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("dropConfirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::NoIcon);
    // A stored rule loses only what was changed here. The lines break where
    // the phrases do: the box may be narrower than the sentence, and a break
    // of its own could fall inside a word.
    const QString question = isEditing_ ? tr("放弃这些修改？") : tr("放弃这个手势？");
    box->setWindowTitle(question);
    box->setText(question);
    box->setInformativeText(isEditing_ ? tr("只放弃这次的修改，\n手势保持原来的设置。")
                                       : tr("已选择的动作和设置，\n都不会保存。"));
    auto* keep = box->addButton(tr("继续编辑"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepEditing"));
    auto* drop = box->addButton(tr("放弃"), QMessageBox::DestructiveRole);
    drop->setObjectName(QStringLiteral("dropRule"));
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    connect(box, &QMessageBox::finished, this, [this, box, drop] {
        if (box->clickedButton() == drop) QDialog::reject();
    });
    dropConfirmation_ = box;
    box->open();
}

// On a short screen (200 % on a laptop's 768 lines) the room between the
// header and the buttons is the steps': the frame round them narrows.
void GestureRuleEditor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const bool tight = height() < tightHeight;
    const int margin = tight ? 12 : 24;
    layout()->setContentsMargins(margin, margin, margin, margin);
    layout()->setSpacing(tight ? 8 : 18);
}

void GestureRuleEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (appeared_) return;
    appeared_ = true;
    context_.engine.setActivity(channel::asked::Activity::settingUpGesture, true);
}

// Builds the content of the current step afresh, so the action library
// starts with an empty search and no tab each time it is entered.
void GestureRuleEditor::showStep() {
    // The signal that led here may come from inside the old step.
    kit::discard(stepView_);
    stepView_ = step_ == 0 ? buildCaptureStep() : buildActionStep();
    content_->addWidget(stepView_);
    noAutoDefault(this);
    kit::fitToScreen(this, step_ == 0 ? captureSize : actionSize, step_ == 0 ? captureMinimumSize : actionMinimumSize);
    refresh();
}

QWidget* GestureRuleEditor::buildCaptureStep() {
    capture_ = new GestureCaptureStepView(context_);
    connect(capture_, &GestureCaptureStepView::recordClicked, this, &GestureRuleEditor::startCapture);
    connect(capture_, &GestureCaptureStepView::gestureEdited, this, &GestureRuleEditor::editGesture);

    auto* column = new QWidget;
    auto* columnLayout = new QHBoxLayout(column);
    columnLayout->setContentsMargins(0, 12, 0, 12);
    columnLayout->addStretch(1);
    capture_->setMaximumWidth(500);
    columnLayout->addWidget(capture_, 100);
    columnLayout->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("captureScroll"));
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar only when there is something to scroll, as the desktop's own
    // windows show it.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(column);
    kit::scrollToFocus(scroll);
    return scroll;
}

QWidget* GestureRuleEditor::buildActionStep() {
    const GestureRule prepared = preparedRule();
    auto* warnings = new QWidget;
    warnings->setObjectName(QStringLiteral("conflictSection"));
    notice_ = new GestureConflictNotice(context_, conflicts(), upserting(settings_.rules(), prepared), rule_.id);
    advice_ = new SystemGestureAdviceView(prepared, context_.desktop, context_.touchpad);
    // The advice hides itself while it has nothing to say; the slot says
    // whether the section shows it at all.
    adviceSlot_ = new QWidget;
    auto* adviceLayout = new QVBoxLayout(adviceSlot_);
    adviceLayout->setContentsMargins(0, 0, 0, 0);
    adviceLayout->addWidget(advice_);
    auto* warningsLayout = new QVBoxLayout(warnings);
    warningsLayout->setContentsMargins(0, 0, 0, 0);
    warningsLayout->setSpacing(12);
    warningsLayout->addWidget(notice_);
    warningsLayout->addWidget(adviceSlot_);

    options_ = new GestureRuleOptionsView(context_);
    connect(options_, &GestureRuleOptionsView::regionChosen, this, [this](const GestureRegionFields& fields) {
        fields.applyTo(rule_);
        refresh();
    });
    connect(options_, &GestureRuleOptionsView::applicationCleared, this, [this] {
        rule_.appBundleID.clear();
        refresh();
    });
    connect(options_, &GestureRuleOptionsView::chooseApplicationRequested, this, &GestureRuleEditor::chooseApplication);
    connect(options_, &GestureRuleOptionsView::modifiersEdited, this, [this](RuleModifierKeys keys) {
        keys_ = keys;
        refresh();
    });

    actionStep_ = new GestureActionStepView(context_, rule_, warnings, options_);
    connect(actionStep_, &GestureActionStepView::ruleEdited, this, [this](const GestureRule& edited) {
        // The step edits what runs; the gesture and conditions stay the
        // editor's.
        rule_.action = edited.action;
        rule_.parameters = edited.parameters;
        rule_.applicationTarget = edited.applicationTarget;
        rule_.shortcut = edited.shortcut;
        refresh();
    });
    return actionStep_;
}

GestureRule GestureRuleEditor::preparedRule() const {
    GestureRule prepared = rule_;
    prepared.requiredModifiers = keys_.flags();
    return prepared;
}

std::vector<GestureRuleConflict> GestureRuleEditor::conflicts() const {
    auto found = GestureRuleConflict::conflictsForRule(preparedRule(), settings_.rules(), float(settings_.edgeWidth()));
    std::erase_if(found, [](const GestureRuleConflict& conflict) {
        return conflict.kind == GestureRuleConflict::Kind::applicationOverride;
    });
    return found;
}

std::optional<QString> GestureRuleEditor::validationMessage(const GestureRule& rule, bool hasGesture) {
    if (!hasGesture) return tr("请先录入或选择手势。");
    if (const auto fault = GestureRuleValidator::fault(rule)) return GestureRuleValidator::faultText(*fault, rule);
    if (auto message = rule.validationMessage()) return message;
    const bool sideways = rule.gesture.kind == Kind::swipe &&
                          (rule.gesture.direction == Direction::left || rule.gesture.direction == Direction::right);
    if (rule.action == GestureAction::scrubVideo && !sideways) return tr("视频进度需要左右滑动，请更换手势。");
    return std::nullopt;
}

std::optional<QString> GestureRuleEditor::saveProblem(const GestureRule& prepared) const {
    if (auto message = validationMessage(prepared, hasGesture_)) return message;
    const auto& rules = settings_.rules();
    const bool added =
        std::none_of(rules.begin(), rules.end(), [&](const GestureRule& rule) { return rule.id == prepared.id; });
    if (added && rules.size() >= GestureRuleValidator::maximumRules) return GestureRuleValidator::limitText();
    return std::nullopt;
}

// The engine switches control on to learn, and says why when it cannot.
void GestureRuleEditor::startCapture() {
    errorMessage_.clear();
    if (engine_.isLearningGesture()) {
        learningAsked_ = false;
        engine_.stopLearningGesture();
        refresh();
        return;
    }
    learningAsked_ = true;
    engine_.startLearningGesture();
    refresh();
}

void GestureRuleEditor::onLearningAnswered(bool started, const QString& why) {
    if (!std::exchange(learningAsked_, false)) return;
    if (!started) errorMessage_ = why;
    refresh();
}

void GestureRuleEditor::onCapturedGesture() {
    if (step_ != 0) return;
    const auto learned = engine_.learnedGesture();
    if (!learned) return;
    setGesture(*learned);
    hasGesture_ = true;
    step_ = 1;
    showStep();
}

void GestureRuleEditor::advanceToActionStep() {
    learningAsked_ = false;
    engine_.stopLearningGesture();
    errorMessage_.clear();
    step_ = 1;
    showStep();
}

void GestureRuleEditor::changeGesture() {
    step_ = 0;
    errorMessage_.clear();
    showStep();
}

// A new kind brings the finger count into its allowed counts.
void GestureRuleEditor::setGesture(const GestureDescriptor& gesture) {
    const Kind previousKind = rule_.gesture.kind;
    rule_.gesture = gesture;
    if (rule_.gesture.kind != previousKind) {
        rule_.gesture.fingers = normalizedFingerCount(rule_.gesture.kind, rule_.gesture.fingers);
    }
}

// A hand-picked change on the capture step counts as a chosen gesture.
void GestureRuleEditor::editGesture(const GestureDescriptor& gesture) {
    const GestureDescriptor before = rule_.gesture;
    setGesture(gesture);
    if (rule_.gesture != before && step_ == 0 && !engine_.isLearningGesture()) hasGesture_ = true;
    refresh();
}

void GestureRuleEditor::primaryAction() {
    errorMessage_.clear();
    if (step_ == 0) {
        hasGesture_ = true;
        advanceToActionStep();
        return;
    }
    const GestureRule prepared = preparedRule();
    if (const auto message = saveProblem(prepared)) {
        errorMessage_ = *message;
        refresh();
        return;
    }
    if (onSave_) onSave_(prepared);
    accept();
}

void GestureRuleEditor::chooseApplication() {
    auto* chooser = ApplicationChooser::choose(context_.workspace, context_.fileDialogs, this);
    connect(chooser, &ApplicationChooser::chosen, this, &GestureRuleEditor::limitToApplication);
}

// An entry without an identifier cannot name the application a rule is for.
void GestureRuleEditor::limitToApplication(const QString& path) {
    const auto bundle = context_.workspace.loadApplicationBundle(path);
    if (!bundle || !bundle->bundleIdentifier || bundle->bundleIdentifier->isEmpty()) return;
    rule_.appBundleID = *bundle->bundleIdentifier;
    refresh();
}

// Runs once, on whichever comes first of the sheet finishing and its
// destruction. Its own region sheet goes first: it would put back the
// raised setup flag it found.
void GestureRuleEditor::stopCapture() {
    if (!appeared_) return;
    appeared_ = false;
    // Nothing of the sheet needs to follow the flags any more, and it may be
    // half torn down.
    disconnect(&engine_, nullptr, this, nullptr);
    disconnect(&settings_, nullptr, this, nullptr);
    RegionSelectionSheet::closeSheetsIn(this);
    learningAsked_ = false;
    engine_.stopLearningGesture();
    // The engine switches control off again if it switched it on to learn.
    engine_.setActivity(channel::asked::Activity::settingUpGesture, false);
    engine_.setActivity(channel::asked::Activity::recordingShortcut, false);
}

void GestureRuleEditor::refresh() {
    const bool learning = engine_.isLearningGesture();
    learningShown_ = learning;
    const GestureRule prepared = preparedRule();
    const bool hasAction = rule_.action != GestureAction::none;
    const auto validation = saveProblem(prepared);

    title_->setText(step_ == 0 ? tr("添加手势") : isEditing_ ? tr("编辑手势") : tr("选择动作"));
    // The window and a screen reader name the sheet as its title does.
    setWindowTitle(title_->text());
    changeGesture_->setVisible(step_ == 1);

    std::vector<GestureRuleConflict> found;
    if (step_ == 0 && capture_) capture_->setState(rule_.gesture, hasGesture_, learning);
    if (step_ == 1) {
        found = conflicts();
        if (options_) options_->setState(rule_, keys_);
        if (actionStep_) actionStep_->setRule(rule_);
        if (notice_) {
            notice_->setConflicts(found, upserting(settings_.rules(), prepared), rule_.id);
            notice_->setVisible(hasAction && !found.empty());
        }
        if (advice_) advice_->setRule(prepared);
        if (adviceSlot_) adviceSlot_->setVisible(hasAction);
    }

    if (!errorMessage_.isEmpty()) {
        message_->setText(errorMessage_);
        message_->setColour(kit::KitColour::red);
    } else if (step_ == 1 && hasAction && validation) {
        message_->setText(*validation);
        message_->setColour(kit::KitColour::secondary);
    } else {
        message_->clear();
    }
    message_->setVisible(!message_->text().isEmpty());

    const bool duplicate = std::any_of(found.begin(), found.end(), [](const GestureRuleConflict& conflict) {
        return conflict.kind == GestureRuleConflict::Kind::duplicate;
    });
    primary_->setText(step_ == 0 ? tr("选择动作") : hasAction && duplicate ? tr("仍然保存") : tr("保存"));
    primary_->setEnabled(!learning && !(step_ == 1 && validation));
    // Panels rebuilt for the action come where they stand, not after the
    // library built before them.
    kit::followLayoutOrder(this);
}

}  // namespace glidra
