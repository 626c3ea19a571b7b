/*
 * Builds the settings window's content: a splitter with the page list on the left and a scrolling
 * detail column on the right. Choosing a row sets page_, and showSelectedPage() then rebuilds the
 * header, the setup guide and the page widget under the issue container. setPage() goes the other
 * way, selecting the matching row with its signals blocked. Up to four banners share issues_: the
 * action and video issues from the engine's status, the settings write failure and the
 * unreadable-settings notice. Each is resynced when its source signals, and issues_ is shown only
 * while at least one of them exists. An event filter on the scroll viewport switches to smaller
 * margins when the page gets narrow.
 */
#include "app/ContentView.h"

#include "app/SettingsPageHeader.h"
#include "app/TrackpadSetupGuide.h"
#include "app/TrackpadToolbarControls.h"
#include "app/UiContext.h"
#include "app/UpdateSidebarButton.h"
#include "channel/EngineStatus.h"
#include "common/Localized.h"
#include "settings/ControlSettings.h"
#include "views/actions/ActionIssueView.h"
#include "views/actions/BrowserVideoIssueView.h"
#include "views/kit/Discard.h"
#include "views/kit/FocusFollower.h"
#include "views/kit/LegibleSelection.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/Symbols.h"
#include "views/pages/FeatureRequestButton.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace glidra {

using kit::discard;

namespace {

// The detail stack never grows wider than this, however wide the window.
constexpr int kColumnWidth = 760;
constexpr int kColumnPadding = 28;
// A page narrower than this keeps smaller margins.
constexpr int kNarrowPage = 560;
constexpr int kNarrowColumnPadding = 6;
constexpr int kColumnSpacing = 24;
// These bound the sidebar column's width; kSidebarIdealWidth is its starting width in the
// splitter.
constexpr int kSidebarMinimumWidth = 170;
constexpr int kSidebarIdealWidth = 185;
constexpr int kSidebarMaximumWidth = 220;

}  // namespace

ContentView::ContentView(UiContext& context, PageFactories pages, QWidget* parent)
    : QWidget(parent), context_(context), pages_(std::move(pages)) {
    setObjectName(QStringLiteral("contentView"));

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(1);
    splitter->addWidget(buildSidebar());
    splitter->addWidget(buildDetail());
    // Only the detail side takes extra width when the window is resized, so the sidebar keeps its
    // width.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // A starting split of 185 and 775 out of 960; the splitter rescales it once the window has its
    // real width.
    splitter->setSizes({kSidebarIdealWidth, 960 - kSidebarIdealWidth});

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // These run before any connect below, so this first build is not repeated by a signal. The
    // banners are synced here because their signals only report later changes.
    syncSidebarSelection();
    showSelectedPage();
    syncActionIssue();
    syncVideoIssue();
    syncWriteFailure();
    syncUnreadableNotice();

    connect(&context_.engine, &channel::EngineStatus::changed, this, [this] {
        syncActionIssue();
        syncVideoIssue();
    });
    connect(&context_.settings, &ControlSettings::lastWriteFailureChanged, this, &ContentView::syncWriteFailure);
    connect(&context_.settings, &ControlSettings::unreadableNoticeChanged, this, &ContentView::syncUnreadableNotice);
    // An empty selection resets page_, and showSelectedPage() then falls back to the gestures
    // page.
    connect(sidebar_, &QListWidget::itemSelectionChanged, this, [this] {
        const auto selected = sidebar_->selectedItems();
        if (selected.isEmpty()) {
            page_.reset();
        } else {
            // Maps back the raw enum string stored on each row.
            page_ = enumFromRaw<SettingsPage>(selected.front()->data(Qt::UserRole).toString());
        }
        showSelectedPage();
    });
}

// The pages go with the window, and a page may change the engine's status as
// it goes (an editor that was recording switches control off): the banners
// they would be synced into are gone by then.
ContentView::~ContentView() { disconnect(&context_.engine, nullptr, this, nullptr); }

