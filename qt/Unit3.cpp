#include "qt/Unit3.h"

#include "qt/Unit2.h"

#include "core/Layout.h"
#include "core/SettingsDialog.h"
#include "qt/Bytes.h"
#include "qt/FromLayout.h"
#include "qt/QtControls.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStyle>
#include <QThreadPool>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdio.h>

// The desktop folder as the single top node, and the folders below it, each level read once,
// when it is first shown. Names are read as bytes, so a folder whose name is not UTF-8 is
// handed on as it is on disk. After the desktop's own folders come the home folder and the
// root, as a Windows desktop holds the documents and the computer: without them nothing
// outside the desktop, such as ~/Videos, could be picked once a desktop folder exists.
//
// A level is read on a thread of the pool, and each folder in it is looked into for a folder
// of its own, for its arrow: ten thousand folders take a hundred milliseconds and more, which
// the window's thread does not wait for. The level's rows come in one piece when it is read.
class TFolderTree final : public QStandardItemModel {
public:
    TFolderTree(const QString& top, QObject* parent)
        : QStandardItemModel(parent)
    {
        QStandardItem* desktop = Place(QDir(top).dirName(), top);
        appendRow(desktop);
        // Read at once, as it is shown open.
        StartReading(desktop);
        // Where there is no desktop folder the top node is home already.
        if (QDir(top) != QDir::home())
            desktop->appendRow(Place(QDir::home().dirName(), QDir::homePath()));
        desktop->appendRow(Place(QDir::rootPath(), QDir::rootPath()));
    }

    ~TFolderTree() override
    {
        const std::lock_guard hold(Receiver->Lock);
        Receiver->Tree = nullptr;
    }

    QString Path(const QModelIndex& index) const
    {
        if (!index.isValid())
            return {};
        if (const QVariant place = index.data(PathRole); place.isValid())
            return place.toString();
        const QString parent = Path(index.parent());
        return (parent.endsWith(u'/') ? parent : parent + u'/') + index.data().toString();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DecorationRole || !index.isValid())
            return QStandardItemModel::data(index, role);
        // Looked up when the tree is first painted: the style goes through the icon theme.
        if (Icon.isNull())
            Icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        return Icon;
    }

    // A folder not yet read shows its expand arrow only where it has a folder to show; one
    // being read keeps it until its folders are in.
    bool hasChildren(const QModelIndex& parent) const override
    {
        return canFetchMore(parent) || parent.data(ReadingRole).toBool() || QStandardItemModel::hasChildren(parent);
    }

    bool canFetchMore(const QModelIndex& parent) const override
    {
        return parent.data(UnreadRole).toBool();
    }

    void fetchMore(const QModelIndex& parent) override
    {
        if (QStandardItem* folder = itemFromIndex(parent); folder && canFetchMore(parent))
            StartReading(folder);
    }

    // An edited name renames the folder on disk; the old name stays where that fails.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return QStandardItemModel::setData(index, value, role);
        if (index.data(PathRole).isValid())
            return false;
        const QString name = value.toString();
        if (name == index.data().toString())
            return true;
        if (name.isEmpty() || name.contains(u'/'))
            return false;
        const std::filesystem::path folder = ToBytes(Path(index.parent()));
        const std::filesystem::path from = folder / ToBytes(index.data().toString()), to = folder / ToBytes(name);
        // Never onto a sibling of that name: a plain rename would replace an empty folder.
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
            return false;
        return QStandardItemModel::setData(index, name, role);
    }

