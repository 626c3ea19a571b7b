/*
 * A window-modal dialog that lists the installed applications sorted by name, filters them as the
 * user types, and reports the chosen entry's path through chosen before it accepts; it deletes
 * itself when closed. ApplicationListModel holds the sorted list and serves each row's name, icon
 * and path. ApplicationSearchModel sits between that model and the list view. SearchField passes
 * Down to the list. The "其他位置…" button opens a file dialog for a .desktop file that is not listed,
 * and that choice ends through the same finish step as a list choice.
 */
#include "views/actions/ApplicationChooser.h"

#include "common/TextSearch.h"
#include "platform/FileDialogs.h"
#include "views/actions/TargetIcon.h"
#include "views/kit/Ground.h"
#include "views/kit/LegibleSelection.h"
#include "views/kit/ProminentButton.h"
#include "views/kit/ScreenRoom.h"
#include "views/kit/Symbols.h"

#include <QAbstractListModel>
#include <QCollator>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <algorithm>

namespace glidra {

namespace {

// Side in pixels of each row's icon; it is set as the list's icon size.
constexpr int iconSide = 24;
// Starting size handed to fitToScreen.
constexpr QSize defaultSize(420, 520);

// Custom role that carries the application's path, which chooseCurrent reads; UserRole + 1 keeps
// it clear of Qt's own roles.
enum Role { PathRole = Qt::UserRole + 1 };

class ApplicationListModel final : public QAbstractListModel {
public:
    ApplicationListModel(std::vector<InstalledApplication> applications, QObject* parent)
        : QAbstractListModel(parent), applications_(std::move(applications)) {}

    // The list is flat: only the invisible root has rows, so any valid parent gets none.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(applications_.size()); }

    QVariant data(const QModelIndex& index, int role) const override {
        // An invalid index or an out-of-range row returns an empty QVariant instead of indexing
        // past the vector.
        if (!index.isValid() || index.row() >= int(applications_.size())) return {};
        const InstalledApplication& application = applications_[size_t(index.row())];
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                return application.bundle.displayName;
            case Qt::DecorationRole:
                return icon(application);
            // The tooltip and the path role share one value, so hovering a row shows the path that
            // choosing it would report.
            case Qt::ToolTipRole:
            case PathRole:
                return application.path;
            default:
                return {};
        }
    }

private:
    // The entry's own icon; an application's symbol for one without.
    static QIcon icon(const InstalledApplication& application) {
        // iconName is optional; a name whose lookup gives a null icon also falls back to the
        // generic application symbol.
        if (const auto& name = application.bundle.iconName) {
            const QIcon own = entryIcon(*name);
            if (!own.isNull()) return own;
        }
        return kit::symbolIcon(QStringLiteral("app"), kit::KitColour::secondary);
    }

    std::vector<InstalledApplication> applications_;
};

// The rows whose name holds the search text, accents, case and width aside.
class ApplicationSearchModel final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setSearch(const QString& search) {
        // Trimmed so that stray leading or trailing spaces do not hide every match;
        // invalidateFilter makes the proxy run filterAcceptsRow again over all rows.
        search_ = search.trimmed();
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        // An empty or all-space search shows every row.
        if (search_.isEmpty()) return true;
        // Only the display name is matched, never the path; searchContains does the accent, case
        // and width folding.
        return searchContains(sourceModel()->index(row, 0, parent).data(Qt::DisplayRole).toString(), search_);
    }

private:
    QString search_;
};

// Down from the search field goes on to the list, as in the desktop's own
// choosers.
class SearchField final : public QLineEdit {
public:
    explicit SearchField(QListView* list) : list_(list) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Focus moves only when there is a row to land on; with an empty filtered list, Down gets
        // QLineEdit's own handling.
        if (event->key() == Qt::Key_Down && list_->model()->rowCount() > 0) {
            list_->setFocus(Qt::TabFocusReason);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    QListView* list_;
};

}  // namespace

