// The movie folder picker over a desktop of our own, alone and shown from the settings dialog.
#include "qt/Bytes.h"
#include "qt/QtControls.h"
#include "qt/SpinEdit.h"
#include "qt/Unit2.h"
#include "qt/Unit3.h"
#include "tests/LayoutChecks.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Stands in for the program's file dialogs. Execute counts the call in Runs and answers false
// without opening a window, so a test can press the button that runs a file dialog and neither
// block nor change the dialog's data.
class TNoFileDialogs final : public IFileDialogs {
public:
    bool Execute(TOpenDialog&, TWindowOwner) override
    {
        ++Runs;
        return false;
    }
    int Runs = 0;
};

// Acts on the modal dialog once its exec() is running; rejects it if the action left it open,
// so a failing test cannot hang in the dialog's loop.
void OnNextModal(std::function<void(QDialog&)> action)
{
    // A zero timer fires from the next event loop that runs, so call OnNextModal before the click
    // that opens the dialog; the action then runs inside that dialog's loop. The action is
    // captured by value because this function has returned by the time it runs.
    QTimer::singleShot(0, [action] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal) {
            ADD_FAILURE() << "no modal dialog is up";
            return;
        }
        action(*modal);
        // An action that pressed OK or Cancel has hidden the dialog already, and rejecting it
        // again would overwrite its result.
        if (modal->isVisible())
            modal->reject();
    });
}

bool NoModalLeft()
{
    // qWaitFor runs the event loop while it polls, so a dialog still on its way out gets the
    // chance to finish; the result is false when the wait times out.
    return QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; });
}

