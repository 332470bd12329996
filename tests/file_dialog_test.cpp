// Real file dialogs under the offscreen platform: each exec() is answered from a timer that
// looks at the dialog as a user would see it, then confirms or cancels it.
#include "qt/Bytes.h"
#include "qt/FileDialog.h"
#include "tests/TestFiles.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEnterEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileSystemModel>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>
#include <QHeaderView>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

// So that a failed comparison shows the text.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// QFileDialog keeps its state in the user's Qt settings; the tests keep theirs apart.
class TOwnQtSettings final : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }

private:
    QTemporaryDir config;
};
[[maybe_unused]] ::testing::Environment* const ownQtSettings =
    ::testing::AddGlobalTestEnvironment(new TOwnQtSettings);

enum class TAnswer { Confirm, Cancel };

// Runs look on the file dialog once its exec() is up, then answers it. A dialog that is still
// open after the answer (a confirm the dialog refused) is cancelled, so no test hangs in it.
void OnNextDialog(std::function<void(QFileDialog&)> look, TAnswer answer)
{
    QTimer::singleShot(0, [look, answer] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no file dialog is up";
            return;
        }
        look(*box);
        // QFileDialog::accept() is the Open button's; it is public on QDialog.
        if (answer == TAnswer::Confirm && box->isVisible())
            static_cast<QDialog*>(box)->accept();
        if (box->isVisible())
            box->reject();
    });
}

using TNames = std::vector<std::string>;

// The names the dialog lists, in its order, as the bytes they stand for.
TNames ShownNames(const QFileDialog& box)
{
    const auto* view = box.findChild<QListView*>(QStringLiteral("listView"));
    TNames names;
    if (!view)
        return names;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        names.push_back(ToBytes(model->index(row, 0, view->rootIndex()).data(QFileSystemModel::FileNameRole).toString()));
    return names;
}

// The list once the folder is read and sorted: the names arrive from a thread, all of a small
// folder at once, and are sorted a moment later.
TNames ShownNamesOnceRead(const QFileDialog& box, const TNames& expected)
{
    static_cast<void>(QTest::qWaitFor([&] { return ShownNames(box) == expected; }));
    return ShownNames(box);
}

QStringList Captions(const QFileDialog& box)
{
    QStringList captions;
    if (const auto* combo = box.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < combo->count(); ++i)
            captions << combo->itemText(i);
    return captions;
}

QLineEdit* NameBox(const QFileDialog& box)
{
    return box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// The list or the detail view, whichever the dialog shows.
QAbstractItemView* ShownView(const QFileDialog& box)
{
    for (auto* view : box.findChildren<QAbstractItemView*>())
        if (view->isVisible() && view->model() == box.proxyModel())
            return view;
    return nullptr;
}

// The row of the shown folder whose name stands for these bytes, once the view has laid it
// out where a pointer can reach it; no index if it never is.
QModelIndex RowNamed(QAbstractItemView& view, const std::string& name)
{
    QModelIndex found;
    static_cast<void>(QTest::qWaitFor([&] {
        const QAbstractItemModel* model = view.model();
        for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view.rootIndex());
            if (ToBytes(index.data(QFileSystemModel::FileNameRole).toString()) != name)
                continue;
            view.scrollTo(index);
            if (view.indexAt(view.visualRect(index).center()) == index)
                found = index;
            return found.isValid();
        }
        return false;
    }));
    return found;
}

QString SelectedCaption(const QFileDialog& box)
{
    const auto* combo = box.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    return combo ? combo->currentText() : QString();
}

// By bytes: QFile could not make a name that is not UTF-8.
void WriteFile(const std::string& path, std::filesystem::perms permissions)
{
    WriteBytes(path, "");
    std::filesystem::permissions(path, permissions);
}

std::string WorkingFolder()
{
    char* cwd = getcwd(nullptr, 0);
    const std::string folder = cwd ? cwd : "";
    free(cwd);
    return folder;
}

constexpr auto plain = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
constexpr auto runnable = plain | std::filesystem::perms::owner_exec;