private:
    static constexpr int PathRole = Qt::UserRole + 1;
    static constexpr int UnreadRole = Qt::UserRole + 2;
    static constexpr int ReadingRole = Qt::UserRole + 3;

    // The folders of a level in their order, each shown and whether it holds a folder to show.
    using TLevel = std::vector<std::pair<QString, bool>>;
    // Past this many folders, a level's rows come before what is in each is known: looking
    // into ten thousand folders takes ten times as long as listing them.
    static constexpr std::size_t kRowsFirst = 256;
    static constexpr std::size_t kArrowsAtOnce = 512;

    // A node that stands for a folder by its path rather than by its name under its parent:
    // the desktop, home and the root. These are not renamed here; the root has no name at all.
    QStandardItem* Place(const QString& name, const QString& path)
    {
        auto* place = new QStandardItem(name);
        place->setData(path, PathRole);
        place->setEditable(false);
        place->setData(!Folders(ToBytes(path), 1).empty(), UnreadRole);
        return place;
    }

    void StartReading(QStandardItem* folder)
    {
        folder->setData(false, UnreadRole);
        folder->setData(true, ReadingRole);
        const unsigned read = ++LastRead;
        Reads.emplace(read, QPersistentModelIndex(folder->index()));
        QThreadPool::globalInstance()->start([receiver = Receiver, read, path = std::filesystem::path(ToBytes(Path(folder->index())))] {
            std::vector<std::pair<QString, std::string>> names;
            for (std::string& name : Folders(path))
                names.emplace_back(FromBytes(name), std::move(name));
            std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
                return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
            });
            const auto post = [&receiver](auto call) {
                const std::lock_guard hold(receiver->Lock);
                if (TFolderTree* tree = receiver->Tree)
                    QMetaObject::invokeMethod(
                        tree, [tree, call = std::move(call)] { call(*tree); }, Qt::QueuedConnection);
            };
            // Arrows shown until known otherwise, for the rows sent first.
            const bool rowsFirst = names.size() > kRowsFirst;
            TLevel level;
            for (const auto& [shown, bytes] : names)
                level.emplace_back(shown, rowsFirst || !Folders(path / bytes, 1).empty());
            if (!rowsFirst) {
                post([read, level = std::move(level)](TFolderTree& tree) { tree.Fill(read, level, true); });
                return;
            }
            post([read, level](TFolderTree& tree) { tree.Fill(read, level, false); });
            for (std::size_t first = 0; first < names.size(); first += kArrowsAtOnce) {
                std::vector<bool> below;
                for (std::size_t i = first; i < std::min(names.size(), first + kArrowsAtOnce); ++i)
                    below.push_back(!Folders(path / names[i].second, 1).empty());
                const bool last = first + kArrowsAtOnce >= names.size();
                post([read, first, below = std::move(below), last](TFolderTree& tree) { tree.Arrows(read, first, below, last); });
            }
        });
    }

    // The level's folders go before the nodes already there, which only the top node has: home
    // and the root. Their rows stay where they are put from then on, so the arrows that come
    // later find them by their row.
    void Fill(unsigned read, const TLevel& level, bool whole)
    {
        const auto found = Reads.find(read);
        if (found == Reads.end())
            return;
        QStandardItem* folder = itemFromIndex(found->second);
        if (whole)
            Reads.erase(found);
        if (!folder)
            return;
        folder->setData(false, ReadingRole);
        QList<QStandardItem*> rows;
        rows.reserve(static_cast<qsizetype>(level.size()));
        for (const auto& [name, below] : level) {
            auto* child = new QStandardItem(name);
            child->setData(below, UnreadRole);
            rows << child;
        }
        if (!rows.isEmpty())
            folder->insertRows(0, rows);
        else {
            // A folder that lost its last folder while it was being read: its arrow goes, and
            // the view only asks about arrows when it lays its rows out anew.
            emit layoutAboutToBeChanged();
            emit layoutChanged();
        }
    }

    // A folder found empty loses its arrow, unless it was opened meanwhile and read itself.
    void Arrows(unsigned read, std::size_t first, const std::vector<bool>& below, bool last)
    {
        const auto found = Reads.find(read);
        if (found == Reads.end())
            return;
        QStandardItem* folder = itemFromIndex(found->second);
        if (last)
            Reads.erase(found);
        if (!folder)
            return;
        // One change for the piece: a view told of each row on its own looks each up among
        // all its rows.
        int changedFirst = -1, changedLast = -1;
        {
            const QSignalBlocker quiet(this);
            for (std::size_t i = 0; i < below.size(); ++i) {
                const int row = static_cast<int>(first + i);
                QStandardItem* child = folder->child(row);
                if (!child || below[i] || !child->data(UnreadRole).toBool())
                    continue;
                child->setData(false, UnreadRole);
                changedFirst = changedFirst < 0 ? row : changedFirst;
                changedLast = row;
            }
        }
        if (changedFirst >= 0)
            emit dataChanged(folder->child(changedFirst)->index(), folder->child(changedLast)->index(), {UnreadRole});
    }

    // The folders in path that are not hidden, links to folders included; at most limit of them.
    static std::vector<std::string> Folders(const std::filesystem::path& path,
                                            std::size_t limit = std::numeric_limits<std::size_t>::max())
    {
        std::vector<std::string> names;
        std::error_code error;
        for (std::filesystem::directory_iterator it(path, error), end; !error && it != end && names.size() < limit;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            std::error_code notFolder;
            if (!name.starts_with('.') && it->is_directory(notFolder))
                names.push_back(name);
        }
        return names;
    }

    // What a read on the pool hands its level to; the tree leaves it when it goes, under the
    // lock, so that no read posts to a tree that is no more.
    struct TReceiver {
        explicit TReceiver(TFolderTree* tree) : Tree(tree) {}
        std::mutex Lock;
        TFolderTree* Tree;
    };

    mutable QIcon Icon;
    unsigned LastRead = 0;
    std::map<unsigned, QPersistentModelIndex> Reads;
    std::shared_ptr<TReceiver> Receiver = std::make_shared<TReceiver>(this);
};

