#include "Unit1.h"

#include "Bytes.h"
#include "Caption.h"
#include "Help.h"
#include "IniFile.h"
#include "PlayerArgs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <limits>

namespace {

// Help is never silent: where no manual can be shown, the user learns where to read it.
const TMessage kNoManual{TMessageOwner::MainWindow, "kadrix",
                         "The mplayer manual cannot be shown on this desktop. "
                         "Read it in a terminal with: man mplayer",
                         TMessageIcon::None};

std::string Text(const QLineEdit* edit)
{
    return ToBytes(edit->text());
}

// The grey third state counts as not checked.
int Checked(const QCheckBox* box)
{
    return box->checkState() == Qt::Checked ? 1 : 0;
}

// The start of a long value is what tells the user what it is, so it is what shows.
void SetText(QLineEdit* edit, const std::string& text)
{
    edit->setText(FromBytes(text));
    edit->setCursorPosition(0);
}

// The video comes last in the player's arguments, so the end of the string is what shows;
// the tooltip holds all of it. Qt shows a tooltip that looks like markup as markup, and a file
// name may look so: such a string is handed over escaped.
void ShowCommandLine(QLineEdit* edit, const std::string& text)
{
    const QString whole = FromBytes(text);
    edit->setText(whole);
    edit->setToolTip(Qt::mightBeRichText(whole)
                         ? QStringLiteral("<p style='white-space:pre-wrap'>") + whole.toHtmlEscaped() + QStringLiteral("</p>")
                         : whole);
    edit->end(false);
}

template <typename W>
W* Place(W* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const char* caption)
{
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* edit = Place(new QLineEdit(parent), name, left, top, width, height);
    // A long value from kadrix.ini must come back whole, and be saved whole.
    edit->setMaxLength(std::numeric_limits<int>::max());
    // Dropped files belong to the window, wherever they land.
    edit->setAcceptDrops(false);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, int left, int top, const char* caption)
{
    auto* button = Place(new QPushButton(QString::fromLatin1(caption), parent), name, left, top, 81, 25);
    // Enter on a focused button clicks it, although this window has no default button.
    button->setAutoDefault(true);
    return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, int left, int top, int width, const char* caption)
{
    return Place(new QCheckBox(QString::fromLatin1(caption), parent), name, left, top, width, 17);
}

// A raised inner and a lowered outer bevel: an etched frame.
QFrame* MakePanel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* panel = Place(new QFrame(parent), name, left, top, width, height);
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
// name, which must not be read as UTF-8.
std::string LocalPath(const QUrl& url)
{
    std::string path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    if (const QString host = url.host(); !host.isEmpty())
        path = "//" + ToBytes(host) + path;
    return path;
}

// Only a drag made of local files is a drop for this window.
std::vector<std::string> LocalFiles(const QMimeData* mime)
{
    std::vector<std::string> files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            return {};
        files.push_back(LocalPath(url));
    }
    return files;
}

// More than two files cannot be a video and its subtitle, so such a drag is refused as it comes
// in, and the file manager shows that it will not be taken.
bool IsDrop(const std::vector<std::string>& files)
{
    return !files.empty() && files.size() <= 2;
}

// Only these exact extensions, in lower case, are subtitles; "a.SRT" is taken for a video.
bool IsSubtitleFile(const std::string& path)
{
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    const std::string extension = path.substr(dot);
    return extension == ".srt" || extension == ".sub" || extension == ".txt";
}

} // namespace

Tmain::Tmain(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs,
             IWindowMessageBoxes& messageBoxes, const std::string& executablePath,
             const std::vector<std::string>& arguments, QWidget* parent)
    : Tmain(state, launcher, fileDialogs, messageBoxes,
            StartBeforeWindows(state, executablePath, arguments, launcher, false), parent)
{
}