const char* const playerFilter = "executable (*.exe)|*.exe|all files (*.*)|*.*";
const char* const videoFilter =
    "supported files|*.avi;*.mpg;*.mpeg;*.mov;*.m2v;*.wmv;*.asf;*.rm;*.mkv;*.vob;*.avs|all files (*.*)|*.*";
const char* const subtitleFilter = "subtitles (*.sub;*.txt;*.srt)|*.sub;*.txt;*.srt|all files (*.*)|*.*";

// A folder with a subfolder, a program without a dot in its name, a plain file without one,
// a video and a subtitle; a window to own the dialogs; and the working folder put back after.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        dir = ToBytes(folder.path());
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        WriteFile(dir + "/runme", runnable);
        WriteFile(dir + "/notes", plain);
        WriteFile(dir + "/clip.avi", plain);
        WriteFile(dir + "/clip.srt", plain);
        savedCwd = WorkingFolder();
    }

    void TearDown() override
    {
        ASSERT_EQ(chdir(savedCwd.c_str()), 0);
        // QTemporaryDir cannot remove names that are not UTF-8.
        std::filesystem::remove_all(dir);
        window.reset();
        dialogs.reset();
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<QFileDialog*>(widget), nullptr) << "a file dialog was left behind";
    }

    TOpenDialog Dialog(const char* filter, int filterIndex = 1) const
    {
        TOpenDialog dialog;
        dialog.Filter = filter;
        dialog.InitialDir = dir;
        dialog.FilterIndex = filterIndex;
        return dialog;
    }

    QTemporaryDir folder;
    std::string dir;
    std::string savedCwd;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<TQtFileDialogs> dialogs = std::make_unique<TQtFileDialogs>();
};

// ---- Filters -------------------------------------------------------------------------------

// Folders first, as the file model sorts them, then files by name.
TEST_F(FileDialogTest, EachFilterShowsItsCaptionOnceAndListsWhatItsPatternsMeanHere)
{
    const TNames all = {"sub", "clip.avi", "clip.srt", "notes", "runme"};
    struct TCase {
        const char* filter;
        int filterIndex;
        QStringList captions;
        TNames shown;
    };
    const TCase cases[] = {
        {playerFilter, 1, {"executable (*.exe)", "all files (*.*)"}, {"sub", "runme"}},
        {playerFilter, 2, {"executable (*.exe)", "all files (*.*)"}, all},
        {videoFilter, 1, {"supported files", "all files (*.*)"}, {"sub", "clip.avi"}},
        {subtitleFilter, 1, {"subtitles (*.sub;*.txt;*.srt)", "all files (*.*)"}, {"sub", "clip.srt"}},
        {subtitleFilter, 2, {"subtitles (*.sub;*.txt;*.srt)", "all files (*.*)"}, all},
        {"films and programs|*.avi;*.exe", 1, {"films and programs"}, {"sub", "clip.avi", "runme"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " #" + std::to_string(c.filterIndex));
        TOpenDialog dialog = Dialog(c.filter, c.filterIndex);
        OnNextDialog([&](QFileDialog& box) {
            EXPECT_EQ(Captions(box), c.captions);
            EXPECT_EQ(SelectedCaption(box), c.captions[c.filterIndex - 1]);
            EXPECT_EQ(ShownNamesOnceRead(box, c.shown), c.shown);
        }, TAnswer::Cancel);
        EXPECT_FALSE(dialogs->Execute(dialog, window.get()));
    }
}

// The player's filter lists programs, and every folder, whatever its bits say: a folder the user
// may not enter is still one to see (and be told of on opening), never taken for a file. Its bits
// bind only an ordinary user, so file_dialog_unprivileged_test runs this as nobody.
TEST_F(FileDialogTest, ThePlayerFilterListsEveryFolderWhateverItsBits)
{
    using enum std::filesystem::perms;
    const struct {
        const char* name;
        std::filesystem::perms bits;
    } folders[] = {{"closed", none}, {"no-execute", owner_read | owner_write}, {"read-only", owner_read | owner_exec}};
    for (const auto& made : folders) {
        std::filesystem::create_directory(dir + "/" + made.name);
        std::filesystem::permissions(dir + "/" + made.name, made.bits);
    }
    const TNames shown = {"closed", "no-execute", "read-only", "sub", "runme"};
    TOpenDialog dialog = Dialog(playerFilter, 1);
    OnNextDialog([&](QFileDialog& box) { EXPECT_EQ(ShownNamesOnceRead(box, shown), shown); }, TAnswer::Cancel);
    EXPECT_FALSE(dialogs->Execute(dialog, window.get()));
    // So that the folder can be cleared.
    for (const auto& made : folders)
        std::filesystem::permissions(dir + "/" + made.name, owner_all);
}

TEST_F(FileDialogTest, TheFilterChosenLastListsAtOnceAndIsSelectedNextTime)
{
    const TNames all = {"sub", "clip.avi", "clip.srt", "notes", "runme"};
    TOpenDialog dialog = Dialog(playerFilter, 2);
    OnNextDialog([&](QFileDialog& box) {
        EXPECT_EQ(SelectedCaption(box), "all files (*.*)");
        EXPECT_EQ(ShownNamesOnceRead(box, all), all);
        auto* combo = box.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(combo, nullptr);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Up);
        EXPECT_EQ(SelectedCaption(box), "executable (*.exe)");
        EXPECT_EQ(ShownNamesOnceRead(box, {"sub", "runme"}), (TNames{"sub", "runme"}));
        box.selectFile(QStringLiteral("runme"));
    }, TAnswer::Confirm);
    ASSERT_TRUE(dialogs->Execute(dialog, window.get()));
    EXPECT_EQ(dialog.FileName, dir + "/runme");
    EXPECT_EQ(dialog.FilterIndex, 1);

    OnNextDialog([&](QFileDialog& box) { EXPECT_EQ(SelectedCaption(box), "executable (*.exe)"); },
                 TAnswer::Cancel);
    EXPECT_FALSE(dialogs->Execute(dialog, window.get()));
    EXPECT_EQ(dialog.FilterIndex, 1);
}

