#include "qt/Unit2.h"

#include "core/Layout.h"
#include "qt/Bytes.h"
#include "qt/FromLayout.h"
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

QLineEdit* MakeEdit(QDialog& dialog, const char* name)
{
    auto* edit = MakeControl<QLineEdit>(dialog, kSettingsLayout, name);
    // Until the dialog is first shown, an edit box holds the text it was designed with: its name.
    edit->setText(edit->objectName());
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
    TSettingsDialog Dialog;
};

QPushButton* MakeDialogButton(QDialog& dialog, const TWindowLayout& layout, const char* name)
{
    auto* button = MakeControl<QPushButton>(dialog, layout, name);
    // A click focuses a button; that is what brings a typed cache size back
    // into range before OK reads it.
    button->setFocusPolicy(Qt::StrongFocus);
    // A focused button takes Enter itself instead of passing it to the default button.
    button->setAutoDefault(true);
    button->installEventFilter(new TModifiedEnterFilter(button));
    return button;
}

void SetUpFixedDialog(QDialog& dialog, const TWindowLayout& layout)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint);
    SetUpWindow(dialog, layout);
    // Arial's metrics, which the positions were chosen for; a wider sans would run the labels
    // into the edit boxes.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8 * LayoutFactorOf(dialog));
    dialog.setFont(font);
}

Tsettings::Tsettings(TAppState& state, IFileDialogs& fileDialogs,
                     std::function<void(const std::string& movieDir)> pointMainDialogs,
                     QWidget* parent)
    : QDialog(parent)
{
    SetUpFixedDialog(*this, kSettingsLayout);

    Bevel1 = MakeControl<QFrame>(*this, kSettingsLayout, "Bevel1");
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    Label1 = MakeControl<QLabel>(*this, kSettingsLayout, "Label1");
    Edit1 = MakeEdit(*this, "Edit1");
    Button1 = MakeDialogButton(*this, kSettingsLayout, "Button1");
    Label2 = MakeControl<QLabel>(*this, kSettingsLayout, "Label2");
    Edit2 = MakeEdit(*this, "Edit2");
    Button2 = MakeDialogButton(*this, kSettingsLayout, "Button2");
    Label3 = MakeControl<QLabel>(*this, kSettingsLayout, "Label3");

    SpinEdit1 = new TSpinEdit(kCacheSizeRange, kCacheSizeStep, this);
    PlaceControl(*SpinEdit1, kSettingsLayout.Control("SpinEdit1"));
    SpinEdit1->SetValue(kDefaultCacheSize);
    FitCaptions(*this, kSettingsLayout);

    CheckBox1 = MakeControl<QCheckBox>(*this, kSettingsLayout, "CheckBox1");
    CheckBox1->setFocusPolicy(Qt::StrongFocus);

    OKBtn = MakeDialogButton(*this, kSettingsLayout, "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = MakeDialogButton(*this, kSettingsLayout, "CancelBtn");

    SetTabOrder(*this, kSettingsLayout);
    Edit1->setFocus();

    connect(Button1, &QPushButton::clicked, this, &Tsettings::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tsettings::Button2Click);
    ReadyOnApproach(*Button1, fileDialogs, OpenDialog1, this);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    Behaviour = std::make_unique<TBehaviour>(*this, state, fileDialogs, std::move(pointMainDialogs));
}

Tsettings::~Tsettings() = default;

TSettingsDialog& Tsettings::SettingsDialog()
{
    return Behaviour->Dialog;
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
