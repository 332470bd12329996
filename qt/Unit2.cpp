#include "qt/Unit2.h"

#include "qt/Bytes.h"
#include "qt/Caption.h"
#include "qt/QtControls.h"
#include "qt/SpinEdit.h"
#include "qt/Unit3.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <limits>
#include <utility>

namespace {

// Enter with Shift, Ctrl or Alt held does nothing, on a focused button as in the dialog.
class TModifiedEnterFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect geometry)
{
    auto* edit = new QLineEdit(QString::fromLatin1(name), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    // A path of any length read from kadrix.ini must come back unshortened.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

} // namespace

// The controls as the dialog's behaviour sees them, made once the widgets are.
struct Tsettings::TBehaviour {
    TBehaviour(Tsettings& window, TAppState& state, IFileDialogs& fileDialogs,
               std::function<void(const std::string&)> pointMainDialogs)
        : Edit1(window.Edit1)
        , Edit2(window.Edit2)
        , CheckBox1(window.CheckBox1)
        , Dialog(state, fileDialogs, std::move(pointMainDialogs),
                 {Edit1, Edit2, *window.SpinEdit1, CheckBox1, window.OpenDialog1}, &window)
    {
    }

    TQtEditBox Edit1;
    TQtEditBox Edit2;
    TQtCheckBox CheckBox1;
    TQtModalDialog Picker;
    TSettingsDialog Dialog;
};

QPushButton* MakeDialogButton(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // A click focuses a button; that is what brings a typed cache size back
    // into range before OK reads it.
    button->setFocusPolicy(Qt::StrongFocus);
    // A focused button takes Enter itself instead of passing it to the default button.
    button->setAutoDefault(true);
    button->installEventFilter(new TModifiedEnterFilter(button));
    return button;
}

void SetUpFixedDialog(QDialog& dialog, const QString& caption, int width, int height)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint);
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(width, height);
    // Arial's metrics, which the positions were chosen for; a wider sans would run the labels
    // into the edit boxes.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    dialog.setFont(font);
}

void CentreOnScreen(QWidget& window)
{
    const QScreen* screen = window.parentWidget() ? window.parentWidget()->screen() : window.screen();
    QRect frame(QPoint(0, 0), window.frameGeometry().size());
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

Tsettings::Tsettings(TAppState& state, IFileDialogs& fileDialogs,
                     std::function<void(const std::string& movieDir)> pointMainDialogs,
                     QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("settings"));
    SetUpFixedDialog(*this, QStringLiteral("settings"), 536, 231);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 521, 177);

    Label1 = MakeLabel(this, "Label1", QStringLiteral("mplayer location:"), 24, 28);
    Edit1 = MakeEdit(this, "Edit1", QRect(112, 24, 313, 21));
    Button1 = MakeDialogButton(this, "Button1", QStringLiteral("Select"), QRect(440, 24, 75, 25));
    Label2 = MakeLabel(this, "Label2", QStringLiteral("movie directory:"), 29, 68);
    Edit2 = MakeEdit(this, "Edit2", QRect(112, 64, 313, 21));
    Button2 = MakeDialogButton(this, "Button2", QStringLiteral("Select"), QRect(440, 64, 75, 25));
    Label3 = MakeLabel(this, "Label3", QStringLiteral("cache size (kB):"), 28, 108);

    SpinEdit1 = new TSpinEdit(kCacheSizeRange, kCacheSizeStep, this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setGeometry(112, 104, 65, 22);
    SpinEdit1->SetValue(kDefaultCacheSize);
    FitCaption(*Label1, *Edit1);
    FitCaption(*Label2, *Edit2);
    FitCaption(*Label3, *SpinEdit1);

    CheckBox1 = new QCheckBox(QStringLiteral("save recently used parameters and restore after startup"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(112, 152, 305, 17);
    CheckBox1->setFocusPolicy(Qt::StrongFocus);

    OKBtn = MakeDialogButton(this, "OKBtn", QStringLiteral("OK"), QRect(191, 196, 75, 25));
    OKBtn->setDefault(true);
    CancelBtn = MakeDialogButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(271, 196, 75, 25));

    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Edit2);
    setTabOrder(Edit2, Button2);
    setTabOrder(Button2, SpinEdit1);
    setTabOrder(SpinEdit1, CheckBox1);
    setTabOrder(CheckBox1, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    Edit1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &Tsettings::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tsettings::Button2Click);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    Behaviour = std::make_unique<TBehaviour>(*this, state, fileDialogs, std::move(pointMainDialogs));
}

Tsettings::~Tsettings() = default;

void Tsettings::SetPicker(Tsetdir* picker)
{
    Behaviour->Picker.Dialog = picker;
    Behaviour->Dialog.SetPicker(picker ? &Behaviour->Picker : nullptr);
}

void Tsettings::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system (a restore, a desktop switch); only
    // our own show() is a new showing.
    if (!event->spontaneous() && !ShownBefore) {
        CentreOnScreen(*this);
        ShownBefore = true;
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void Tsettings::FormActivate()
{
    Behaviour->Dialog.FormActivate();
}

void Tsettings::Button1Click()
{
    Behaviour->Dialog.Button1Click();
}

void Tsettings::Button2Click()
{
    Behaviour->Dialog.Button2Click();
}

void Tsettings::OKBtnClick()
{
    Behaviour->Dialog.OKBtnClick();
}
