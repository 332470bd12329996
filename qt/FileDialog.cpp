#include "qt/FileDialog.h"

#include "qt/Bytes.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTreeView>

#include <filesystem>
#include <system_error>
#include <vector>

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
class TProgramsFilter final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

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
        if (chosen.Programs == Current.Programs && chosen.AlsoNames == Current.AlsoNames)
            return;
        Current = chosen;
        invalidateFilter();
    }

    // The file model sorts folders first; the proxy's own sort, by text, would mix them in.
    void sort(int column, Qt::SortOrder order) override { sourceModel()->sort(column, order); }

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
    QList<TFilterPair> Pairs;
    TFilterPair Current;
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

} // namespace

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
    // The details read whole: Size, Type and Date as wide as what they show, the name taking
    // the rest, in a dialog wide enough for a long name beside them.
    if (auto* details = box->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    const QSize room = box->screen()->availableGeometry().size() - QSize(40, 60);
    box->resize(QSize(800, 460).boundedTo(room).expandedTo(box->sizeHint()));
    QFileDialog* shown = box;
    QObject::connect(shown, &QFileDialog::filterSelected, programs,
                     [shown, programs] { programs->Use(programs->Selected(*shown)); });
    return *box;
}

bool TQtFileDialogs::Execute(TOpenDialog& dialog, TWindowOwner owner)
{
    QWidget* parent = static_cast<QWidget*>(owner.Window);
    QFileDialog& box = KeptFor(dialog, parent);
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
