// An exception that escapes an event handler is shown in an error box and the program goes on.
#include "qt/Application.h"

#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct TSeenBox {
    bool Shown = false;
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

// Answers the error box as soon as it is up, noting what it said; then the main loop is asked
// to run one more event, which proves it still runs.
void CloseTheErrorBox(TSeenBox& seen, bool& wentOn)
{
    QTimer::singleShot(0, [&seen, &wentOn] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box) {
            seen = {true, box->windowTitle(), box->text(), box->icon()};
            box->accept();
        }
        QTimer::singleShot(0, [&wentOn] {
            wentOn = true;
            QApplication::quit();
        });
    });
}

TEST(EscapedException, IsShownAndTheLoopGoesOn)
{
    struct Row {
        const char* name;
        void (*thrower)();
        const char* text;
    };
    const Row rows[] = {
        {"a standard exception", [] { throw std::runtime_error("disk on fire"); }, "disk on fire"},
        {"anything else", [] { throw 42; }, "Unknown error."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TSeenBox seen;
        bool wentOn = false;
        QTimer::singleShot(0, [&] {
            CloseTheErrorBox(seen, wentOn);
            row.thrower();
        });

        QApplication::exec();

        EXPECT_TRUE(seen.Shown);
        EXPECT_EQ(seen.Title.toStdString(), "kadrix");
        EXPECT_EQ(seen.Text.toStdString(), row.text);
        EXPECT_EQ(seen.Icon, QMessageBox::Critical);
        EXPECT_TRUE(wentOn);
    }
}

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kadrix"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
