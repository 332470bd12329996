#include "qt/Unit1.h"

#include "core/Layout.h"
#include "core/MainWindow.h"
#include "qt/Accessible.h"
#include "qt/Bytes.h"
#include "qt/FileDialog.h"
#include "qt/FromLayout.h"
#include "qt/QtControls.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QToolTip>
#include <QUrl>

#include <limits>
#include <optional>
#include <utility>

#include <xcb/xcb.h>

namespace {

// The video comes last in the player's arguments, so the end of the string is what shows;
// the tooltip holds all of it (Tmain::eventFilter).
class TQtCommandLineBox final : public ICommandLineBox {
public:
    TQtCommandLineBox(QLineEdit* edit, TAnnouncer* announcer) : Edit(edit), Announcer(announcer) {}

    void ShowCommandLine(const std::string& text) override
    {
        Edit->setText(FromBytes(text));
        Edit->end(false);
    }

    void TellStarted(const std::string& notice) override { Announcer->Announce(FromBytes(notice)); }

private:
    QLineEdit* Edit;
    TAnnouncer* Announcer;
};

// The command line as a tooltip, escaped whatever it holds: Qt shows a tip that looks like
// markup as markup, and a file name may look so. It is not the field's tooltip property, which a
// screen reader would read as the field's description: the same string again.
void ShowCommandLineTip(QLineEdit* edit, const QHelpEvent* help)
{
    const QString whole = edit->text();
    if (whole.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(),
                           Qt::mightBeRichText(whole) ? QStringLiteral("<p style='white-space:pre-wrap'>")
                                                            + whole.toHtmlEscaped() + QStringLiteral("</p>")
                                                      : whole,
                           edit);
}

QLineEdit* MakeEdit(QWidget& window, const char* name)
{
    auto* edit = MakeControl<QLineEdit>(window, kMainLayout, name);
    // A long value from kadrix.ini must come back whole, and be saved whole.
    edit->setMaxLength(std::numeric_limits<int>::max());
    // Dropped files belong to the window, wherever they land.
    edit->setAcceptDrops(false);
    return edit;
}

QPushButton* MakeButton(QWidget& window, const char* name)
{
    auto* button = MakeControl<QPushButton>(window, kMainLayout, name);
    // Enter on a focused button clicks it, although this window has no default button.
    button->setAutoDefault(true);
    return button;
}

// A raised inner and a lowered outer bevel: an etched frame.
QFrame* MakePanel(QWidget& window, const char* name)
{
    auto* panel = MakeControl<QFrame>(window, kMainLayout, name);
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);
    return panel;
}

bool IsEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A file URL's escapes are the name's own bytes: a file manager sends caf%E9.avi for a Latin-1
// name, which must not be read as UTF-8. Only a whole name on this machine is a local file: one
// on another host is not here (and is no //host path either), one relative to nothing names
// nothing, and an escaped NUL would cut the name short wherever it is handed on.
std::optional<std::string> LocalPath(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    if (const QString host = url.host();
        !host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    const QByteArray path = QByteArray::fromPercentEncoding(encoded);
    if (!encoded.startsWith('/') || path.contains('\0'))
        return std::nullopt;
    return path.toStdString();
}

// Only a drag made of local files is a drop for this window.
std::vector<std::string> LocalFiles(const QMimeData* mime)
{
    std::vector<std::string> files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        std::optional<std::string> path = LocalPath(url);
        if (!path)
            return {};
        files.push_back(std::move(*path));
    }
    return files;
}

// Another client can destroy the window on the X server while our connection lives on (a window
// manager gone wrong, a script): the toolkit does not notice, and kadrix would run on with no
// window, never to save. That is taken as the user's close, after the event at hand.
class TWindowGone final : public QAbstractNativeEventFilter {
public:
    explicit TWindowGone(QWidget& window) : Window(window) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const WId ours = Window.internalWinId();
        if (ours != 0 && static_cast<const xcb_destroy_notify_event_t*>(message)->window == ours)
            QMetaObject::invokeMethod(&Window, &QWidget::close, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget& Window;
};

} // namespace

// The controls as the window's behaviour sees them, made once the widgets are. The start of a
// long value is what tells the user what it is, so it is what the edit boxes show.
struct Tmain::TBehaviour {
    TBehaviour(Tmain& window, TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs,
               IMessageBoxes& messageBoxes)
        : Edit1(window.Edit1, TQtEditBox::ShowStart)
        , Edit2(window.Edit2, TQtEditBox::ShowStart)
        , Edit4(window.Edit4, TQtEditBox::ShowStart)
        , Edit5(window.Edit5, TQtEditBox::ShowStart)
        , CheckBox1(window.CheckBox1)
        , CheckBox2(window.CheckBox2)
        , CheckBox3(window.CheckBox3)
        , Edit3(window.Edit3, window.Announcer)
        , Window(state, launcher, fileDialogs, messageBoxes,
                 {Edit1, Edit2, Edit4, Edit5, CheckBox1, CheckBox2, CheckBox3, Edit3, window.OpenDialog1,
                  window.OpenDialog2},
                 &window)
    {
    }

    TQtEditBox Edit1;
    TQtEditBox Edit2;
    TQtEditBox Edit4;
    TQtEditBox Edit5;
    TQtCheckBox CheckBox1;
    TQtCheckBox CheckBox2;
    TQtCheckBox CheckBox3;
    TQtCommandLineBox Edit3;
    TMainWindow Window;
};