// A home folder of its own, with a desktop holding two visible folders, a hidden one and a
// file; the environment points the desktop lookup at it.
class FolderPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // The values are read before they are replaced. qgetenv gives a null array for a variable
        // that is not set, which TearDown relies on to tell an unset XDG_CONFIG_HOME from an empty
        // one.
        savedHome = qgetenv("HOME");
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        // A user-dirs.dirs file under the XDG config folder can name a desktop elsewhere, so this
        // variable moves into the temporary home together with HOME.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        QDir root(home.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("Other")));
        // This is just the path. The folder itself is made by MakeDesktop, and a test that leaves
        // that call out gets a home without a desktop.
        desktop = home.filePath(QStringLiteral("Desktop"));

        state.MovieDir = "/srv/movies";
        // The callback records each folder the settings dialog passes to it. An empty pointed
        // therefore means that nothing was stored yet, which the tests check after a pick that the
        // settings dialog has not confirmed.
        settings = std::make_unique<Tsettings>(state, fileDialogs,
                                               [this](const std::string& dir) { pointed.push_back(dir); });
    }

    void TearDown() override
    {
        // The picker was made from the settings dialog and writes into its field, so it has to go
        // before that dialog does.
        picker.reset();
        settings.reset();
        qputenv("HOME", savedHome);
        if (savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
        EXPECT_TRUE(NoModalLeft());
    }

    void MakeDesktop()
    {
        QDir root(home.path());
        // mkpath makes the missing parents too, so this one call gives Desktop, Movies and Old.
        // Movies has a subfolder and Music has none, which the expand arrow tests depend on.
        ASSERT_TRUE(root.mkpath(QStringLiteral("Desktop/Movies/Old")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("Desktop/Music")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("Desktop/.hidden")));
        // Opening for writing creates the file, empty, and the destructor closes it. It must not
        // turn up in the tree, which lists folders.
        QFile note(home.filePath(QStringLiteral("Desktop/notes.txt")));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    }

    // The settings dialog's second Select shows the picker, as the program wires it.
    void HandPicker()
    {
        // The window handed to the settings dialog holds a plain pointer to the picker. A test
        // that replaces its picker must come through here again, as MakePicker does, or Button2
        // would show the old one.
        pickerWindow.Dialog = picker.get();
        settings->SettingsDialog().SetPicker(&pickerWindow);
    }

    // Created as at start-up, with the desktop's folders listed once they are read.
    void MakePicker()
    {
        picker = std::make_unique<Tsetdir>(*settings, settings.get());
        HandPicker();
        // Without QDir::Hidden in the filter, entryList leaves out .hidden, as the tree does.
        const auto folders = QDir(picker->TopFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        // The top node also holds places that are not its subfolders: the root alone when home is
        // on top, home and the root when the desktop is. With MakeDesktop that is Movies and Music
        // plus 2, so 4 rows; with no desktop it is Other plus 1, so 2 rows.
        const int places = picker->TopFolder() == home.path() ? 1 : 2;
        // The wait is needed because a level's rows arrive through the event loop. Model() is
        // asked for here while the picker is still hidden, so after MakePicker the first level has
        // been read even if the test shows the picker much later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Model()->rowCount(Top()) == folders + places; })) << Names(Top());
    }

    void MakeFolders(const QStringList& paths)
    {
        for (const QString& path : paths)
            ASSERT_TRUE(QDir(home.path()).mkpath(path)) << path.toStdString();
    }

    // What the desktop node holds: its own folders, then home and the root.
    std::string WithHomeAndRoot(const std::string& folders) const
    {
        // For the folders "Movies,Music" and a home folder called h, this gives
        // "Movies,Music,h,/". The temporary home has a different name in each run, so it is taken
        // from its path.
        return folders + ',' + QDir(home.path()).dirName().toStdString() + ",/";
    }

    QAbstractItemModel* Model() const { return picker->ShellTreeView1->model(); }
    QModelIndex Top() const { return Model()->index(0, 0, picker->ShellTreeView1->rootIndex()); }

    // The names of the nodes under parent, in the tree's order, comma-separated.
    std::string Names(const QModelIndex& parent) const
    {
        QStringList names;
        // Counts the rows the model has at this moment. A folder whose read has not come back
        // gives an empty string, so tests put this call inside qWaitFor after expanding.
        for (int row = 0; row < Model()->rowCount(parent); ++row)
            names << Model()->index(row, 0, parent).data().toString();
        return names.join(u',').toStdString();
    }

    QModelIndex Child(const QModelIndex& parent, const QString& name) const
    {
        for (int row = 0; row < Model()->rowCount(parent); ++row) {
            const QModelIndex index = Model()->index(row, 0, parent);
            if (index.data().toString() == name)
                return index;
        }
        // An invalid index stands for the model's root in Qt, so asking hasChildren or rowCount
        // about a missing folder answers for the whole tree. Check isValid first where that could
        // hide a failure.
        return {};
    }

    void ShowPicker()
    {
        picker->show();
        // Keyboard focus and shortcuts work in the active window, so being visible is not enough
        // for the steps that follow.
        ASSERT_TRUE(QTest::qWaitForWindowActive(picker.get()));
    }

    void ShowSettings()
    {
        settings->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings.get()));
    }

    // Declared first, so it is destroyed last: its destructor deletes the folder tree from disk
    // after the other members are gone.
    QTemporaryDir home;
    QByteArray savedHome;
    QByteArray savedConfig;
    QString desktop;
    TAppState state;
    TNoFileDialogs fileDialogs;
    std::vector<std::string> pointed;
    // Declared after the state and file dialogs it is given and before picker, so the members
    // would be destroyed in the same order that TearDown uses.
    std::unique_ptr<Tsettings> settings;
    std::unique_ptr<Tsetdir> picker;
    TQtModalDialog pickerWindow;
};

TEST_F(FolderPickerTest, LaidOutAsDesigned)
{
    MakeDesktop();
    MakePicker();
    ExpectFixedWindow(*picker, kSetdirLayout);
    EXPECT_FALSE(picker->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(picker->OKBtn->isDefault());
    ExpectControlsLaidOut(*picker, kSetdirLayout);
}

TEST_F(FolderPickerTest, TreeHasTheDesktopAloneOnTopExpandedAndSelectedWithItsVisibleFolders)
{
    MakeDesktop();
    MakePicker();
    QTreeView* tree = picker->ShellTreeView1;
    EXPECT_EQ(picker->TopFolder(), desktop);
    EXPECT_EQ(Names(tree->rootIndex()), "Desktop");
    EXPECT_TRUE(tree->isExpanded(Top()));
    EXPECT_EQ(tree->currentIndex(), Top());
    // Current and selected are separate things in a Qt view. OK goes by the selection, so both are
    // checked here.
    EXPECT_TRUE(tree->selectionModel()->isSelected(Top()));
    EXPECT_EQ(Names(Top()), WithHomeAndRoot("Movies,Music"));

    EXPECT_EQ(tree->indentation(), 19);
    EXPECT_FALSE(tree->rootIsDecorated());
    EXPECT_TRUE(tree->isHeaderHidden());
    // Sections less hidden sections is the number of columns on show, so this asks for exactly
    // one.
    EXPECT_EQ(tree->header()->count() - tree->header()->hiddenSectionCount(), 1);
}

TEST_F(FolderPickerTest, FoldersComeInNameOrderWhateverTheirCaseWithTheStylesFolderIcon)
{
    MakeDesktop();
    // The mixed cases tell the two orders apart: sorted byte by byte, Movies, Music and Zebra
    // would all come before apple and b.
    MakeFolders({QStringLiteral("Desktop/apple"), QStringLiteral("Desktop/Zebra"), QStringLiteral("Desktop/b")});
    MakePicker();
    EXPECT_EQ(Names(Top()), WithHomeAndRoot("apple,b,Movies,Music,Zebra"));

    // The icons are compared as images of the same requested size, because QImage compares pixel
    // contents and QIcon has no comparison of its own.
    const QImage folder = picker->style()->standardIcon(QStyle::SP_DirIcon).pixmap(16).toImage();
    for (const QModelIndex& index : {Top(), Child(Top(), QStringLiteral("Movies")), Child(Top(), QStringLiteral("b"))}) {
        SCOPED_TRACE(index.data().toString().toStdString());
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixmap(16).toImage(), folder);
    }
}

