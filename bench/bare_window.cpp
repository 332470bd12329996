// The yardstick for the launch benchmark: a plain Qt window with the same controls as kadrix's
// main window that starts the player at the point where kadrix does, while it is being built.
// Usage: bare_window PLAYER VIDEO
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QWidget>

namespace {

// Builds a widget as a child of parent, which owns and deletes it, so callers can ignore the
// returned pointer. x and y count from the parent's corner: a button at 568 in a group box placed
// at 8 lines up with one at 576 in the window.
template <typename T>
T* Place(QWidget* parent, int x, int y, int w, int h, const QString& text = {})
{
    auto* widget = new T(parent);
    widget->setGeometry(x, y, w, h);
    // Decided per type at compile time: QGroupBox has no setText, so its title is set by the
    // caller.
    if constexpr (requires { widget->setText(text); })
        widget->setText(text);
    return widget;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Checked after QApplication has taken the options it knows out of argc and argv, so
    // "-platform offscreen PLAYER VIDEO" still leaves the two paths at 1 and 2.
    if (argc < 3)
        return 2;
    QWidget window;
    window.setFixedSize(689, 337);
    auto* movie = Place<QGroupBox>(&window, 8, 4, 673, 193);
    movie->setTitle(QStringLiteral(" Movie "));
    Place<QLabel>(movie, 32, 27, 60, 16, QStringLiteral("Video file:"));
    auto* video = Place<QLineEdit>(movie, 88, 24, 457, 21);
    Place<QPushButton>(movie, 568, 24, 81, 25, QStringLiteral("Load"));
    Place<QLabel>(movie, 24, 63, 60, 16, QStringLiteral("Subtitle file:"));
    Place<QLineEdit>(movie, 88, 60, 457, 21);
    Place<QPushButton>(movie, 568, 60, 81, 25, QStringLiteral("Load"));
    Place<QLabel>(movie, 24, 112, 110, 16, QStringLiteral("Additional parameters:"));
    Place<QLineEdit>(movie, 136, 108, 409, 21);
    Place<QPushButton>(movie, 568, 108, 81, 25, QStringLiteral("Help"));
    Place<QCheckBox>(movie, 24, 152, 73, 17, QStringLiteral("fullscreen"));
    Place<QCheckBox>(movie, 104, 152, 89, 17, QStringLiteral("always on top"));
    Place<QCheckBox>(movie, 203, 152, 97, 17, QStringLiteral("deinterlace"));
    Place<QPushButton>(movie, 568, 152, 81, 25, QStringLiteral("Play"));
    auto* url = Place<QGroupBox>(&window, 8, 198, 673, 65);
    url->setTitle(QStringLiteral(" URL "));
    Place<QLineEdit>(url, 24, 24, 521, 21);
    Place<QPushButton>(url, 568, 24, 81, 25, QStringLiteral("Play"));
    auto* args = Place<QLineEdit>(&window, 32, 288, 521, 21);
    args->setReadOnly(true);
    Place<QPushButton>(&window, 576, 288, 81, 25, QStringLiteral("Settings"));

    const QString file = QString::fromLocal8Bit(argv[2]);
    video->setText(file);
    const QStringList playerArgs = {QStringLiteral("-cache"), QStringLiteral("1000"),
                                    QStringLiteral("-font"), QStringLiteral("x.ttf"),
                                    QStringLiteral("-subcp"), QStringLiteral("cp1250"), file};
    // For display only; the player gets the list itself, so a file name with spaces stays one
    // argument.
    args->setText(playerArgs.join(u' '));
    // Returns without waiting for the player to finish, and comes before show(), so showing and
    // painting the window do not delay the player.
    QProcess::startDetached(QString::fromLocal8Bit(argv[1]), playerArgs);

    window.show();
    return app.exec();
}
