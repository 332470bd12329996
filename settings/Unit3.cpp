#include "Unit3.h"

#include "Unit2.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTreeView>

namespace {

bool IsSameOrInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// The file system as one tree whose only top node is the desktop folder: above it only the
// chain of folders leading down to it passes, everything below it does.
class TDesktopTree final : public QSortFilterProxyModel {
public:
    TDesktopTree(QFileSystemModel* folders, const QString& top, QObject* parent)
        : QSortFilterProxyModel(parent)
        , Folders(folders)
        , Top(top)
    {
        setSourceModel(folders);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // The desktop itself is the tree's root and is not renamed from here.
        Qt::ItemFlags result = QSortFilterProxyModel::flags(index);
        if (Folders->filePath(mapToSource(index)) == Top)
            result &= ~Qt::ItemIsEditable;
        return result;
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const QString path = Folders->filePath(Folders->index(row, 0, parent));
        return IsSameOrInside(Top, path) || IsSameOrInside(path, Top);
    }

private:
    QFileSystemModel* Folders;
    QString Top;
};

} // namespace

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
    , Folders(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("setdir"));
    SetUpFixedDialog(*this, QStringLiteral("movie directory"), 434, 243);

    // Filled once here; like the tree it stands for, it does not follow later changes on disk.
    Folders->setOption(QFileSystemModel::DontWatchForChanges);
    // Falls back to the style's folder icon where the desktop has no icon theme.
    Folders->setIconProvider(&Icons);
    Folders->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    Folders->setReadOnly(false);
    Folders->setRootPath(Top);
    Tree = new TDesktopTree(Folders, Top, this);

    ShellTreeView1 = new QTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setGeometry(10, 8, 416, 193);
    ShellTreeView1->setModel(Tree);
    ShellTreeView1->setRootIndex(Tree->mapFromSource(Folders->index(Top).parent()));
    for (int column = 1; column < Tree->columnCount(); ++column)
        ShellTreeView1->hideColumn(column);
    ShellTreeView1->setHeaderHidden(true);
    ShellTreeView1->setRootIsDecorated(false);
    ShellTreeView1->setIndentation(19);
    ShellTreeView1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    ShellTreeView1->viewport()->installEventFilter(this);
    const QModelIndex desktop = Tree->mapFromSource(Folders->index(Top));
    ShellTreeView1->expand(desktop);
    ShellTreeView1->setCurrentIndex(desktop);

    OKBtn = MakeDialogButton(this, "OKBtn", QStringLiteral("OK"), QRect(146, 212, 75, 25));
    OKBtn->setDefault(true);
    CancelBtn = MakeDialogButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(226, 212, 75, 25));

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, ShellTreeView1);
    OKBtn->setFocus();

    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

Tsetdir::~Tsetdir()
{
    // Before the icon provider it uses goes.
    delete Folders;
}

bool Tsetdir::eventFilter(QObject* watched, QEvent* event)
{
    // A right click is for a folder's menu, which this tree does not have; it must not move
    // the selection that OK hands on.
    if (watched == ShellTreeView1->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    return QDialog::eventFilter(watched, event);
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
    const QModelIndexList selected = ShellTreeView1->selectionModel()->selectedRows();
    Settings.Edit2->setText(selected.isEmpty() ? QString()
                                               : Folders->filePath(Tree->mapToSource(selected.constFirst())));
}
