#include "win32/Unit3.h"

#include "core/SettingsDialog.h"

#include <commctrl.h>

Tsetdir::Tsetdir(IEditBox& edit2, HWND owner)
    : TWin32Dialog("Tsetdir", "movie directory", 434, 243)
    , Edit2(edit2)
    , Owner(owner)
    , OKBtn(MakeControl("BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, IDOK, 146, 212, 75, 25))
    , CancelBtn(MakeControl("BUTTON", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 0, IDCANCEL, 226, 212, 75, 25))
    , ShellTreeView1(MakeTree())
{
    TreeMade = true;
    SetFirstFocus(OKBtn);
}

HWND Tsetdir::MakeTree()
{
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    return MakeControl(WC_TREEVIEWA, "", kShellTreeStyle, kShellTreeExStyle, 0, 10, 8, 416, 193);
}

void Tsetdir::ShowModal()
{
    ShowModal(Owner);
}

bool Tsetdir::ShowModal(HWND owner)
{
    ShellTreeView1.Fill();
    return TWin32Dialog::ShowModal(owner);
}

void Tsetdir::OKBtnClick()
{
    PickerOKBtnClick(ShellTreeView1.SelectedPath(), Edit2);
}

bool Tsetdir::Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The tree's own notifications while it is being filled need no answer.
    return TreeMade && ShellTreeView1.Message(message, wParam, lParam, result);
}