QWidget* ContentView::buildSidebar() {
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("sidebarColumn"));
    column->setMinimumWidth(kSidebarMinimumWidth);
    column->setMaximumWidth(kSidebarMaximumWidth);

    sidebar_ = new QListWidget;
    sidebar_->setObjectName(QStringLiteral("sidebar"));
    sidebar_->setFrameShape(QFrame::NoFrame);
    sidebar_->setSelectionMode(QAbstractItemView::SingleSelection);
    sidebar_->setIconSize(QSize(18, 18));
    sidebar_->setSpacing(0);
    sidebar_->viewport()->setBackgroundRole(QPalette::Window);
    // Named for what it holds: "Glidra" is the window's name.
    sidebar_->setAccessibleName(tr("设置页面"));
    kit::keepSelectionLegible(sidebar_);
    // Font height plus 5 above and below plus 8: a 16-pixel font gives rows 34 pixels high.
    const int rowHeight = sidebar_->fontMetrics().height() + 2 * 5 + 8;
    for (const auto page : sidebarPages) {
        auto* item = new QListWidgetItem(kit::symbolIcon(symbolName(page)), title(page));
        // Both the selection handler and syncSidebarSelection() match rows by this raw string.
        item->setData(Qt::UserRole, enumRaw(page));
        item->setSizeHint(QSize(0, rowHeight));
        sidebar_->addItem(item);
    }

    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(0);
    footer->addWidget(new UpdateSidebarButton(context_.updates));
    footer->addWidget(new FeatureRequestButton(context_));

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);
    auto* list = new QHBoxLayout;
    list->setContentsMargins(8, 0, 8, 0);
    list->addWidget(sidebar_);
    layout->addLayout(list, 1);
    layout->addLayout(footer);
    return column;
}

// Sets closingQuits_, column_, issues_, issuesLayout_ and contentLayout_, which the syncs and
// setClosingQuits() rely on, so it must run before them.
QWidget* ContentView::buildDetail() {
    auto* detail = new QWidget;
    detail->setObjectName(QStringLiteral("detailColumn"));

    auto* toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("toolbar"));
    auto* toolbarLayout = new QHBoxLayout(toolbar);
    toolbarLayout->setContentsMargins(16, 8, 16, 8);
    auto* closingQuits = new kit::SymbolLabel(QStringLiteral("info.circle"), tr("关闭此窗口将退出 Glidra"));
    closingQuits->setObjectName(QStringLiteral("closingQuits"));
    closingQuits->setTextStyle(kit::TextStyle::callout);
    closingQuits->setColour(kit::KitColour::secondary);
    closingQuits->setToolTip(tr("桌面没有系统托盘，Glidra 无法在窗口关闭后继续运行。"));
    // Hidden until setClosingQuits(true) is called.
    closingQuits->setVisible(false);
    closingQuits_ = closingQuits;
    toolbarLayout->addWidget(closingQuits, 0, Qt::AlignVCenter);
    toolbarLayout->addStretch(1);
    toolbarLayout->addWidget(new TrackpadToolbarControls(context_.engine));
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setForegroundRole(QPalette::Mid);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("detailContent"));
    content->setBackgroundRole(QPalette::Window);
    auto* stack = new QWidget;
    stack->setObjectName(QStringLiteral("detailStack"));
    stack->setMaximumWidth(kColumnWidth);
    column_ = new QVBoxLayout(stack);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(kColumnSpacing);
    // issues_ sits first in column_; showSelectedPage() inserts the header, the guide and the page
    // right after it.
    issues_ = new QWidget;
    issues_->setObjectName(QStringLiteral("issues"));
    issuesLayout_ = new QVBoxLayout(issues_);
    issuesLayout_->setContentsMargins(0, 0, 0, 0);
    issuesLayout_->setSpacing(kColumnSpacing);
    issues_->setVisible(false);
    column_->addWidget(issues_);
    // The trailing stretch keeps the content at the top of the column.
    column_->addStretch(1);

    auto* contentLayout = new QHBoxLayout(content);
    contentLayout->setContentsMargins(kColumnPadding, kColumnPadding, kColumnPadding, kColumnPadding);
    contentLayout->addWidget(stack, 1);
    // Once the stack reaches its 760-pixel maximum, the extra width goes to this spacer, so the
    // column stays on the left.
    contentLayout->addStretch(0);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("detailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // A bar only when there is something to scroll, as the desktop's own
    // windows show it.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setBackgroundRole(QPalette::Window);
    // The page's controls scroll into view as Tab reaches them; the area
    // itself is no stop on the way.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    kit::scrollToFocus(scroll);
    // A narrow page (200 % on a laptop's screen) gives its width to its
    // content rather than scroll sideways: smaller margins, and the setup
    // card's button under its text.
    scroll->viewport()->installEventFilter(this);
    // Set after the filter is installed; eventFilter() checks it for null.
    contentLayout_ = contentLayout;

    auto* layout = new QVBoxLayout(detail);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(rule);
    layout->addWidget(scroll, 1);
    return detail;
}