// ---- Where it starts -----------------------------------------------------------------------

TEST_F(FileDialogTest, OpensInTheFolderItIsGivenOrTheFolderOfTheFileItIsGiven)
{
    ASSERT_EQ(chdir((dir + "/sub").c_str()), 0);
    struct TCase {
        std::string initialDir;
        std::string lastChoice;
        std::string folder;
        QString name;
    };
    const TCase cases[] = {
        {dir, "", dir, ""},
        {dir + "/clip.avi", "", dir, ""},
        {dir + "/sub/not yet.avi", "", dir + "/sub", ""},
        {dir + "/gone/clip.avi", "", dir + "/sub", ""},
        {"", "", dir + "/sub", ""},
        // The player dialog starts at the player, the subtitle dialog at the video.
        {dir + "/runme", dir + "/runme", dir, "runme"},
        {dir + "/clip.avi", "/elsewhere/old.srt", dir, "old.srt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("started at \"" + c.initialDir + "\", last chose \"" + c.lastChoice + "\"");
        TOpenDialog dialog = Dialog(subtitleFilter);
        dialog.InitialDir = c.initialDir;
        dialog.FileName = c.lastChoice;
        OnNextDialog([&](QFileDialog& box) {
            EXPECT_EQ(ToBytes(box.directory().absolutePath()), c.folder);
            ASSERT_NE(NameBox(box), nullptr);
            EXPECT_EQ(NameBox(box)->text(), c.name);
        }, TAnswer::Cancel);
        EXPECT_FALSE(dialogs->Execute(dialog, window.get()));
        EXPECT_EQ(dialog.FileName, c.lastChoice);
    }
}

// Started at the video, Enter in the empty name box must not hand back the video.
TEST_F(FileDialogTest, AConfirmWithAnEmptyNameBoxChoosesNothing)
{
    TOpenDialog subtitle = Dialog(subtitleFilter);
    subtitle.InitialDir = dir + "/clip.avi";
    OnNextDialog([](QFileDialog&) {}, TAnswer::Confirm);
    EXPECT_FALSE(dialogs->Execute(subtitle, window.get()));
    EXPECT_EQ(subtitle.FileName, "");
}