TEST_F(FolderPickerTest, OnlyAFolderWithVisibleSubfoldersHasAnExpandArrow)
{
    MakeDesktop();
    // Music gets a hidden folder here and a file below, and neither may earn it an arrow. Empty
    // covers the folder with nothing in it at all.
    MakeFolders({QStringLiteral("Desktop/Music/.cache"), QStringLiteral("Desktop/Empty")});
    QFile song(home.filePath(QStringLiteral("Desktop/Music/song.ogg")));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    MakePicker();
    const struct {
        const char* name;
        bool arrow;
    } rows[] = {
        {"Movies", true},
        {"Music", false},
        {"Empty", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QModelIndex folder = Child(Top(), QString::fromLatin1(row.name));
        ASSERT_TRUE(folder.isValid());
        EXPECT_EQ(Model()->hasChildren(folder), row.arrow);
    }
}

TEST_F(FolderPickerTest, ADeeperLevelIsReadWhenFirstOpenedAndThenKept)
{
    MakeDesktop();
    MakePicker();
    // Made after the picker: its first level was read with it, the levels below were not.
    MakeFolders({QStringLiteral("Desktop/Movies/New"), QStringLiteral("Desktop/Later")});
    ShowPicker();
    QTreeView* tree = picker->ShellTreeView1;
    // Showing the picker does not read the first level again: Later is on disk by now and still
    // missing from the tree.
    EXPECT_EQ(Names(Top()), WithHomeAndRoot("Movies,Music"));

    const QModelIndex movies = Child(Top(), QStringLiteral("Movies"));
    tree->expand(movies);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Names(movies) == "New,Old"; })) << Names(movies);
    EXPECT_FALSE(Model()->hasChildren(Child(movies, QStringLiteral("Old"))));

    // Both folders would show up if reopening read the level again: Newer as a third row, and
    // Older as an arrow on Old.
    MakeFolders({QStringLiteral("Desktop/Movies/Newer"), QStringLiteral("Desktop/Movies/Old/Older")});
    tree->collapse(movies);
    tree->expand(movies);
    // Runs the events already posted, so that rows from a second read would have a chance to
    // appear before the names are compared.
    QApplication::processEvents();
    EXPECT_EQ(Names(movies), "New,Old");
    EXPECT_FALSE(Model()->hasChildren(Child(movies, QStringLiteral("Old"))));

    tree->setCurrentIndex(Child(movies, QStringLiteral("New")));
    // Calls the OK handler directly, which writes the selected folder into the field without a
    // click on the button. New was made after the picker, so its path also proves that the level
    // was read on opening.
    picker->OKBtnClick();
    EXPECT_EQ(settings->Edit2->text(), desktop + QStringLiteral("/Movies/New"));
}

