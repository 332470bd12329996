#include "qt/FileDialog.h"

#include "qt/Bytes.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFileIconProvider>
#include <QLocale>
#include <QMimeDatabase>
#include <QUtf8StringView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QMargins>
#include <QMouseEvent>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One "desc|pat;pat" pair as Qt sees it. Windows patterns do not all mean on Linux what they
// say: "*.*" stands for every file, names without a dot too, and "*.exe" for a program, which
// here is a file that can be run, whatever its name.
struct TFilterPair {
    QString Caption;
    QString QtFilter;
    bool Programs = false;
    // The pair's other patterns, which a programs pair lets through beside the programs.
    QStringList AlsoNames;
    // What the file model is given to match names with.
    QStringList Patterns;
};

QList<TFilterPair> FilterPairs(const std::string& filter)
{
    const QStringList parts = FromBytes(filter).split(u'|');
    QList<TFilterPair> pairs;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        TFilterPair pair;
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            if (pattern.compare(QStringLiteral("*.exe"), Qt::CaseInsensitive) == 0)
                pair.Programs = true;
            else
                patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
        }
        if (pair.Programs) {
            // The file model can only match names; the proxy below picks the programs.
            pair.AlsoNames = patterns;
            patterns = QStringList{QStringLiteral("*")};
        }
        // The dialog hides this last bracket, so the caption shows once, as it is written. It
        // keeps filters with their blanks simplified, so they are made so here.
        pair.Caption = parts[i];
        pair.Patterns = patterns;
        pair.QtFilter = (parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')').simplified();
        pairs << pair;
    }
    return pairs;
}

QStringList QtFilters(const QList<TFilterPair>& pairs)
{
    QStringList filters;
    for (const TFilterPair& pair : pairs)
        filters << pair.QtFilter;
    return filters;
}