TEST_F(FileDialogTest, OpensCentredAcrossTheScreenAThirdOfTheWayDown)
{
    window->setGeometry(20, 30, 200, 100);
    window->show();
    for (QWidget* parent : {window.get(), static_cast<QWidget*>(nullptr)}) {
        SCOPED_TRACE(parent ? "with a parent" : "without a parent");
        TOpenDialog dialog = Dialog(videoFilter);
        OnNextDialog([](QFileDialog& box) {
            const QRect area = box.screen()->availableGeometry();
            const QRect frame = box.frameGeometry();
            ASSERT_LT(frame.height(), area.height());
            // A centred origin is a whole pixel, rounded either way: one pixel off, no more.
            EXPECT_NEAR(frame.left() - area.left(), area.right() - frame.right(), 1) << "centred across";
            EXPECT_NEAR(frame.top() - area.top(), (area.height() - frame.height()) / 3.0, 1) << "a third down";
            EXPECT_TRUE(box.isSizeGripEnabled()) << "resizable";
        }, TAnswer::Cancel);
        EXPECT_FALSE(dialogs->Execute(dialog, parent));
    }
}

// A large file's size, a long type name and the date read whole, not cut short with an ellipsis.
TEST_F(FileDialogTest, TheDetailsOfEveryFileReadWhole)
{
    std::filesystem::resize_file(dir + "/clip.avi", 514'000'000);
    WriteFile(dir + "/A film with a rather long name.mkv", plain);
    TOpenDialog dialog = Dialog(videoFilter);
    OnNextDialog([](QFileDialog& box) {
        const auto* view = box.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        const QAbstractItemModel* model = view->model();
        const auto cut = [&] {
            QStringList cells;
            const int rows = model->rowCount(view->rootIndex());
            for (int row = 0; row < rows; ++row)
                for (int column = 1; column < model->columnCount(view->rootIndex()); ++column) {
                    const QModelIndex cell = model->index(row, column, view->rootIndex());
                    if (view->sizeHintForIndex(cell).width() > view->header()->sectionSize(column))
                        cells << cell.data().toString();
                }
            // The model reads the sizes after the names.
            const bool read = rows == 3 && model->match(model->index(0, 1, view->rootIndex()), Qt::DisplayRole,
                                                        QStringLiteral("MiB"), 1, Qt::MatchContains).size() == 1;
            return read ? cells : QStringList{"unread"};
        };
        // A minute only keeps a broken run from hanging, as WaitUntil does.
        static_cast<void>(QTest::qWaitFor([&] { return cut().isEmpty(); }, 60000));
        EXPECT_EQ(cut().join(u','), QString());
        EXPECT_LE(box.frameGeometry().width(), box.screen()->availableGeometry().width());
    }, TAnswer::Cancel);
    EXPECT_FALSE(dialogs->Execute(dialog, window.get()));
}

// The same for a file far down a long list, once it is scrolled into sight: the columns are
// measured over the rows in sight, not over every row at every batch the file model adds.
TEST_F(FileDialogTest, TheDetailsOfAFileFarDownReadWholeOnceScrolledTo)
{
    for (int i = 0; i < 150; ++i)
        WriteFile(dir + "/a" + std::to_string(1000 + i) + ".avi", plain);
    WriteFile(dir + "/zz a film.mkv", plain);
    std::filesystem::resize_file(dir + "/zz a film.mkv", 514'000'000);
    TOpenDialog dialog = Dialog(videoFilter);
    OnNextDialog([](QFileDialog& box) {
        auto* view = box.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        const QAbstractItemModel* model = view->model();
        const auto last = [&] { return model->index(model->rowCount(view->rootIndex()) - 1, 0, view->rootIndex()); };
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return model->rowCount(view->rootIndex()) == 153 && last().data().toString() == QStringLiteral("zz a film.mkv")
                && last().siblingAtColumn(1).data().toString().contains(QStringLiteral("MiB"));
        }));
        view->scrollToBottom();
        const auto cut = [&] {
            QStringList cells;
            for (int column = 1; column < model->columnCount(view->rootIndex()); ++column) {
                const QModelIndex cell = last().siblingAtColumn(column);
                if (view->sizeHintForIndex(cell).width() > view->header()->sectionSize(column))
                    cells << cell.data().toString();
            }
            return cells;
        };
        static_cast<void>(QTest::qWaitFor([&] { return cut().isEmpty(); }));
        EXPECT_EQ(cut().join(u','), QString());
    }, TAnswer::Cancel);
    EXPECT_FALSE(dialogs->Execute(dialog, window.get()));
}

