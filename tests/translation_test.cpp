// Under a German locale (LANG=de_DE.UTF-8, set for this test) Qt's own texts in kadrix's file
// dialog are German, and kadrix's own captions stay as they are written.
#include "core/Layout.h"
#include "qt/Application.h"
#include "qt/Bytes.h"
#include "qt/FileDialog.h"
#include "tests/WindowTestKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Opens the real file dialog twice, before and after the toolkit's translations are installed, and
// compares the texts it shows. Execute() blocks, so a timer queued beforehand reads the labels
// from inside the dialog's own event loop and then cancels it. The main window is built last, with
// the translations still in place, to check that its captions are unchanged.
struct TShown {
    std::string LookIn;
    std::string FileName;
    std::string Cancel;
    std::string Filter;
};

// What the file dialog shows, read once its exec() is up; then it is cancelled.
TShown ShownByTheDialog(const std::string& filter)
{
    TQtFileDialogs dialogs;
    QTemporaryDir folder;
    TOpenDialog dialog{filter, ToBytes(folder.path()), "", 1};
    auto window = std::make_unique<QWidget>();
    TShown shown;
    // Queued before Execute() and run only once events are processed, when the dialog is the
    // active modal widget. Capturing shown by reference works because Execute() returns before
    // shown goes out of scope.
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no file dialog is up";
            return;
        }
        // A label that isn't found leaves its text empty, so the comparison in the test fails
        // instead of a null pointer being read.
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("lookInLabel")))
            shown.LookIn = ToBytes(label->text());
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("fileNameLabel")))
            shown.FileName = ToBytes(label->text());
        if (const auto* buttons = box->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
            if (const QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
                shown.Cancel = ToBytes(cancel->text());
        shown.Filter = ToBytes(box->selectedNameFilter());
        // Comes after the reads; it ends the dialog, which makes Execute() return false.
        box->reject();
    });
    EXPECT_FALSE(dialogs.Execute(dialog, window.get()));
    return shown;
}

TEST(Translation, QtsOwnTextsAreInTheUsersLanguageAndKadrixsStayAsWritten)
{
    ASSERT_EQ(QLocale().name(), QStringLiteral("de_DE")) << "the test runs with LANG=de_DE.UTF-8";
    const std::string filter = "supported files|*.avi|all files|*.*";
    const TShown before = ShownByTheDialog(filter);
    // Still English under the German locale, so the German below comes from the installation.
    EXPECT_EQ(before.Cancel, "Cancel");

    InstallToolkitTranslations(*QCoreApplication::instance());
    const TShown after = ShownByTheDialog(filter);
    EXPECT_EQ(after.LookIn, "Suchen in:");
    // The ampersand marks the shortcut letter, here n, and text() returns it too.
    EXPECT_EQ(after.FileName, "Datei&name:");
    EXPECT_EQ(after.Cancel, "Abbrechen");
    EXPECT_EQ(after.Filter, "supported files");

    TWindowRig rig;
    EXPECT_EQ(ToBytes(rig.Window->windowTitle()), kMainLayout.Caption);
    for (const auto& control : kMainLayout.Controls) {
        if (control.Kind != TControlKind::Button && control.Kind != TControlKind::CheckBox)
            continue;
        SCOPED_TRACE(control.Name);
        const auto* button = rig.Window->findChild<QAbstractButton*>(QString::fromLatin1(control.Name));
        // Stops here on a missing button, since the next line dereferences it.
        ASSERT_TRUE(button);
        EXPECT_EQ(ToBytes(button->text()), ShortcutCaption(control));
    }
}

} // namespace