QString DesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QDir(desktop).exists())
        return QDir(desktop).absolutePath();
    return QDir::homePath();
}

Tsetdir::Tsetdir(Tsettings& settings, QWidget* parent)
    : QDialog(parent)
    , Settings(settings)
    , Top(DesktopFolder())
{
    SetUpFixedDialog(*this, kSetdirLayout);

    OKBtn = MakeDialogButton(*this, kSetdirLayout, "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = MakeDialogButton(*this, kSetdirLayout, "CancelBtn");

    SetTabOrder(*this, kSetdirLayout);
    OKBtn->setFocus();

    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

Tsetdir::~Tsetdir() = default;

QTreeView* Tsetdir::TreeView()
{
    if (View)
        return View;
    // The tree is read here, at the first showing: start-up does not wait for the desktop.
    Folders = new TFolderTree(Top, this);
    View = MakeControl<QTreeView>(*this, kSetdirLayout, "ShellTreeView1");
    View->setModel(Folders);
    View->setHeaderHidden(true);
    View->setRootIsDecorated(false);
    View->setIndentation(19);
    // Every row is a folder icon and a name: the view need not measure ten thousand of them.
    View->setUniformRowHeights(true);
    View->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    View->viewport()->installEventFilter(this);
    View->installEventFilter(this);
    const QModelIndex desktop = Folders->index(0, 0);
    View->expand(desktop);
    View->setCurrentIndex(desktop);
    SetTabOrder(*this, kSetdirLayout);
    return View;
}

// The toolkit tells a reader of the tree's current folder only when it changes, so a reader
// coming into the tree heard "tree" and no folder. Told after the tree's own focus, which the
// toolkit tells once the focus event is through.
void TellCurrentFolder(QTreeView* view)
{
    const QModelIndex current = view->currentIndex();
    if (!QAccessible::isActive() || !current.isValid() || !view->hasFocus())
        return;
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = tree ? tree->tableInterface() : nullptr;
    if (!table)
        return;
    int row = 0;
    for (QModelIndex above = view->indexAbove(current); above.isValid(); above = view->indexAbove(above))
        ++row;
    QAccessibleInterface* cell = table->cellAt(row, 0);
    if (!cell)
        return;
    QAccessibleEvent focus(view, QAccessible::Focus);
    focus.setChild(tree->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}

bool Tsetdir::eventFilter(QObject* watched, QEvent* event)
{
    if (View && watched == View && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(View, [view = View] { TellCurrentFolder(view); }, Qt::QueuedConnection);
    // A right click is for a folder's menu, which this tree does not have; it must not move
    // the selection that OK hands on.
    if (View && watched == View->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    return QDialog::eventFilter(watched, event);
}

void Tsetdir::setVisible(bool visible)
{
    // Made before the picker is up, the view is shown along with it.
    if (visible)
        TreeView();
    QDialog::setVisible(visible);
}

void Tsetdir::showEvent(QShowEvent* event)
{
    if (!event->spontaneous() && !ShownBefore) {
        CentreOnScreen(*this);
        ShownBefore = true;
    }
    QDialog::showEvent(event);
}

void Tsetdir::OKBtnClick()
{
    const QModelIndexList selected = TreeView()->selectionModel()->selectedRows();
    std::optional<std::string> folder;
    if (!selected.isEmpty())
        folder = ToBytes(Folders->Path(selected.constFirst()));
    TQtEditBox movieFolder(Settings.Edit2);
    PickerOKBtnClick(folder, movieFolder);
}