// ---- Kept between uses ---------------------------------------------------------------------

TEST_F(FileDialogTest, EachDialogKeepsOneQtDialogThatGoesWithItsWindow)
{
    TOpenDialog video = Dialog(videoFilter), subtitle = Dialog(subtitleFilter);
    std::vector<QPointer<QFileDialog>> shown;
    const auto run = [&](TOpenDialog& dialog, QWidget* parent) {
        OnNextDialog([&](QFileDialog& box) {
            shown.emplace_back(&box);
            EXPECT_EQ(box.parent(), parent);
            EXPECT_TRUE(box.testOption(QFileDialog::DontUseNativeDialog));
        }, TAnswer::Cancel);
        EXPECT_FALSE(dialogs->Execute(dialog, parent));
    };
    run(video, window.get());
    run(video, window.get());
    run(subtitle, window.get());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_NE(shown[2], shown[0]);

    window.reset();
    EXPECT_TRUE(shown[0].isNull());
    EXPECT_TRUE(shown[2].isNull());

    // Without a window the dialog belongs to the dialogs object, and goes with it.
    run(video, nullptr);
    ASSERT_EQ(shown.size(), 4u);
    ASSERT_FALSE(shown[3].isNull());
    dialogs.reset();
    EXPECT_TRUE(shown[3].isNull());
}

TEST_F(FileDialogTest, AKeptDialogOpensAnewAfterACancel)
{
    TOpenDialog dialog = Dialog(subtitleFilter);
    OnNextDialog([&](QFileDialog& box) {
        box.setDirectory(FromBytes(dir + "/sub"));
        QTest::keyClicks(NameBox(box), QStringLiteral("typed.srt"));
        box.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->setCurrentIndex(1);
        box.setGeometry(0, 0, 500, 300);
    }, TAnswer::Cancel);
    ASSERT_FALSE(dialogs->Execute(dialog, window.get()));

    OnNextDialog([&](QFileDialog& box) {
        EXPECT_EQ(ToBytes(box.directory().absolutePath()), dir);
        EXPECT_EQ(NameBox(box)->text(), "");
        EXPECT_EQ(SelectedCaption(box), "subtitles (*.sub;*.txt;*.srt)");
        EXPECT_EQ(ShownNamesOnceRead(box, {"sub", "clip.srt"}), (TNames{"sub", "clip.srt"}));
        // The size the user gave it stays; the place is chosen anew.
        EXPECT_EQ(box.size(), QSize(500, 300));
        const QRect area = box.screen()->availableGeometry();
        const QRect frame = box.frameGeometry();
        EXPECT_EQ(frame.left() - area.left(), area.right() - frame.right());
        EXPECT_EQ(frame.top() - area.top(), (area.height() - frame.height()) / 3);
    }, TAnswer::Cancel);
    ASSERT_FALSE(dialogs->Execute(dialog, window.get()));
}

// Readied when the user comes near its button, a dialog is made in steps of the event loop, not
// in the pointer's event, pointed at its filter, given its window, and kept hidden; the click
// then shows that same dialog. Nothing is made before, and a window gone before the steps came
// leaves nothing behind.
TEST_F(FileDialogTest, AReadiedDialogIsMadeAheadAndIsTheOneTheClickShows)
{
    QPushButton button(window.get());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TOpenDialog dialog = Dialog(videoFilter);
    ReadyOnApproach(button, *dialogs, dialog, window.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->findChild<QFileDialog*>(), nullptr);

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(window->findChild<QFileDialog*>(), nullptr) << "made in the pointer's event";
    const QStringList captions = {QStringLiteral("supported files"), QStringLiteral("all files (*.*)")};
    QPointer<QFileDialog> readied;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        readied = window->findChild<QFileDialog*>();
        return readied && readied->testAttribute(Qt::WA_WState_Created) && Captions(*readied) == captions;
    })) << (readied ? Captions(*readied).join(u',').toStdString() : "no dialog");
    EXPECT_FALSE(readied->isVisible());

    OnNextDialog([&](QFileDialog& box) {
        EXPECT_EQ(&box, readied.data());
        const TNames shown = {"sub", "clip.avi"};
        EXPECT_EQ(ShownNamesOnceRead(box, shown), shown);
    }, TAnswer::Cancel);
    EXPECT_FALSE(dialogs->Execute(dialog, window.get()));

    auto other = std::make_unique<QWidget>();
    QPushButton otherButton(other.get());
    TOpenDialog otherDialog = Dialog(subtitleFilter);
    ReadyOnApproach(otherButton, *dialogs, otherDialog, other.get());
    QApplication::sendEvent(&otherButton, &enter);
    otherButton.setParent(nullptr);
    other.reset();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QFileDialog*>(widget) && widget->parent() == nullptr) << "made for a window gone";
}