// closingQuits_ is created in buildDetail(), so this may be called any time after construction.
void ContentView::setClosingQuits(bool quits) { closingQuits_->setVisible(quits); }

void ContentView::setPage(std::optional<SettingsPage> page) {
    // Choosing the page already shown rebuilds nothing, so the page keeps its state.
    if (page == page_) return;
    page_ = page;
    syncSidebarSelection();
    showSelectedPage();
}

void ContentView::syncSidebarSelection() {
    // Blocks itemSelectionChanged, which would otherwise rebuild the page a second time.
    const QSignalBlocker blocker(sidebar_);
    sidebar_->clearSelection();
    for (int row = 0; row < sidebar_->count(); ++row) {
        auto* item = sidebar_->item(row);
        // With page_ empty no row is selected, while the gestures page is shown.
        if (page_ && item->data(Qt::UserRole).toString() == enumRaw(*page_)) {
            item->setSelected(true);
            sidebar_->setCurrentItem(item);
        }
    }
}

void ContentView::showSelectedPage() {
    // The previous header, guide and page are discarded before the new ones are built.
    discard(header_);
    discard(guide_);
    discard(pageWidget_);
    // Nothing selected reads as the gestures page.
    const SettingsPage shown = page_.value_or(SettingsPage::gestures);
    // If issues_ sits at 0, the header goes to 1, the guide to 2 and the page next, all ahead of
    // the trailing stretch.
    int index = column_->indexOf(issues_) + 1;
    header_ = new SettingsPageHeader(shown);
    column_->insertWidget(index++, header_);
    // Only these two pages get the guide. It is given the current narrow_ because the filter only
    // passes it on when the width crosses the threshold.
    if (shown == SettingsPage::gestures || shown == SettingsPage::edges) {
        guide_ = new TrackpadSetupGuide(context_);
        guide_->setNarrow(narrow_);
        column_->insertWidget(index++, guide_);
    }
    // A page not registered leaves its slot empty.
    if (const auto factory = pages_.find(shown); factory != pages_.end() && factory->second) {
        pageWidget_ = factory->second(context_);
        // Tags the widget with the raw name of its page.
        pageWidget_->setProperty("settingsPage", enumRaw(shown));
        column_->insertWidget(index++, pageWidget_);
    }
    // Each page opens at its top, not where the previous one was left; a
    // screen reader names the area by its page.
    if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("detailScroll"))) {
        scroll->setAccessibleName(title(shown));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->minimum());
    }
}

void ContentView::syncIssuesVisibility() {
    // A QPointer becomes null once its banner is deleted, so this reflects which banners still
    // exist.
    issues_->setVisible(actionIssue_.banner || videoIssue_.banner || writeFailureBanner_ || unreadableBanner_);
}

void ContentView::syncActionIssue() {
    using channel::asked::Issue;
    syncIssue(actionIssue_, &channel::shown::Status::actionIssue, Issue::action, [this](const QString& issue) {
        auto* banner = new ActionIssueView(issue);
        // Captures the banner's own text, so dismissing it names that issue.
        connect(banner, &ActionIssueView::dismissed, this,
                [this, issue] { context_.engine.dismissIssue(Issue::action, issue); });
        return banner;
    });
}

void ContentView::syncVideoIssue() {
    using channel::asked::Issue;
    syncIssue(videoIssue_, &channel::shown::Status::videoControlIssue, Issue::videoControl,
              [this](const QString& issue) {
                  auto* banner = new BrowserVideoIssueView(issue);
                  connect(banner, &BrowserVideoIssueView::dismissed, this,
                          [this, issue] { context_.engine.dismissIssue(Issue::videoControl, issue); });
                  return banner;
              });
}