// Between the dialog's file model and its views: under a programs pair, lets through folders,
// to browse, and the files that can be run; under any other pair, everything the model lists.
//
// It also lists the files the model never sees. Qt reads a folder through QDirIterator, which
// skips every name that is not valid UTF-8, such as a Latin-1 "caf\xE9.avi" copied from a
// Windows stick. Those are read here as bytes and put after the model's rows, with the text
// FromBytes gives their names, so that choosing one hands ToBytes its exact bytes back. Such a
// row has no entry in the file model, so the dialog takes it for a folder: TExtraRowChooser
// fills the name box from it and chooses it where the dialog would enter it.
class TProgramsFilter final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    ~TProgramsFilter() override
    {
        const std::lock_guard hold(Receiver->Lock);
        Receiver->Proxy = nullptr;
    }

    void SetPairs(QList<TFilterPair> pairs) { Pairs = std::move(pairs); }

    // The pair the dialog shows as chosen, 0-based, or -1. Qt 6.4 names it by its caption
    // alone, later versions by the whole filter.
    qsizetype Selected(const QFileDialog& box) const
    {
        const QString selected = box.selectedNameFilter();
        for (qsizetype i = 0; i < Pairs.size(); ++i)
            if (selected == Pairs[i].QtFilter || selected == Pairs[i].Caption.simplified())
                return i;
        return -1;
    }

    void Use(qsizetype index)
    {
        const TFilterPair chosen = index >= 0 && index < Pairs.size() ? Pairs[index] : TFilterPair{};
        if (chosen.Programs == Current.Programs && chosen.AlsoNames == Current.AlsoNames
            && chosen.Patterns == Current.Patterns)
            return;
        Current = chosen;
        invalidateFilter();
        ReadExtraRows();
    }

    void setSourceModel(QAbstractItemModel* model) override
    {
        QSortFilterProxyModel::setSourceModel(model);
        connect(static_cast<QFileSystemModel*>(model), &QFileSystemModel::rootPathChanged, this,
                [this] { ReadExtraRows(); });
    }

    bool IsExtra(const QModelIndex& index) const
    {
        return index.isValid() && index.model() == this && index.internalPointer() == &kExtraTag;
    }

    // The names of the extra rows, as text, in their order.
    QString ExtraName(const QModelIndex& index) const { return Extras[ExtraNumber(index)].Name; }

    // The file model sorts folders first; the proxy's own sort, by text, would mix them in.
    void sort(int column, Qt::SortOrder order) override { sourceModel()->sort(column, order); }

    int rowCount(const QModelIndex& parent) const override
    {
        if (IsExtra(parent))
            return 0;
        const int rows = QSortFilterProxyModel::rowCount(parent);
        return IsExtraParent(parent) ? rows + static_cast<int>(Extras.size()) : rows;
    }

    int columnCount(const QModelIndex& parent) const override
    {
        return IsExtra(parent) ? 0 : QSortFilterProxyModel::columnCount(parent);
    }

    bool hasChildren(const QModelIndex& parent) const override
    {
        return !IsExtra(parent) && rowCount(parent) > 0;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        const int rows = QSortFilterProxyModel::rowCount(parent);
        if (row >= rows && IsExtraParent(parent) && row < rows + static_cast<int>(Extras.size())
            && column >= 0 && column < columnCount(parent))
            return createIndex(row, column, &kExtraTag);
        return QSortFilterProxyModel::index(row, column, parent);
    }

    QModelIndex parent(const QModelIndex& child) const override
    {
        return IsExtra(child) ? mapFromSource(ExtraParent) : QSortFilterProxyModel::parent(child);
    }

    QModelIndex sibling(int row, int column, const QModelIndex& index) const override
    {
        return IsExtra(index) ? this->index(row, column, parent(index)) : QSortFilterProxyModel::sibling(row, column, index);
    }

    QModelIndex buddy(const QModelIndex& index) const override
    {
        return IsExtra(index) ? index : QSortFilterProxyModel::buddy(index);
    }

    QModelIndex mapToSource(const QModelIndex& index) const override
    {
        return IsExtra(index) ? QModelIndex() : QSortFilterProxyModel::mapToSource(index);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (IsExtra(index))
            return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        return QSortFilterProxyModel::flags(index);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        return !IsExtra(index) && QSortFilterProxyModel::setData(index, value, role);
    }

    bool canFetchMore(const QModelIndex& parent) const override
    {
        return !IsExtra(parent) && QSortFilterProxyModel::canFetchMore(parent);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!IsExtra(index))
            return QSortFilterProxyModel::data(index, role);
        const TExtra& extra = Extras[ExtraNumber(index)];
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        switch (index.column()) {
        case 0:
            if (role == Qt::DisplayRole)
                return ShownName(extra.Name);
            if (role == Qt::EditRole || role == QFileSystemModel::FileNameRole)
                return extra.Name;
            if (role == QFileSystemModel::FilePathRole)
                return files->rootPath() + u'/' + extra.Name;
            if (role == Qt::DecorationRole || role == QFileSystemModel::FileIconRole)
                return files->iconProvider()->icon(QFileIconProvider::File);
            break;
        case 1:
            if (role == Qt::DisplayRole)
                return QLocale::system().formattedDataSize(extra.Size);
            break;
        case 2:
            if (role == Qt::DisplayRole)
                return QMimeDatabase().mimeTypeForFile(extra.Name, QMimeDatabase::MatchExtension).comment();
            break;
        case 3:
            if (role == Qt::DisplayRole)
                return QLocale::system().toString(extra.Modified, QLocale::ShortFormat);
            break;
        default:
            break;
        }
        if (role == Qt::TextAlignmentRole && index.column() == 1)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!Current.Programs)
            return true;
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable() || QDir::match(Current.AlsoNames, info.fileName());
    }