Tmain::Tmain(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs,
             IWindowMessageBoxes& messageBoxes, const TEarlyStart& early, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      State(state), Launcher(launcher), FileDialogs(fileDialogs), MessageBoxes(messageBoxes)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("kadrix"));
    // Liberation Sans keeps the narrow widths the fixed positions were laid out for.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    setFont(font);
    setFixedSize(689, 337);

    Panel2 = MakePanel(this, "Panel2", 0, 0, 689, 337);

    GroupBox1 = Place(new QGroupBox(QStringLiteral(" Movie "), Panel2), "GroupBox1", 8, 4, 673, 193);
    Label1 = MakeLabel(GroupBox1, "Label1", 32, 27, "Video file:");
    Edit1 = MakeEdit(GroupBox1, "Edit1", 88, 24, 457, 21);
    Button1 = MakeButton(GroupBox1, "Button1", 568, 24, "Load");
    Label2 = MakeLabel(GroupBox1, "Label2", 24, 63, "Subtitle file:");
    Edit2 = MakeEdit(GroupBox1, "Edit2", 88, 60, 457, 21);
    Button2 = MakeButton(GroupBox1, "Button2", 568, 60, "Load");
    Label3 = MakeLabel(GroupBox1, "Label3", 24, 112, "Additional parameters:");
    Edit4 = MakeEdit(GroupBox1, "Edit4", 136, 108, 409, 21);
    Button5 = MakeButton(GroupBox1, "Button5", 568, 108, "Help");
    FitCaption(*Label1, *Edit1);
    FitCaption(*Label2, *Edit2);
    FitCaption(*Label3, *Edit4);
    CheckBox1 = MakeCheckBox(GroupBox1, "CheckBox1", 24, 152, 73, "fullscreen");
    CheckBox2 = MakeCheckBox(GroupBox1, "CheckBox2", 104, 152, 89, "always on top");
    CheckBox3 = MakeCheckBox(GroupBox1, "CheckBox3", 203, 152, 97, "deinterlace");
    Panel1 = MakePanel(GroupBox1, "Panel1", 560, 144, 97, 41);
    Button3 = MakeButton(Panel1, "Button3", 8, 8, "Play");

    GroupBox2 = Place(new QGroupBox(QStringLiteral(" URL "), Panel2), "GroupBox2", 8, 198, 673, 65);
    Edit5 = MakeEdit(GroupBox2, "Edit5", 24, 24, 521, 21);
    Button6 = MakeButton(GroupBox2, "Button6", 568, 24, "Play");

    Edit3 = MakeEdit(Panel2, "Edit3", 32, 288, 521, 21);
    Edit3->setReadOnly(true);
    QPalette grey = Edit3->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    Edit3->setPalette(grey);
    Button4 = MakeButton(Panel2, "Button4", 576, 288, "Settings");

    QWidget* order[] = {Edit1, Button1, Edit2, Button2, Edit4, Button5, CheckBox1, CheckBox2,
                        CheckBox3, Button3, Edit5, Button6, Edit3, Button4};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    Edit1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &Tmain::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tmain::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tmain::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tmain::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &Tmain::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &Tmain::Button6Click);
    for (QLineEdit* edit : {Edit1, Edit2, Edit4, Edit5})
        edit->installEventFilter(this);

    OpenDialog1.Filter =
        "supported files|*.avi;*.mpg;*.mpeg;*.mov;*.m2v;*.wmv;*.asf;*.rm;*.mkv;*.vob;*.avs|all files (*.*)|*.*";
    OpenDialog2.Filter = "subtitles (*.sub;*.txt;*.srt)|*.sub;*.txt;*.srt|all files (*.*)|*.*";

    FormCreate(early);
}

Tmain::~Tmain()
{
    FormDestroy();
}

