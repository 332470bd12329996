/*
 * Shows a folder tree with OK and Cancel, and on OK passes the selected path and the caller's edit
 * box to PickerOKBtnClick. The controls are made while the members are still being initialised,
 * and the tree is filled just before the modal loop starts.
 */
#include "win32/Unit3.h"

#include "core/Layout.h"
#include "core/SettingsDialog.h"

#include <commctrl.h>

namespace {

// The tree is kept apart, in ShellTreeView1.
const TControlSlot<Tsetdir> kSlots[] = {
    {"OKBtn", &Tsetdir::OKBtn, IDOK},
    {"CancelBtn", &Tsetdir::CancelBtn, IDCANCEL},
};

} // namespace

Tsetdir::Tsetdir(IEditBox& edit2, HWND owner)
    : TWin32Dialog("Tsetdir", kSetdirLayout.Caption, kSetdirLayout.ClientWidth, kSetdirLayout.ClientHeight)
    , Edit2(edit2)
    , Owner(owner)
    , ShellTreeView1(MakeControls())
{
    // Set only now because creating the controls can already send messages, which must not reach
    // ShellTreeView1 before it is constructed.
    TreeMade = true;
    SetFirstFocus(OKBtn);
}

HWND Tsetdir::MakeControls()
{
    HWND tree = nullptr;
    for (const TControlLayout* control : CreationOrder(kSetdirLayout)) {
        if (control->Kind == TControlKind::TreeView) {
            const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TREEVIEW_CLASSES};
            // The tree view class has to be registered before a window of it can be made.
            InitCommonControlsEx(&classes);
            tree = MakeControl(kSetdirLayout, *control, WC_TREEVIEWA, kShellTreeStyle, kShellTreeExStyle, 0);
        } else {
            const TControlSlot<Tsetdir>& slot = SlotOf(kSlots, control->Name);
            this->*slot.Handle = MakeControl(kSetdirLayout, *control, slot.Id, slot.Style);
        }
    }
    return tree;
}

void Tsetdir::ShowModal()
{
    ShowModal(Owner);
}

bool Tsetdir::ShowModal(HWND owner)
{
    // Called at every showing, before the window appears.
    ShellTreeView1.Fill();
    return TWin32Dialog::ShowModal(owner);
}

void Tsetdir::OKBtnClick()
{
    PickerOKBtnClick(ShellTreeView1.SelectedPath(), Edit2);
}

// Returning false leaves the message to the base dialog, which handles OK and Cancel.
bool Tsetdir::Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The tree's own notifications while it is being filled need no answer.
    return TreeMade && ShellTreeView1.Message(message, wParam, lParam, result);
}