private:
    // The list shows each byte that is not text as the replacement character, where its
    // placeholder would be drawn as nothing; the name box still gets the placeholders.
    static QString ShownName(QString name)
    {
        for (qsizetype i = 0; i < name.size(); ++i)
            if (name[i].isLowSurrogate() && (i == 0 || !name[i - 1].isHighSurrogate()))
                name[i] = QChar::ReplacementCharacter;
        return name;
    }

    struct TExtra {
        QString Name;
        qint64 Size = 0;
        QDateTime Modified;
    };

    static inline const char kExtraTag = 0;

    std::size_t ExtraNumber(const QModelIndex& index) const
    {
        return static_cast<std::size_t>(index.row() - QSortFilterProxyModel::rowCount(parent(index)));
    }

    bool IsExtraParent(const QModelIndex& parent) const
    {
        return !Extras.empty() && ExtraParent.isValid() && !IsExtra(parent) && mapToSource(parent) == ExtraParent;
    }

    static bool Shows(const TFilterPair& filter, const std::filesystem::directory_entry& entry, const QString& name)
    {
        if (!filter.Programs)
            return QDir::match(filter.Patterns, name);
        using std::filesystem::perms;
        std::error_code error;
        const perms mode = entry.status(error).permissions();
        return (!error && access(entry.path().c_str(), X_OK) == 0 && (mode & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none)
            || QDir::match(filter.AlsoNames, name);
    }

    // The files of folder whose names the file model cannot list and that filter lets through,
    // in name order. Runs on a thread of the pool: it touches nothing of the proxy's.
    static std::vector<TExtra> ScanExtras(const std::string& folder, const TFilterPair& filter)
    {
        std::vector<TExtra> found;
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string bytes = it->path().filename().native();
            std::error_code notFile;
            if (bytes.starts_with('.') || QUtf8StringView(bytes).isValidUtf8() || it->is_directory(notFile))
                continue;
            // Matched as Qt would show it: a pattern never matches text with a lone surrogate.
            if (!Shows(filter, *it, QString::fromStdString(bytes)))
                continue;
            const QString name = FromBytes(bytes);
            struct stat info {};
            const bool known = stat(it->path().c_str(), &info) == 0;
            found.push_back({name, known ? static_cast<qint64>(info.st_size) : 0,
                             known ? QDateTime::fromSecsSinceEpoch(info.st_mtime) : QDateTime()});
        }
        std::sort(found.begin(), found.end(), [](const TExtra& a, const TExtra& b) {
            return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
        });
        return found;
    }

    // The files of the folder shown whose names the file model cannot list, read anew when
    // the dialog enters a folder or its filter changes. A folder of a hundred thousand names
    // takes tens of milliseconds to read, and the file model reads it once more on its own
    // thread, so this one is read beside it: the dialog is drawn with the model's first rows,
    // and these come after them when their read is done.
    void ReadExtraRows()
    {
        ++Reading;
        if (!Extras.empty()) {
            const QModelIndex parent = mapFromSource(ExtraParent);
            const int first = QSortFilterProxyModel::rowCount(parent);
            beginRemoveRows(parent, first, first + static_cast<int>(Extras.size()) - 1);
            Extras.clear();
            endRemoveRows();
        }
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        if (!files || files->rootPath().isEmpty())
            return;
        ExtraParent = files->index(files->rootPath());
        QThreadPool::globalInstance()->start(
            [receiver = Receiver, reading = Reading, folder = ToBytes(files->rootPath()), filter = Current] {
                std::vector<TExtra> found = ScanExtras(folder, filter);
                const std::lock_guard hold(receiver->Lock);
                if (TProgramsFilter* proxy = receiver->Proxy)
                    QMetaObject::invokeMethod(
                        proxy, [proxy, reading, found = std::move(found)]() mutable { proxy->TakeExtras(reading, std::move(found)); },
                        Qt::QueuedConnection);
            });
    }

    // Only the last read's rows are taken: the dialog may have gone to another folder or
    // filter while an earlier one was under way.
    void TakeExtras(unsigned reading, std::vector<TExtra> found)
    {
        if (reading != Reading || found.empty() || !ExtraParent.isValid())
            return;
        const QModelIndex parent = mapFromSource(ExtraParent);
        const int first = QSortFilterProxyModel::rowCount(parent);
        beginInsertRows(parent, first, first + static_cast<int>(found.size()) - 1);
        Extras = std::move(found);
        endInsertRows();
    }

    // What a read on the pool hands its rows to; the proxy leaves it when it goes, under the
    // lock, so that no read posts to a proxy that is no more.
    struct TReceiver {
        explicit TReceiver(TProgramsFilter* proxy) : Proxy(proxy) {}
        std::mutex Lock;
        TProgramsFilter* Proxy;
    };

    QList<TFilterPair> Pairs;
    TFilterPair Current;
    QPersistentModelIndex ExtraParent;
    std::vector<TExtra> Extras;
    unsigned Reading = 0;
    std::shared_ptr<TReceiver> Receiver = std::make_shared<TReceiver>(this);
};