void Tmain::FormCreate(const TEarlyStart& early)
{
    setAcceptDrops(true);

    // The state is reset and the settings are read by now; their messages show before the window.
    MessageBoxes.SetMainWindow(this);
    for (const TMessage& message : early.Messages)
        MessageBoxes.Show(message);

    OpenDialog1.InitialDir = State.MovieDir;
    OpenDialog2.InitialDir = State.MovieDir;

    const std::vector<std::string>& given = early.Given;
    if (!given.empty()) {
        SetText(Edit1, given[0]);
        if (given.size() >= 2)
            SetText(Edit2, given[1]);
        if (early.Played)
            ShowCommandLine(Edit3, State.CommandLine);
        else
            Button3Click();
    } else if (State.SaveRecent == 1) {
        const TRecentParameters& recent = early.Recent;
        SetText(Edit1, recent.Video);
        SetText(Edit2, recent.Subtitle);
        SetText(Edit4, recent.Extra);
        SetText(Edit5, recent.Url);
        CheckBox1->setChecked(recent.Fullscreen == 1);
        CheckBox2->setChecked(recent.OnTop == 1);
        CheckBox3->setChecked(recent.Deinterlace == 1);
    }
}

void Tmain::FormDestroy()
{
    TRecentParameters recent;
    recent.Video = Text(Edit1);
    recent.Subtitle = Text(Edit2);
    recent.Extra = Text(Edit4);
    recent.Url = Text(Edit5);
    recent.Fullscreen = Checked(CheckBox1);
    recent.OnTop = Checked(CheckBox2);
    recent.Deinterlace = Checked(CheckBox3);
    SaveIniFile(State, recent);
}

void Tmain::SetSettingsDialog(QDialog* dialog)
{
    SettingsDialog = dialog;
}

void Tmain::Button1Click()
{
    if (!FileDialogs.Execute(OpenDialog1, this))
        return;
    SetText(Edit1, OpenDialog1.FileName);
    OpenDialog2.InitialDir = OpenDialog1.FileName;
}

void Tmain::Button2Click()
{
    if (FileDialogs.Execute(OpenDialog2, this))
        SetText(Edit2, OpenDialog2.FileName);
}

TMovieFields Tmain::MovieFields() const
{
    TMovieFields fields;
    fields.Video = Text(Edit1);
    fields.Subtitle = Text(Edit2);
    fields.Extra = Text(Edit4);
    fields.Fullscreen = Checked(CheckBox1) == 1;
    fields.OnTop = Checked(CheckBox2) == 1;
    fields.Deinterlace = Checked(CheckBox3) == 1;
    return fields;
}

void Tmain::Button3Click()
{
    if (PlayMovie(State, MovieFields(), Launcher))
        ShowCommandLine(Edit3, State.CommandLine);
}

void Tmain::Button4Click()
{
    if (SettingsDialog)
        SettingsDialog->exec();
}

void Tmain::Button5Click()
{
    const THelp help = ChooseHelp(State.PlayerPath, Launcher);
    switch (help.Kind) {
    case THelp::Document:
        Launcher.OpenDocument(help.Target);
        break;
    case THelp::Link:
        Launcher.OpenLink(help.Target);
        break;
    case THelp::Nothing:
        MessageBoxes.Show(kNoManual);
        break;
    }
}

void Tmain::Button6Click()
{
    State.CommandLine.clear();
    const std::string url = Text(Edit5);
    if (url.empty())
        return;
    State.CommandLine = BuildUrlArgs(url, State.CacheSize);
    // Like movie Play, nothing is started without a player; the string still shows.
    if (!State.PlayerPath.empty())
        Launcher.StartProgram(State.PlayerPath, State.CommandLine, BuildUrlArgv(url, State.CacheSize));
    ShowCommandLine(Edit3, State.CommandLine);
}

bool Tmain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) {
        if (watched == Edit5)
            Button6Click();
        else
            Button3Click();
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
    const std::size_t count = files.size();
    // More than two files cannot be a video and its subtitle, so nothing is guessed.
    if (count > 2)
        return;
    for (const std::string& file : files) {
        if (IsSubtitleFile(file)) {
            SetText(Edit2, file);
            State.SubtitleDropped = true;
            // A lone subtitle waits for the video dropped after it.
            if (count == 1)
                return;
        } else {
            SetText(Edit1, file);
            // A lone video must not play with a subtitle left from an earlier film.
            if (count == 1 && !State.SubtitleDropped)
                Edit2->clear();
        }
    }
    Button3Click();
}