// A level is read beside the window: the folder opens at once, with its arrow, and its folders
// come in one piece, in order, each with its own arrow; a picker gone before its read came
// back is left alone.
TEST_F(FolderPickerTest, AFolderIsReadBesideTheWindowAndItsFoldersComeWhenRead)
{
    MakeDesktop();
    QStringList many, below;
    for (int i = 0; i < 300; ++i) {
        // The number is padded to three digits, so 7 gives "f007" and name order equals number
        // order; many is then the expected order of the tree.
        const QString name = QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0'));
        many << name;
        // Every tenth folder gets a subfolder: 290 gives "Desktop/Many/f290/in" and 299 gives
        // "Desktop/Many/f299". Two of every ten-folder run's kinds can so be told apart by their
        // arrows.
        below << (i % 10 == 0 ? QStringLiteral("Desktop/Many/%1/in").arg(name) : QStringLiteral("Desktop/Many/") + name);
    }
    MakeFolders(below);
    MakePicker();
    ShowPicker();
    QTreeView* tree = picker->ShellTreeView1;
    const QModelIndex folder = Child(Top(), QStringLiteral("Many"));
    ASSERT_TRUE(folder.isValid()) << Names(Top());

    tree->expand(folder);
    // No event loop has run since expand, so rows could be here only if expand itself had read the
    // folder.
    EXPECT_EQ(Model()->rowCount(folder), 0) << "read on the window's thread";
    // The model has to claim children while it still has no rows, or the folder would lose its
    // arrow and could not stay open during the read.
    EXPECT_TRUE(Model()->hasChildren(folder));
    EXPECT_TRUE(tree->isExpanded(folder));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Model()->rowCount(folder) == 300; })) << Model()->rowCount(folder);
    EXPECT_EQ(Names(folder), many.join(u',').toStdString());
    const struct {
        const char* name;
        bool arrow;
    } rows[] = {{"f000", true}, {"f001", false}, {"f290", true}, {"f299", false}};
    // What is in each folder comes after the rows, in pieces.
    const auto arrows = [&] {
        // One character for each entry of rows, '>' for an arrow and '.' for none. f000 and f290
        // have a subfolder, f001 and f299 do not, so the finished string is ">.>.", and it covers
        // both ends of the list.
        std::string shown;
        for (const auto& row : rows)
            shown += Model()->hasChildren(Child(folder, QString::fromLatin1(row.name))) ? '>' : '.';
        return shown;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return arrows() == ">.>."; })) << arrows();

    // Starts one more read and destroys the picker without waiting for it. The next two lines let
    // pool work finish and deliver what it posted; the test passes if nothing then touches the
    // destroyed picker.
    tree->expand(Child(folder, QStringLiteral("f000")));
    picker.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

// The view costs more memory than all the rest of the picker, which is made at start-up and
// seldom shown.
TEST_F(FolderPickerTest, TheTreeViewIsMadeWhenThePickerIsFirstShown)
{
    MakeDesktop();
    // MakePicker is not used because it asks for the tree's model, and this test needs a picker
    // whose tree nothing has asked for yet.
    picker = std::make_unique<Tsetdir>(*settings, settings.get());
    HandPicker();
    EXPECT_EQ(picker->findChild<QTreeView*>(), nullptr);

    ShowSettings();
    settings->Edit2->setText(QStringLiteral("before"));
    OnNextModal([this](QDialog& modal) {
        EXPECT_EQ(&modal, picker.get());
        // The focus moves over once the picker is active.
        EXPECT_TRUE(QTest::qWaitFor([] { return FocusedControl() == QStringLiteral("OKBtn"); }));
        auto* tree = picker->findChild<QTreeView*>(QStringLiteral("ShellTreeView1"));
        // A failed ASSERT leaves this action and not the test. OnNextModal then rejects the
        // picker, so the click on Button2 still comes back.
        ASSERT_NE(tree, nullptr);
        EXPECT_TRUE(tree->isVisible());
        EXPECT_EQ(tree->geometry(), Rect(kSetdirLayout.Control("ShellTreeView1").Place));
        EXPECT_EQ(Names(tree->rootIndex()), "Desktop");
        EXPECT_TRUE(tree->isExpanded(Top()));
        QTest::mouseClick(picker->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(settings->Button2, Qt::LeftButton);
    ASSERT_TRUE(NoModalLeft());
    EXPECT_EQ(settings->Edit2->text(), desktop);
}

// Made at start-up, the picker reads no folder until it is first shown, so a folder made in
// between is listed; a name that is not UTF-8 is handed on as its bytes.
TEST_F(FolderPickerTest, FoldersAreReadAtTheFirstShowingAsTheirBytes)
{
    MakeDesktop();
    picker = std::make_unique<Tsetdir>(*settings, settings.get());
    // The byte E9 is a letter in Latin-1, but in UTF-8 it announces further bytes that are not
    // there. The folder is made with mkdir so that these exact bytes reach the disk.
    const std::string latin1 = ToBytes(desktop) + "/caf\xE9";
    ASSERT_EQ(mkdir(latin1.c_str(), 0755), 0);
    // The literal is split because a hex escape takes as many hex digits as follow: in one piece,
    // the 'a' would be read as part of the number.
    ASSERT_EQ(mkdir((latin1 + "/\xEC" "as").c_str(), 0755), 0);

    ShowPicker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Child(Top(), FromBytes("caf\xE9")).isValid(); })) << Names(Top());
    const QModelIndex cafe = Child(Top(), FromBytes("caf\xE9"));
    picker->ShellTreeView1->expand(cafe);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Child(cafe, FromBytes("\xEC" "as")).isValid(); }));
    picker->ShellTreeView1->setCurrentIndex(Child(cafe, FromBytes("\xEC" "as")));
    QTest::mouseClick(picker->OKBtn, Qt::LeftButton);
    // Compared as bytes, since the name must come through the tree and the text field and back
    // without a replacement character.
    EXPECT_EQ(ToBytes(settings->Edit2->text()), latin1 + "/\xEC" "as");
}