// The dialog asks its file model whether a row is a folder, and the file model has never heard
// of the extra rows: it would leave its name box as it was when one is selected, and go to
// the list of drives when one is double-clicked or taken with Enter. This fills the name box
// and chooses the file instead; it watches the views' events, as the dialog's own handling of
// an activated row cannot be kept from running.
class TExtraRowChooser final : public QObject {
public:
    TExtraRowChooser(QFileDialog& box, TProgramsFilter& rows)
        : QObject(&box), Box(box), Rows(rows), NameBox(box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    {
        for (const QString& name : {QStringLiteral("listView"), QStringLiteral("treeView")}) {
            if (auto* view = box.findChild<QAbstractItemView*>(name)) {
                view->installEventFilter(this);
                view->viewport()->installEventFilter(this);
            }
        }
        // The list and the detail view share one selection model.
        if (const auto* list = box.findChild<QAbstractItemView*>(QStringLiteral("listView")))
            connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    [this, list] { Selected(list->selectionModel()->selectedRows()); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        if (!view)
            view = qobject_cast<QAbstractItemView*>(watched->parent());
        if (!view || !NameBox)
            return false;
        QModelIndex index;
        if (event->type() == QEvent::MouseButtonDblClick && watched == view->viewport())
            index = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::KeyPress && watched == view) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                index = view->currentIndex();
        }
        if (!Rows.IsExtra(index))
            return false;
        view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        NameBox->setText(Rows.ExtraName(index));
        static_cast<QDialog&>(Box).accept();
        return true;
    }

private:
    // As the dialog does for its own files: not while the user types a name.
    void Selected(const QModelIndexList& rows)
    {
        if (rows.size() == 1 && Rows.IsExtra(rows.front()) && NameBox && !NameBox->hasFocus())
            NameBox->setText(Rows.ExtraName(rows.front()));
    }

    QFileDialog& Box;
    TProgramsFilter& Rows;
    QPointer<QLineEdit> NameBox;
};

// Where the dialog opens: a folder as given; the folder of anything else, such as a file or the
// typed name of one that does not exist; the working folder when neither is there.
QString StartFolder(const std::string& initialDir)
{
    const QFileInfo start(FromBytes(initialDir));
    if (!initialDir.empty() && start.isDir())
        return start.absoluteFilePath();
    if (!initialDir.empty() && start.dir().exists())
        return start.absolutePath();
    return QDir::currentPath();
}