// Typing a name brings up the completion list; the kept dialog closing must take it along, or
// it stays on the screen and swallows the next click meant for the window.
TEST_F(FileDialogTest, NoCompletionListOutlivesTheDialog)
{
    for (const TAnswer answer : {TAnswer::Confirm, TAnswer::Cancel}) {
        SCOPED_TRACE(answer == TAnswer::Confirm ? "confirmed" : "cancelled");
        TOpenDialog dialog = Dialog(videoFilter);
        bool listShown = false;
        OnNextDialog([&](QFileDialog& box) {
            ShownNamesOnceRead(box, {"sub", "clip.avi"});
            NameBox(box)->setFocus();
            QTest::keyClicks(NameBox(box), QStringLiteral("cl"));
            listShown = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; });
        }, answer);
        dialogs->Execute(dialog, window.get());
        EXPECT_TRUE(listShown) << "typing showed no completion list, so this proves nothing";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->isVisible() && qobject_cast<QAbstractItemView*>(widget)) << "a list is still up";
    }
}

// ---- What it hands back --------------------------------------------------------------------

TEST_F(FileDialogTest, AConfirmedChoiceMovesTheWorkingFolderToItsFolderACancelLeavesIt)
{
    TOpenDialog dialog = Dialog(subtitleFilter);
    dialog.InitialDir = dir + "/sub";
    OnNextDialog([](QFileDialog& box) {
        ASSERT_NE(NameBox(box), nullptr);
        QTest::keyClicks(NameBox(box), QStringLiteral("not yet.srt"));
        QTest::keyClick(NameBox(box), Qt::Key_Return);
        EXPECT_FALSE(box.isVisible()) << "a name for a file that is not there is taken";
    }, TAnswer::Cancel);
    ASSERT_TRUE(dialogs->Execute(dialog, window.get()));
    EXPECT_EQ(dialog.FileName, dir + "/sub/not yet.srt");
    EXPECT_EQ(WorkingFolder(), dir + "/sub");

    ASSERT_EQ(chdir("/"), 0);
    dialog.InitialDir = dir;
    OnNextDialog([](QFileDialog& box) { box.selectFile(QStringLiteral("clip.srt")); }, TAnswer::Cancel);
    EXPECT_FALSE(dialogs->Execute(dialog, window.get()));
    EXPECT_EQ(dialog.FileName, dir + "/sub/not yet.srt");
    EXPECT_EQ(WorkingFolder(), "/");
}

// Names whose bytes are not UTF-8, as Qt decodes them and as they are on disk.
TEST_F(FileDialogTest, PathBytesFindsTheNameOnDiskThatQtDecodesWithReplacementCharacters)
{
    ASSERT_TRUE(std::filesystem::create_directory(dir + "/d\xE9j\xE0"));
    for (const char* name : {"/caf\xE9.avi", "/d\xE9j\xE0/caf\xE9.avi", "/two\xE9.avi", "/two\xE8.avi"})
        WriteFile(dir + name, plain);
    const auto shown = [](const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); };
    ASSERT_EQ(shown("caf\xE9.avi"), QStringLiteral("caf\uFFFD.avi"));

    struct TCase {
        QString path;
        std::string bytes;
    };
    const TCase cases[] = {
        {shown(dir + "/caf\xE9.avi"), dir + "/caf\xE9.avi"},
        {shown(dir + "/d\xE9j\xE0/caf\xE9.avi"), dir + "/d\xE9j\xE0/caf\xE9.avi"},
        // Two names on disk show alike: the text's bytes stand, as for a name that is not there.
        {shown(dir + "/two\xE9.avi"), dir + "/two\xEF\xBF\xBD.avi"},
        {shown(dir + "/caf\xE9.srt"), dir + "/caf\xEF\xBF\xBD.srt"},
        {FromBytes(dir) + QStringLiteral("/caf\u00E9.avi"), dir + "/caf\xC3\xA9.avi"},
        {FromBytes(dir) + QStringLiteral("/sub/clip.avi"), dir + "/sub/clip.avi"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(PathBytes(c.path), c.bytes);
    }
}