TEST_F(FolderPickerTest, WithoutADesktopFolderTheTopNodeIsHome)
{
    MakePicker();
    EXPECT_EQ(picker->TopFolder(), home.path());
    EXPECT_EQ(Names(picker->ShellTreeView1->rootIndex()), QDir(home.path()).dirName().toStdString());
    // Home is not put under itself.
    EXPECT_EQ(Names(Top()), "Other,/");
    // click() works on a button that is not on screen, so OK is tried here on a picker that was
    // never shown.
    picker->OKBtn->click();
    EXPECT_EQ(settings->Edit2->text(), home.path());
}

// With a desktop folder on top, home and the root still reach every other folder: ~/Videos, the
// default movie folder, first of all. Neither is renamed from the tree.
TEST_F(FolderPickerTest, TheDesktopHoldsHomeAndTheRootAfterItsOwnFolders)
{
    MakeDesktop();
    MakeFolders({QStringLiteral("Videos/Films")});
    MakePicker();
    ShowPicker();
    QTreeView* tree = picker->ShellTreeView1;
    const QString homeName = QDir(home.path()).dirName();
    ASSERT_EQ(Names(Top()), WithHomeAndRoot("Movies,Music"));
    const QModelIndex homeNode = Child(Top(), homeName), rootNode = Child(Top(), QStringLiteral("/"));
    ASSERT_TRUE(homeNode.isValid() && rootNode.isValid());

    tree->expand(homeNode);
    // Home opens as an ordinary folder: the desktop appears again among its subfolders, and the
    // extra home and root entries stay with the top node.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Names(homeNode) == "Desktop,Other,Videos"; })) << Names(homeNode);
    const QModelIndex videos = Child(homeNode, QStringLiteral("Videos"));
    tree->expand(videos);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Names(videos) == "Films"; })) << Names(videos);
    tree->expand(rootNode);
    // What else the root holds depends on the machine, so the wait is for one folder expected
    // there and not for a full list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Child(rootNode, QStringLiteral("tmp")).isValid(); })) << Names(rootNode);

    // Filled after the waits above, because Child finds a folder only once its level has been
    // read.
    const struct {
        QModelIndex node;
        QString path;
    } rows[] = {
        {homeNode, home.path()},
        {videos, home.filePath(QStringLiteral("Videos"))},
        {Child(videos, QStringLiteral("Films")), home.filePath(QStringLiteral("Videos/Films"))},
        {rootNode, QStringLiteral("/")},
        {Child(rootNode, QStringLiteral("tmp")), QStringLiteral("/tmp")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        ASSERT_TRUE(row.node.isValid());
        tree->setCurrentIndex(row.node);
        picker->OKBtnClick();
        EXPECT_EQ(settings->Edit2->text(), row.path);
    }
    // The working folder moves with the file dialogs; from home, a name taken as relative to it
    // would be the desktop folder itself.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    // The loop checks with EXPECT and not ASSERT, so a failure in it still reaches the line that
    // restores the working folder.
    for (const QModelIndex& place : {Top(), homeNode, rootNode}) {
        SCOPED_TRACE(place.data().toString().toStdString());
        EXPECT_FALSE(Model()->flags(place) & Qt::ItemIsEditable);
        // setData is called directly because the missing edit flag merely keeps the view from
        // opening an editor; the model has to refuse the name by itself.
        EXPECT_FALSE(Model()->setData(place, QStringLiteral("renamed")));
    }
    ASSERT_TRUE(QDir::setCurrent(saved));
    EXPECT_TRUE(QDir(desktop).exists());
    EXPECT_EQ(Names(Top()), WithHomeAndRoot("Movies,Music"));
}