Tmain::Tmain(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs, IMessageBoxes& messageBoxes,
             QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , Launcher(launcher)
{
    InstallAccessibleWidgets();
    SetUpWindow(*this, kMainLayout);
    // Liberation Sans keeps the narrow widths the fixed positions were laid out for.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8 * LayoutFactorOf(*this));
    setFont(font);

    Panel2 = MakePanel(*this, "Panel2");

    GroupBox1 = MakeControl<QGroupBox>(*this, kMainLayout, "GroupBox1");
    Label1 = MakeControl<QLabel>(*this, kMainLayout, "Label1");
    Edit1 = MakeEdit(*this, "Edit1");
    Button1 = MakeButton(*this, "Button1");
    Label2 = MakeControl<QLabel>(*this, kMainLayout, "Label2");
    Edit2 = MakeEdit(*this, "Edit2");
    Button2 = MakeButton(*this, "Button2");
    Label3 = MakeControl<QLabel>(*this, kMainLayout, "Label3");
    Edit4 = MakeEdit(*this, "Edit4");
    Button5 = MakeButton(*this, "Button5");
    FitCaptions(*this, kMainLayout);
    CheckBox1 = MakeControl<QCheckBox>(*this, kMainLayout, "CheckBox1");
    CheckBox2 = MakeControl<QCheckBox>(*this, kMainLayout, "CheckBox2");
    CheckBox3 = MakeControl<QCheckBox>(*this, kMainLayout, "CheckBox3");
    Panel1 = MakePanel(*this, "Panel1");
    Button3 = MakeButton(*this, "Button3");

    GroupBox2 = MakeControl<QGroupBox>(*this, kMainLayout, "GroupBox2");
    Edit5 = MakeEdit(*this, "Edit5");
    Button6 = MakeButton(*this, "Button6");

    Edit3 = MakeEdit(*this, "Edit3");
    Edit3->setReadOnly(true);
    QPalette grey = Edit3->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    Edit3->setPalette(grey);
    Button4 = MakeButton(*this, "Button4");
    Edit3->installEventFilter(this);
    Announcer = new TAnnouncer(this);

    SetTabOrder(*this, kMainLayout);
    Edit1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &Tmain::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tmain::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tmain::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tmain::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Tmain::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &Tmain::Button6Click);
    for (QLineEdit* edit : {Edit1, Edit2, Edit4, Edit5})
        edit->installEventFilter(this);
    // A Load button's dialog is made when the user comes near the button, not at the click,
    // which would wait for it, nor at start, when most runs never open it.
    ReadyOnApproach(*Button1, fileDialogs, OpenDialog1, this);
    ReadyOnApproach(*Button2, fileDialogs, OpenDialog2, this);

    Behaviour = std::make_unique<TBehaviour>(*this, state, launcher, fileDialogs, messageBoxes);
    setAcceptDrops(true);
    WindowGone = std::make_unique<TWindowGone>(*this);
    QCoreApplication::instance()->installNativeEventFilter(WindowGone.get());

    // The launcher tells from the threads that watch its programs; the window hears it in its
    // own, after the event at hand, and only while it stands.
    launcher.ReportFailuresTo([this](const TProgramFailure& failure) {
        QMetaObject::invokeMethod(
            this, [this, failure] { Behaviour->Window.ProgramFailed(failure); }, Qt::QueuedConnection);
    });
}

Tmain::~Tmain()
{
    QCoreApplication::instance()->removeNativeEventFilter(WindowGone.get());
    Launcher.ReportFailuresTo({});
}

TMainWindow& Tmain::MainWindow()
{
    return Behaviour->Window;
}

void Tmain::closeEvent(QCloseEvent* event)
{
    if (OnClose)
        OnClose();
    QWidget::closeEvent(event);
}

void Tmain::showEvent(QShowEvent* event)
{
    // Left to itself the window opens where the window manager puts a new one, often the
    // screen's top left corner. A restore is a spontaneous show and keeps the place the user chose.
    if (!event->spontaneous() && !ShownBefore) {
        CentreOnScreen(*this);
        ShownBefore = true;
    }
    QWidget::showEvent(event);
}

void Tmain::Button1Click()
{
    Behaviour->Window.Button1Click();
}

void Tmain::Button2Click()
{
    Behaviour->Window.Button2Click();
}

void Tmain::Button3Click()
{
    Behaviour->Window.Button3Click();
}

void Tmain::Button4Click()
{
    Behaviour->Window.Button4Click();
}

void Tmain::Button5Click()
{
    Behaviour->Window.Button5Click();
}

void Tmain::Button6Click()
{
    Behaviour->Window.Button6Click();
}

bool Tmain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit3 && event->type() == QEvent::ToolTip) {
        ShowCommandLineTip(Edit3, static_cast<QHelpEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const TKey key = IsEnter(static_cast<QKeyEvent*>(event)) ? TKey::Enter : TKey::Other;
        if (watched == Edit1)
            Behaviour->Window.EditKeyDown(TMainEdit::Edit1, key);
        else if (watched == Edit2)
            Behaviour->Window.EditKeyDown(TMainEdit::Edit2, key);
        else if (watched == Edit4)
            Behaviour->Window.EditKeyDown(TMainEdit::Edit4, key);
        else if (watched == Edit5)
            Behaviour->Window.EditKeyDown(TMainEdit::Edit5, key);
    }
    // The edit box still gets the key.
    return QWidget::eventFilter(watched, event);
}

void Tmain::dragEnterEvent(QDragEnterEvent* event)
{
    if (IsDrop(LocalFiles(event->mimeData())))
        event->acceptProposedAction();
}

void Tmain::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> files = LocalFiles(event->mimeData());
    if (!IsDrop(files))
        return;
    event->acceptProposedAction();
    HandleDroppedFiles(files);
}

void Tmain::HandleDroppedFiles(const std::vector<std::string>& files)
{
    Behaviour->Window.HandleDroppedFiles(files);
}