// A name typed as Qt decodes it, with U+FFFD for the byte, is handed back as its bytes.
TEST_F(FileDialogTest, AFileWhoseNameIsNotUtf8IsHandedBackWithItsOwnBytes)
{
    WriteFile(dir + "/caf\xE9.avi", plain);
    TOpenDialog dialog = Dialog(videoFilter);
    OnNextDialog([](QFileDialog& box) {
        ASSERT_NE(NameBox(box), nullptr);
        NameBox(box)->setText(QStringLiteral("caf\uFFFD.avi"));
    }, TAnswer::Confirm);
    ASSERT_TRUE(dialogs->Execute(dialog, window.get()));
    EXPECT_EQ(dialog.FileName, dir + "/caf\xE9.avi");
    EXPECT_EQ(WorkingFolder(), dir);
}

// Qt's folder reader skips names that are not UTF-8; the dialog lists them all the same,
// under the filters as any other name, after the names Qt lists. Hidden ones stay hidden.
TEST_F(FileDialogTest, FilesWhoseNamesAreNotUtf8AreListedUnderEachFilter)
{
    for (const char* name : {"/caf\xE9.avi", "/caf\xE9.srt", "/\xC0 voir.AVI", "/.cach\xE9.avi"})
        WriteFile(dir + name, plain);
    WriteFile(dir + "/lect\xE9ur", runnable);
    // In the order of their names as Qt would show them, where the byte reads as U+FFFD.
    const TNames all = {"sub", "clip.avi", "clip.srt", "notes", "runme",
                        "caf\xE9.avi", "caf\xE9.srt", "lect\xE9ur", "\xC0 voir.AVI"};
    struct TCase {
        const char* filter;
        int filterIndex;
        TNames shown;
    };
    const TCase cases[] = {
        {playerFilter, 1, {"sub", "runme", "lect\xE9ur"}},
        {playerFilter, 2, all},
        {videoFilter, 1, {"sub", "clip.avi", "caf\xE9.avi", "\xC0 voir.AVI"}},
        {subtitleFilter, 1, {"sub", "clip.srt", "caf\xE9.srt"}},
        {subtitleFilter, 2, all},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " #" + std::to_string(c.filterIndex));
        TOpenDialog dialog = Dialog(c.filter, c.filterIndex);
        OnNextDialog([&](QFileDialog& box) { EXPECT_EQ(ShownNamesOnceRead(box, c.shown), c.shown); },
                     TAnswer::Cancel);
        EXPECT_FALSE(dialogs->Execute(dialog, window.get()));
    }

    // The list reads the byte as the replacement character, which a font can draw, and gives
    // the type as for any other name.
    TOpenDialog dialog = Dialog(videoFilter, 1);
    OnNextDialog([&](QFileDialog& box) {
        const TNames shown = {"sub", "clip.avi", "caf\xE9.avi", "\xC0 voir.AVI"};
        ASSERT_EQ(ShownNamesOnceRead(box, shown), shown);
        const auto* view = box.findChild<QListView*>(QStringLiteral("listView"));
        const QAbstractItemModel* model = view->model();
        const auto cell = [&](int row, int column) {
            return model->index(row, column, view->rootIndex()).data().toString();
        };
        EXPECT_EQ(cell(2, 0), QStringLiteral("caf\uFFFD.avi"));
        EXPECT_FALSE(cell(1, 2).isEmpty());
        EXPECT_EQ(cell(2, 2), cell(1, 2));
    }, TAnswer::Cancel);
    EXPECT_FALSE(dialogs->Execute(dialog, window.get()));
}