// The frame the window manager puts around a top-level window, as far as Qt has heard of it.
QMargins FrameOf(const QWidget& window)
{
    const QRect inner = window.geometry(), outer = window.frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// Where Windows puts a common dialog: centred across the screen, with a third of the height
// left over above it and two thirds below.
void PlaceOnScreen(QWidget& box, const QWidget* parent)
{
    const QScreen* screen = parent ? parent->screen() : box.screen();
    box.winId();
    // Before its first showing the manager has not said how large the dialog's frame is; the
    // frame of the window it belongs to, which the same manager made, stands in for it.
    const bool frameKnown = !FrameOf(box).isNull();
    const QMargins frame = frameKnown || !parent ? FrameOf(box) : FrameOf(*parent->window());
    const QRect area = screen->availableGeometry();
    const QSize size = box.size().grownBy(frame);
    const QPoint place(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 3);
    // move() places the frame when Qt knows it, and the window inside it when it does not.
    box.move(frameKnown ? place : place + QPoint(frame.left(), frame.top()));
}

std::string ComponentBytes(const std::filesystem::path& folder, const QString& shown)
{
    if (!shown.contains(QChar::ReplacementCharacter))
        return ToBytes(shown);
    std::vector<std::string> matches;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().native();
        // Decoded as Qt decodes a file name, not as kadrix reads its own bytes.
        if (QFile::decodeName(QByteArray::fromStdString(name)) == shown)
            matches.push_back(name);
    }
    return matches.size() == 1 ? matches.front() : ToBytes(shown);
}

class TApproachWatch final : public QObject {
public:
    TApproachWatch(QWidget& button, IFileDialogs& dialogs, const TOpenDialog& dialog, QWidget* owner)
        : QObject(&button), Dialogs(dialogs), Dialog(dialog), Owner(owner)
    {
        button.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn)
            Dialogs.Ready(Dialog, Owner);
        return QObject::eventFilter(watched, event);
    }

private:
    IFileDialogs& Dialogs;
    const TOpenDialog& Dialog;
    QWidget* Owner;
};

} // namespace

void ReadyOnApproach(QWidget& button, IFileDialogs& dialogs, const TOpenDialog& dialog, QWidget* owner)
{
    new TApproachWatch(button, dialogs, dialog, owner);
}

std::string PathBytes(const QString& path)
{
    std::filesystem::path bytes = path.startsWith(u'/') ? "/" : "";
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts))
        bytes /= ComponentBytes(bytes.empty() ? "." : bytes, part);
    return bytes.native();
}

TQtFileDialogs::~TQtFileDialogs()
{
    // Those whose windows are gone are gone with them; this takes the rest, windowless ones too.
    for (const auto& [dialog, box] : Kept)
        delete box;
}

QFileDialog& TQtFileDialogs::KeptFor(const TOpenDialog& dialog, QWidget* parent)
{
    QPointer<QFileDialog>& box = Kept[&dialog];
    if (box && box->parentWidget() == parent)
        return *box;
    delete box;
    box = new QFileDialog(parent);
    // Qt's own dialog on every desktop: a platform one could not be filtered, placed or kept.
    box->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    box->setFileMode(QFileDialog::AnyFile);
    box->setAcceptMode(QFileDialog::AcceptOpen);
    auto* programs = new TProgramsFilter(box);
    box->setProxyModel(programs);
    // After the proxy is set: the dialog gives its views a new selection model with it.
    new TExtraRowChooser(*box, *programs);
    // The details read whole: Size, Type and Date as wide as what they show, the name taking
    // the rest, in a dialog wide enough for a long name beside them. Measured over the rows in
    // sight, anew as the list scrolls: over a thousand rows, at each batch the file model
    // adds, that took longer than the whole listing.
    if (auto* details = box->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setResizeContentsPrecision(0);
        QObject::connect(details->verticalScrollBar(), &QScrollBar::valueChanged, header,
                         [header] { QMetaObject::invokeMethod(header, "resizeSections"); });
    }
    const QSize room = box->screen()->availableGeometry().size() - QSize(40, 60);
    box->resize(QSize(800, 460).boundedTo(room).expandedTo(box->sizeHint()));
    QFileDialog* shown = box;
    QObject::connect(shown, &QFileDialog::filterSelected, programs,
                     [shown, programs] { programs->Use(programs->Selected(*shown)); });
    return *box;
}

