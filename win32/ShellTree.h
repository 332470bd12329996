#pragma once

// A tree view over the shell's namespace. Its nodes hold the shell's item ids rather than paths,
// since the desktop's virtual folders have none; a level is read only when its node is first
// opened, since reading them all would walk every disk.
// Texts are the ANSI code page's bytes.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The styles the tree view is made with. The desktop has neither line nor button, since
// TVS_LINESATROOT is left out; the selection shows while the focus is on the buttons, so the
// user sees what OK will take.
constexpr DWORD kShellTreeStyle = WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_EDITLABELS | TVS_SHOWSELALWAYS;
constexpr DWORD kShellTreeExStyle = WS_EX_CLIENTEDGE;

class TShellTree {
public:
    // Over tree, a SysTreeView32 made with the styles above; empty until filled.
    explicit TShellTree(HWND tree);
    ~TShellTree();
    TShellTree(const TShellTree&) = delete;
    TShellTree& operator=(const TShellTree&) = delete;

    HWND Handle() const { return Tree; }

    // The desktop, expanded one level and selected, the first time; nothing after. Reading the
    // shell's folders costs more than all the rest of the program's start, so it waits until
    // the tree is about to be seen. COM must be initialised.
    void Fill();

    // A file-system folder's full path, the desktop folder for the desktop, a virtual folder's
    // display name; nothing with no selection.
    std::optional<std::string> SelectedPath() const;

    // The tree's parent hands on its WM_NOTIFY and WM_CONTEXTMENU; true where the tree handled
    // it, with the message's result.
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    struct TFreeIdList {
        void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
    };
    using TIdList = std::unique_ptr<ITEMIDLIST, TFreeIdList>;
    using TFolder = Microsoft::WRL::ComPtr<IShellFolder>;

    // What a tree item stands for: its item id within its parent folder (none for the desktop),
    // so that a folder's rename carries over to the items below it.
    struct TNode {
        TIdList Id;
        bool Read = false;
    };

    TNode& NodeOf(HTREEITEM item) const;
    TIdList Absolute(HTREEITEM item) const;
    TFolder FolderOf(HTREEITEM item) const;
    void Read(HTREEITEM item);
    HTREEITEM Insert(HTREEITEM parent, TIdList id, IShellFolder& folder, PCIDLIST_ABSOLUTE folderList);
    void Relabel(HTREEITEM item, IShellFolder& folder, PCIDLIST_ABSOLUTE folderList);
    void Sort(HTREEITEM parent, IShellFolder& folder);
    bool CanRename(HTREEITEM item) const;
    void Rename(HTREEITEM item, const std::string& name);
    void ContextMenu(LPARAM at);
    static int CALLBACK CompareNodes(LPARAM first, LPARAM second, LPARAM folder);

    HWND Tree;
    bool Filled = false;
    TFolder Desktop;
    std::vector<std::unique_ptr<TNode>> Nodes;
};