TEST_F(FolderPickerTest, OkWritesTheSelectedFolderIntoTheMovieFieldOnly)
{
    MakeDesktop();
    // The actions reach the picker through this when they are called, so the table can be built
    // before a picker exists. The last row clears the selection but leaves the current index,
    // which shows that OK writes nothing when nothing is selected.
    const struct {
        const char* name;
        std::function<void()> choose;
        QString written;
    } rows[] = {
        {"untouched", [] {}, desktop},
        {"a desktop folder",
         [this] { picker->ShellTreeView1->setCurrentIndex(Child(Top(), QStringLiteral("Music"))); },
         desktop + QStringLiteral("/Music")},
        {"a folder below that",
         [this] {
             const QModelIndex movies = Child(Top(), QStringLiteral("Movies"));
             picker->ShellTreeView1->expand(movies);
             ASSERT_TRUE(QTest::qWaitFor([&] { return Child(movies, QStringLiteral("Old")).isValid(); }));
             picker->ShellTreeView1->setCurrentIndex(Child(movies, QStringLiteral("Old")));
         },
         desktop + QStringLiteral("/Movies/Old")},
        {"nothing", [this] { picker->ShellTreeView1->clearSelection(); }, QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new picker for each row, because the selection outlives a showing and the "untouched"
        // case needs the initial one.
        MakePicker();
        settings->Edit2->setText(QStringLiteral("before"));
        ShowPicker();
        row.choose();
        QTest::mouseClick(picker->OKBtn, Qt::LeftButton);
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(picker->result(), QDialog::Accepted);
        EXPECT_EQ(settings->Edit2->text(), row.written);
        // OK in the picker ends at the settings field. The stored folder and the callback wait for
        // OK in the settings dialog.
        EXPECT_EQ(state.MovieDir, "/srv/movies");
        EXPECT_TRUE(pointed.empty());
    }
}

TEST_F(FolderPickerTest, CancelLeavesTheMovieField)
{
    MakeDesktop();
    MakePicker();
    const struct {
        const char* name;
        std::function<void(Tsetdir&)> close;
    } rows[] = {
        {"Cancel button", [](Tsetdir& p) { QTest::mouseClick(p.CancelBtn, Qt::LeftButton); }},
        {"Escape in the tree", [](Tsetdir& p) { QTest::keyClick(p.ShellTreeView1, Qt::Key_Escape); }},
        {"close box", [](Tsetdir& p) { p.close(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        settings->Edit2->setText(QStringLiteral("before"));
        ShowPicker();
        // Something other than the initial selection is chosen first, so a way out that wrote the
        // field by mistake would show.
        picker->ShellTreeView1->setCurrentIndex(Child(Top(), QStringLiteral("Music")));
        row.close(*picker);
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(picker->result(), QDialog::Rejected);
        EXPECT_EQ(settings->Edit2->text(), QStringLiteral("before"));
    }
}

TEST_F(FolderPickerTest, AltWithACaptionsLetterReachesItsControl)
{
    MakeDesktop();
    MakePicker();
    ExpectShortcuts(*picker, kSetdirLayout, [this] { ShowPicker(); });
}

TEST_F(FolderPickerTest, FocusStartsOnOkAndTabGoesToCancelAndTheTree)
{
    MakeDesktop();
    MakePicker();
    ShowPicker();
    ExpectTabOrder(kSetdirLayout);

    // The first showing starts on OK; a later one finds the focus where it was left, here in the
    // tree.
    picker->ShellTreeView1->setFocus(Qt::TabFocusReason);
    picker->reject();
    ShowPicker();
    EXPECT_EQ(FocusedControl(), QStringLiteral("ShellTreeView1"));
}

TEST_F(FolderPickerTest, EnterInTheTreeIsOk)
{
    MakeDesktop();
    MakePicker();
    ShowPicker();
    picker->ShellTreeView1->setFocus(Qt::TabFocusReason);
    picker->ShellTreeView1->setCurrentIndex(Child(Top(), QStringLiteral("Movies")));
    QTest::keyClick(picker->ShellTreeView1, Qt::Key_Return);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_EQ(settings->Edit2->text(), desktop + QStringLiteral("/Movies"));
}

TEST_F(FolderPickerTest, ARightClickLeavesTheSelectionAndALeftClickMovesIt)
{
    MakeDesktop();
    MakePicker();
    ShowPicker();
    QTreeView* tree = picker->ShellTreeView1;
    // visualRect is in the viewport's coordinates, so the clicks go to the viewport and not to the
    // tree, whose frame would shift them. Both clicks use the same point: the left one landing on
    // Music proves that the right one did not simply miss.
    const QPoint music = tree->visualRect(Child(Top(), QStringLiteral("Music"))).center();
    QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, music);
    picker->OKBtnClick();
    EXPECT_EQ(settings->Edit2->text(), desktop);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, music);
    picker->OKBtnClick();
    EXPECT_EQ(settings->Edit2->text(), desktop + QStringLiteral("/Music"));
    picker->reject();
}

TEST_F(FolderPickerTest, KeepsItsSelectionBetweenShowings)
{
    MakeDesktop();
    MakePicker();
    ShowPicker();
    picker->ShellTreeView1->setCurrentIndex(Child(Top(), QStringLiteral("Music")));
    // Cancelling leaves the settings field alone but does not put the tree's selection back.
    picker->reject();
    ShowPicker();
    QTest::mouseClick(picker->OKBtn, Qt::LeftButton);
    EXPECT_EQ(settings->Edit2->text(), desktop + QStringLiteral("/Music"));
}

TEST_F(FolderPickerTest, AFolderIsRenamedInPlaceButNotTheDesktop)
{
    MakeDesktop();
    MakePicker();
    ShowPicker();
    QTreeView* tree = picker->ShellTreeView1;
    EXPECT_FALSE(Model()->flags(Top()) & Qt::ItemIsEditable);

    const QModelIndex music = Child(Top(), QStringLiteral("Music"));
    tree->setFocus(Qt::TabFocusReason);
    tree->setCurrentIndex(music);
    QTest::keyClick(tree, Qt::Key_F2);
    // The view's in-place editor takes the focus when it opens, so the focus widget is how the
    // test gets at it. A null here means that F2 started no editing.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // The editor opens with the old name in it; selecting the text makes the typed name replace
    // it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Songs"));
    QTest::keyClick(editor, Qt::Key_Return);

    // The edit is committed from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([this] { return QDir(desktop + QStringLiteral("/Songs")).exists(); }));
    EXPECT_FALSE(QDir(desktop + QStringLiteral("/Music")).exists());
    EXPECT_TRUE(picker->isVisible()) << "Enter ends the editing, not the dialog";
    EXPECT_TRUE(QTest::qWaitFor([this] { return Child(Top(), QStringLiteral("Songs")).isValid(); }));
}

// Movies is opened first, so that its subfolder was read under the old name.
TEST_F(FolderPickerTest, ARenameCarriesTheFoldersBelowAndKeepsTheOldNameWhereItFails)
{
    // folders is what the tree and the disk must both list afterwards, and old is where Movies'
    // subfolder must then be. The first three names are refused; taken as a path, "Music/Movies"
    // would move the folder into Music instead of renaming it.
    const struct {
        const char* name;
        QString typed;
        std::string folders;
        QString old;
    } rows[] = {
        {"a sibling's name", QStringLiteral("Music"), "Movies,Music", QStringLiteral("/Movies/Old")},
        {"an empty name", QString(), "Movies,Music", QStringLiteral("/Movies/Old")},
        {"a name with a slash", QStringLiteral("Music/Movies"), "Movies,Music", QStringLiteral("/Movies/Old")},
        {"a new name", QStringLiteral("Films"), "Films,Music", QStringLiteral("/Films/Old")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh desktop. On the first pass the folder does not exist yet,
        // which removeRecursively counts as success.
        ASSERT_TRUE(QDir(desktop).removeRecursively());
        MakeDesktop();
        MakePicker();
        ShowPicker();
        QTreeView* tree = picker->ShellTreeView1;
        const QModelIndex movies = Child(Top(), QStringLiteral("Movies"));
        tree->expand(movies);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Child(movies, QStringLiteral("Old")).isValid(); }));

        tree->setFocus(Qt::TabFocusReason);
        tree->setCurrentIndex(movies);
        QTest::keyClick(tree, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // The empty name sends no keys at all, so without this Delete the old text would stay and
        // the row would test an unchanged name.
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, row.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The focus returns to the tree when the editor closes, so this is the sign that the edit
        // has ended, whether it was accepted or refused.
        ASSERT_TRUE(QTest::qWaitFor([tree] { return QApplication::focusWidget() == tree; }));

        EXPECT_EQ(Names(Top()), WithHomeAndRoot(row.folders));
        EXPECT_EQ(QDir(desktop).entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(u',').toStdString(), row.folders);
        EXPECT_TRUE(QDir(desktop + QStringLiteral("/Music")).isEmpty());
        // movies is the index taken before the rename, and Old was read below it under the old
        // name. After typing Films the path written must still come out as "/Films/Old" below the
        // desktop, so paths have to follow the renamed parent.
        tree->setCurrentIndex(Child(movies, QStringLiteral("Old")));
        picker->OKBtnClick();
        EXPECT_EQ(settings->Edit2->text(), desktop + row.old);
        EXPECT_TRUE(QDir(desktop + row.old).exists());
        picker->reject();
    }
}

TEST_F(FolderPickerTest, SettingsCancelAfterPickingKeepsTheMovieFolder)
{
    MakeDesktop();
    MakePicker();
    ShowSettings();
    OnNextModal([this](QDialog&) {
        picker->ShellTreeView1->setCurrentIndex(Child(Top(), QStringLiteral("Movies")));
        QTest::mouseClick(picker->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(settings->Button2, Qt::LeftButton);
    ASSERT_TRUE(NoModalLeft());
    EXPECT_EQ(settings->Edit2->text(), desktop + QStringLiteral("/Movies"));

    QTest::mouseClick(settings->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(state.MovieDir, "/srv/movies");
    EXPECT_TRUE(pointed.empty());
    // Showing the dialog again loads the field from the state, so the picked folder that was
    // cancelled is gone from it.
    ShowSettings();
    EXPECT_EQ(settings->Edit2->text(), QStringLiteral("/srv/movies"));
}

TEST_F(FolderPickerTest, SettingsOkAfterPickingStoresTheFolderAndPointsTheMainDialogs)
{
    MakeDesktop();
    MakePicker();
    ShowSettings();
    OnNextModal([this](QDialog&) {
        picker->ShellTreeView1->setCurrentIndex(Child(Top(), QStringLiteral("Movies")));
        QTest::mouseClick(picker->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(settings->Button2, Qt::LeftButton);
    ASSERT_TRUE(NoModalLeft());

    QTest::mouseClick(settings->OKBtn, Qt::LeftButton);
    // The state holds the folder as bytes in the file system's encoding, so the expected value is
    // encoded from the QString first.
    const std::string movies = QFile::encodeName(desktop + QStringLiteral("/Movies")).toStdString();
    EXPECT_EQ(state.MovieDir, movies);
    // Comparing the whole vector also checks the number of calls: one, with the new folder.
    EXPECT_EQ(pointed, std::vector<std::string>{movies});
}

// FormActivate's first step overwrites the player path, so counting the changes of that field,
// with the state and the field made to differ, counts the runs.
TEST_F(FolderPickerTest, SettingsLoadOncePerShowingAndNotWhenThePickerOrFileDialogCloses)
{
    MakeDesktop();
    MakePicker();
    int loads = 0;
    QObject::connect(settings->Edit1, &QLineEdit::textChanged, [&loads] { ++loads; });

    state.PlayerPath = "/opt/first/mplayer";
    ShowSettings();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(settings->Edit1->text(), QStringLiteral("/opt/first/mplayer"));

    settings->Edit1->setText(QStringLiteral("typed"));
    // Typing into the field counted as a change too, so the counter starts again from here.
    loads = 0;
    // The state now differs from the typed text, so an unwanted load would both raise the counter
    // and replace "typed".
    state.PlayerPath = "/opt/second/mplayer";

    OnNextModal([](QDialog& modal) { modal.reject(); });
    QTest::mouseClick(settings->Button2, Qt::LeftButton);
    ASSERT_TRUE(NoModalLeft());
    // Getting the activation back after the picker closes is one of the moments at which a second
    // load could happen, so the test waits for it before going on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings.get()));

    QTest::mouseClick(settings->Button1, Qt::LeftButton);
    EXPECT_EQ(fileDialogs.Runs, 1);

    // A separate top-level window takes the activation and then gives it back, as switching to
    // another program and returning would.
    QWidget otherProgram;
    otherProgram.show();
    otherProgram.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otherProgram));
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings.get()));

    EXPECT_EQ(loads, 0);
    EXPECT_EQ(settings->Edit1->text(), QStringLiteral("typed"));

    // Hiding and showing again makes a new showing, which must load once more and drop the typed
    // text for the second path.
    settings->reject();
    ShowSettings();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(settings->Edit1->text(), QStringLiteral("/opt/second/mplayer"));
}

} // namespace