void TQtFileDialogs::Prepare(QFileDialog& box, const TOpenDialog& dialog)
{
    auto* programs = static_cast<TProgramsFilter*>(box.proxyModel());
    const QList<TFilterPair> pairs = FilterPairs(dialog.Filter);
    if (box.nameFilters() != QtFilters(pairs)) {
        box.setNameFilters(QtFilters(pairs));
        programs->SetPairs(pairs);
    }
    const qsizetype index = dialog.FilterIndex >= 1 && dialog.FilterIndex <= box.nameFilters().size()
        ? dialog.FilterIndex - 1 : 0;
    // Selecting a filter sorts the listing anew, even the same filter: only a change is made.
    if (!box.nameFilters().isEmpty() && programs->Selected(box) != index)
        box.selectNameFilter(box.nameFilters()[index]);
    programs->Use(index);
}

void TQtFileDialogs::Ready(const TOpenDialog& dialog, TWindowOwner owner)
{
    QWidget* parent = static_cast<QWidget*>(owner.Window);
    const auto kept = Kept.find(&dialog);
    if ((kept != Kept.end() && kept->second && kept->second->parentWidget() == parent) || Readying.contains(&dialog))
        return;
    Readying.insert(&dialog);
    // The window, and with it the dialog's settings, may go before a step comes.
    const QPointer<QWidget> window = parent;
    QTimer::singleShot(0, &Steps, [this, &dialog, parent, window] {
        if (parent && !window) {
            Readying.erase(&dialog);
            return;
        }
        const QPointer<QFileDialog> box = &KeptFor(dialog, parent);
        // A click that came between the steps has shown the dialog as it should be already,
        // and the user may have moved it on since.
        QTimer::singleShot(0, &Steps, [this, &dialog, box] {
            if (box && !box->isVisible())
                Prepare(*box, dialog);
            QTimer::singleShot(0, &Steps, [this, &dialog, box] {
                Readying.erase(&dialog);
                if (!box || box->isVisible())
                    return;
                box->ensurePolished();
                box->winId();
                // What the first paint asks of the rows: the icons, from the theme, and the
                // types, from the MIME database, which each load on their first use.
                QTimer::singleShot(0, &Steps, [box] {
                    if (!box || box->isVisible())
                        return;
                    static_cast<void>(box->iconProvider()->icon(QFileIconProvider::Folder));
                    static_cast<void>(box->iconProvider()->icon(QFileIconProvider::File));
                    static_cast<void>(QMimeDatabase().mimeTypeForName(QStringLiteral("video/x-msvideo")).comment());
                });
            });
        });
    });
}

bool TQtFileDialogs::Execute(TOpenDialog& dialog, TWindowOwner owner)
{
    QWidget* parent = static_cast<QWidget*>(owner.Window);
    QFileDialog& box = KeptFor(dialog, parent);
    auto* programs = static_cast<TProgramsFilter*>(box.proxyModel());
    Prepare(box, dialog);
    box.setDirectory(StartFolder(dialog.InitialDir));
    // The name box holds this dialog's own last choice only: never a file it was started at,
    // nor what was typed before a cancel.
    if (auto* name = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->clear();
    if (!dialog.FileName.empty())
        box.selectFile(QFileInfo(FromBytes(dialog.FileName)).fileName());
    PlaceOnScreen(box, parent);

    const int result = box.exec();
    // A kept dialog is only hidden: a completion list still up under its name box would stay on
    // the screen and take the next click, which would then not reach the window.
    for (QCompleter* completer : box.findChildren<QCompleter*>())
        if (completer->popup()->isVisible())
            completer->popup()->hide();
    if (result != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    dialog.FileName = PathBytes(QFileInfo(box.selectedFiles().constFirst()).absoluteFilePath());
    dialog.FilterIndex = static_cast<int>(programs->Selected(box)) + 1;
    // A player started later runs in the chosen file's folder, as it does on Windows. A folder
    // that is not there (a name typed into one) leaves the working folder where it was.
    [[maybe_unused]] const int moved = chdir(std::filesystem::path(dialog.FileName).parent_path().c_str());
    return true;
}