ApplicationChooser::ApplicationChooser(Workspace& workspace, FileDialogs& fileDialogs, QWidget* parent)
    : QDialog(parent),
      fileDialogs_(fileDialogs),
      list_(new QListView),
      filter_(new ApplicationSearchModel(this)),
      chooseFile_(new QPushButton(tr("其他位置…"))),
      cancel_(new QPushButton(tr("取消"))),
      choose_(new QPushButton(tr("选择"))) {
    setObjectName(QStringLiteral("applicationChooser"));
    setWindowTitle(tr("选择应用"));
    // Because the dialog deletes itself on close, the pointer that choose returns is valid only
    // until the dialog closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);

    // SearchField keeps list_ so that it can hand focus to the list on Down.
    search_ = new SearchField(list_);
    search_->setObjectName(QStringLiteral("applicationSearch"));
    search_->setPlaceholderText(tr("搜索应用"));
    kit::keepPlaceholderLegible(search_);
    search_->setAccessibleName(tr("搜索应用"));
    search_->setClearButtonEnabled(true);

    // The proxy becomes the source model's parent and owns it. The list is sorted once, in the
    // current locale, and is not reloaded while the dialog is open.
    filter_->setSourceModel(new ApplicationListModel(ordered(workspace.installedApplications(), QLocale()), filter_));
    list_->setObjectName(QStringLiteral("applicationList"));
    list_->setAccessibleName(tr("应用"));
    list_->setModel(filter_);
    list_->setIconSize(QSize(iconSide, iconSide));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    kit::keepSelectionLegible(list_);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSpacing(2);

    chooseFile_->setObjectName(QStringLiteral("chooseApplicationFile"));
    chooseFile_->setToolTip(tr("选择不在列表中的应用的 .desktop 文件"));
    chooseFile_->setAutoDefault(false);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setAutoDefault(false);
    choose_->setObjectName(QStringLiteral("choose"));
    // choose_ is the default button, so Return in the search field presses it. The other buttons
    // turn autoDefault off so they never take over that role when they have focus.
    choose_->setDefault(true);
    kit::makeProminent(choose_);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(chooseFile_);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(choose_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(search_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    kit::fitToScreen(this, defaultSize, {});

    // Making the first row current up front lets Return choose at once. With an empty list there
    // is no current index, and syncChooseButton leaves the choose button disabled.
    if (filter_->rowCount() > 0) list_->setCurrentIndex(filter_->index(0, 0));
    syncChooseButton();
    search_->setFocus(Qt::OtherFocusReason);

    // Each keystroke filters again and makes the first match current. For example, typing "te"
    // with "Terminal" and "Text Editor" listed makes "Terminal" current, because the list is
    // already sorted.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        static_cast<ApplicationSearchModel*>(filter_)->setSearch(text);
        // The best match is ready for Return.
        if (filter_->rowCount() > 0) list_->setCurrentIndex(filter_->index(0, 0));
        syncChooseButton();
    });
    // Keeps the choose button enabled exactly while some row is current, including after the
    // filter removes the current row.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, &ApplicationChooser::syncChooseButton);
    // activated is the list view's own activation of a row (a double click or Return, as the
    // platform style decides) and chooses like the button does.
    connect(list_, &QListView::activated, this, &ApplicationChooser::chooseCurrent);
    connect(choose_, &QPushButton::clicked, this, &ApplicationChooser::chooseCurrent);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(chooseFile_, &QPushButton::clicked, this, &ApplicationChooser::chooseFile);
}

// Opens the dialog without blocking and returns at once; the result arrives through chosen, and
// the dialog then deletes itself.
ApplicationChooser* ApplicationChooser::choose(Workspace& workspace, FileDialogs& fileDialogs, QWidget* parent) {
    auto* chooser = new ApplicationChooser(workspace, fileDialogs, parent);
    chooser->open();
    return chooser;
}

std::vector<InstalledApplication> ApplicationChooser::ordered(std::vector<InstalledApplication> applications,
                                                              const QLocale& locale) {
    // Numeric mode puts "App 2" before "App 10", and case is ignored. Entries with equal names
    // fall back to their paths, so their order does not depend on the order of the input.
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(applications.begin(), applications.end(),
                     [&collator](const InstalledApplication& left, const InstalledApplication& right) {
                         const int byName = collator.compare(left.bundle.displayName, right.bundle.displayName);
                         return byName != 0 ? byName < 0 : left.path < right.path;
                     });
    return applications;
}

QStringList ApplicationChooser::listedNames() const {
    QStringList names;
    // Reads the proxy, so the list holds only the rows that pass the current search, in the order
    // shown.
    for (int row = 0; row < filter_->rowCount(); ++row) names << filter_->index(row, 0).data().toString();
    return names;
}

void ApplicationChooser::chooseCurrent() {
    const QModelIndex current = list_->currentIndex();
    // With no current row (an empty or fully filtered list), nothing is chosen and the dialog
    // stays open.
    if (!current.isValid()) return;
    finish(current.data(PathRole).toString());
}

// For an entry the menus do not list: one in a download folder, say.
void ApplicationChooser::chooseFile() {
    // Opens in the home folder with a .desktop filter. The path comes back through a callback,
    // possibly after the chooser has closed, so the callback holds a QPointer rather than a raw
    // this.
    fileDialogs_.openFile(this, FileDialogs::OpenRequest{{}, QDir::homePath(), {tr("应用 (*.desktop)")}, false, {}},
                          this, [self = QPointer<ApplicationChooser>(this)](std::optional<QString> path) {
                              // The sheet may have been closed while the panel was up.
                              if (self && self->isVisible() && path) self->finish(*path);
                          });
}

// List and file choices both end here. chosen is emitted before accept, so listeners get the path
// while the dialog still exists.
void ApplicationChooser::finish(const QString& path) {
    Q_EMIT chosen(path);
    accept();
}

void ApplicationChooser::syncChooseButton() { choose_->setEnabled(list_->currentIndex().isValid()); }

}  // namespace glidra