void ContentView::syncIssue(IssueBanner& slot, IssueField field, channel::asked::Issue kind,
                            const std::function<kit::StatusBanner*(const QString&)>& make) {
    // Reads the issue through the member pointer from the engine's current status.
    const std::optional<QString> issue = context_.engine.current().*field;
    // The same text keeps its banner and its running clearance.
    if (issue && slot.banner && slot.banner->text() == *issue) return;
    // A new or vanished issue cancels the old clearance and drops the old banner; with no issue,
    // nothing replaces it.
    slot.clearing.cancel();
    discard(slot.banner);
    if (issue) {
        slot.banner = make(*issue);
        // The action banner above the video banner, both above the rest.
        issuesLayout_->insertWidget(&slot == &videoIssue_ && actionIssue_.banner ? 1 : 0, slot.banner);
        // The engine lets go of the issue only if it still has this one.
        channel::EngineStatus& engine = context_.engine;
        // After kIssueLifetime (5 s) the engine is asked to dismiss the captured text.
        slot.clearing = context_.scheduler.after(kIssueLifetime, slot.banner,
                                                 [&engine, kind, text = *issue] { engine.dismissIssue(kind, text); });
    }
    syncIssuesVisibility();
}

void ContentView::syncWriteFailure() {
    const QString failure = context_.settings.lastWriteFailure();
    // Once the failure clears, the dismissed text is forgotten, so the same failure returns with
    // its banner if it happens again.
    if (failure.isEmpty()) dismissedWriteFailure_.clear();
    const bool shown = !failure.isEmpty() && failure != dismissedWriteFailure_;
    const QString text = localized(GLIDRA_TEXT("无法保存设置：%1")).arg(failure);
    // Compares against the formatted text, so an unchanged failure keeps its banner.
    if (shown && writeFailureBanner_ && writeFailureBanner_->issue() == text) return;
    discard(writeFailureBanner_);
    if (shown) {
        // Lasts as long as the failure: the settings stay unsaved until a
        // write succeeds. Closing it hides this failure only.
        writeFailureBanner_ = new ActionIssueView(text);
        writeFailureBanner_->setObjectName(QStringLiteral("settingsWriteFailure"));
        issuesLayout_->addWidget(writeFailureBanner_);
        connect(writeFailureBanner_, &ActionIssueView::dismissed, this, [this] {
            // Records the current failure as dismissed; the resync then removes the banner while
            // that failure lasts.
            dismissedWriteFailure_ = context_.settings.lastWriteFailure();
            syncWriteFailure();
        });
    }
    syncIssuesVisibility();
}

void ContentView::syncUnreadableNotice() {
    const QString notice = context_.settings.unreadableNotice();
    // The null check comes first, so issue() is never called on a missing banner.
    if (unreadableBanner_ && unreadableBanner_->issue() == notice) return;
    discard(unreadableBanner_);
    if (!notice.isEmpty()) {
        // Stays, in this window and the next, until closed: the user's own
        // settings were replaced by the defaults.
        unreadableBanner_ = new ActionIssueView(notice);
        unreadableBanner_->setObjectName(QStringLiteral("settingsUnreadable"));
        issuesLayout_->addWidget(unreadableBanner_);
        // Closing is handled by the settings; the banner is removed when the notice changes and
        // this function runs again with it empty.
        connect(unreadableBanner_, &ActionIssueView::dismissed, &context_.settings,
                &ControlSettings::dismissUnreadableNotice);
        // Told now: the next start does not tell it again.
        context_.settings.unreadableNoticeShown();
    }
    syncIssuesVisibility();
}

bool ContentView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && contentLayout_ &&
        watched == contentLayout_->parentWidget()->parentWidget()) {
        // The viewport is the parent of the content widget that holds contentLayout_. A width of
        // 500 gives margins of 6, and 600 gives 28; margins change only when the width crosses
        // 560.
        const bool narrow = static_cast<QWidget*>(watched)->width() < kNarrowPage;
        if (narrow != narrow_) {
            narrow_ = narrow;
            const int padding = narrow ? kNarrowColumnPadding : kColumnPadding;
            contentLayout_->setContentsMargins(padding, padding, padding, padding);
            if (guide_) guide_->setNarrow(narrow);
        }
    }
    // The event is always passed on and never consumed.
    return QWidget::eventFilter(watched, event);
}

}  // namespace glidra
