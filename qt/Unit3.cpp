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
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdio.h>

// The desktop folder as the single top node, and the folders below it, each level read once,
// when it is first shown. Names are read as bytes, so a folder whose name is not UTF-8 is
// handed on as it is on disk. After the desktop's own folders come the home folder and the
// root, as a Windows desktop holds the documents and the computer: without them nothing
// outside the desktop, such as ~/Videos, could be picked once a desktop folder exists.
class TFolderTree final : public QStandardItemModel {
public:
    TFolderTree(const QString& top, QObject* parent)
        : QStandardItemModel(parent)
    {
        QStandardItem* desktop = Place(QDir(top).dirName(), top);
        appendRow(desktop);
        // Read at once, as it is shown open.
        desktop->setData(false, UnreadRole);
        Read(desktop);
        // Where there is no desktop folder the top node is home already.
        if (QDir(top) != QDir::home())
            desktop->appendRow(Place(QDir::home().dirName(), QDir::homePath()));
        desktop->appendRow(Place(QDir::rootPath(), QDir::rootPath()));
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

    // A folder not yet read shows its expand arrow only where it has a folder to show.
    bool hasChildren(const QModelIndex& parent) const override
    {
        return canFetchMore(parent) || QStandardItemModel::hasChildren(parent);
    }

    bool canFetchMore(const QModelIndex& parent) const override
    {
        return parent.data(UnreadRole).toBool();
    }

    void fetchMore(const QModelIndex& parent) override
    {
        if (QStandardItem* folder = itemFromIndex(parent); folder && canFetchMore(parent)) {
            folder->setData(false, UnreadRole);
            Read(folder);
        }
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

    void Read(QStandardItem* folder)
    {
        const std::filesystem::path path = ToBytes(Path(folder->index()));
        QStringList names;
        for (const std::string& name : Folders(path))
            names << FromBytes(name);
        names.sort(Qt::CaseInsensitive);
        for (const QString& name : names) {
            auto* child = new QStandardItem(name);
            child->setData(!Folders(path / ToBytes(name), 1).empty(), UnreadRole);
            folder->appendRow(child);
        }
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

    mutable QIcon Icon;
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