// Those names are read beside the window, not before it draws: a folder entered shows none of
// them until its read has come back, and a read that comes back for a folder the dialog has
// left, or for a dialog that is gone, is dropped. The first folder is large, so that its read
// is still under way when the dialog moves on.
TEST_F(FileDialogTest, NamesThatAreNotUtf8AreReadBesideTheWindowForTheFolderShownOnly)
{
    for (int i = 0; i < 4000; ++i)
        WriteFile(dir + "/many\xE9" + std::to_string(i) + ".avi", plain);
    WriteFile(dir + "/sub/caf\xE9.avi", plain);
    const TNames inSub = {"caf\xE9.avi"};
    TOpenDialog dialog = Dialog(videoFilter);
    OnNextDialog([&](QFileDialog& box) {
        box.setDirectory(FromBytes(dir + "/sub"));
        EXPECT_EQ(ShownNames(box), TNames{}) << "read on the window's thread";
        EXPECT_EQ(ShownNamesOnceRead(box, inSub), inSub);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(ShownNames(box), inSub);
    }, TAnswer::Cancel);
    EXPECT_FALSE(dialogs->Execute(dialog, window.get()));

    // Gone with its window while the large folder is read.
    OnNextDialog([](QFileDialog&) {}, TAnswer::Cancel);
    EXPECT_FALSE(dialogs->Execute(dialog, window.get()));
    window.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

// Such a file is chosen as any other: a click fills the name box, and Open, a double click or
// Enter takes it. Its two neighbours read alike as Qt decodes names, so only its own bytes
// can find it again. A file Qt lists itself is chosen by Qt, as before.
TEST_F(FileDialogTest, AListedFileWhoseNameIsNotUtf8IsChosenAsAnyOther)
{
    for (const char* name : {"/two\xE8.avi", "/two\xE9.avi", "/two\xEA.avi"})
        WriteFile(dir + name, plain);
    enum class TWay { ClickThenOpen, DoubleClick, Enter };
    struct TCase {
        const char* how;
        std::string chosen;
        TWay way;
    };
    const TCase cases[] = {
        {"a click, then Open", "two\xE9.avi", TWay::ClickThenOpen},
        {"a double click", "two\xE9.avi", TWay::DoubleClick},
        {"Enter on the selected row", "two\xE9.avi", TWay::Enter},
        {"a click, then Open", "clip.avi", TWay::ClickThenOpen},
        {"a double click", "clip.avi", TWay::DoubleClick},
        {"Enter on the selected row", "clip.avi", TWay::Enter},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.chosen + ", " + c.how);
        const std::string& chosen = c.chosen;
        ASSERT_EQ(chdir("/"), 0);
        TOpenDialog dialog = Dialog(videoFilter);
        OnNextDialog([&](QFileDialog& box) {
            QAbstractItemView* view = ShownView(box);
            ASSERT_NE(view, nullptr);
            const QModelIndex row = RowNamed(*view, chosen);
            ASSERT_TRUE(row.isValid()) << "the file is not listed";
            const QPoint on = view->visualRect(row).center();
            switch (c.way) {
            case TWay::ClickThenOpen: {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, on);
                EXPECT_EQ(ToBytes(NameBox(box)->text()), chosen);
                const auto* buttons = box.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                ASSERT_NE(buttons, nullptr);
                QPushButton* open = buttons->button(QDialogButtonBox::Open);
                ASSERT_NE(open, nullptr);
                ASSERT_TRUE(QTest::qWaitFor([open] { return open->isEnabled(); }));
                QTest::mouseClick(open, Qt::LeftButton);
                break;
            }
            case TWay::DoubleClick:
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, on);
                break;
            case TWay::Enter:
                view->setFocus();
                view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect
                                                                 | QItemSelectionModel::Rows);
                QTest::keyClick(view, Qt::Key_Return);
                break;
            }
            EXPECT_FALSE(box.isVisible()) << "the file was not taken";
        }, TAnswer::Cancel);
        EXPECT_TRUE(dialogs->Execute(dialog, window.get()));
        EXPECT_EQ(dialog.FileName, dir + "/" + chosen);
        EXPECT_EQ(WorkingFolder(), dir);
    }
}

} // namespace
