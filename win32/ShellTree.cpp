#include "win32/ShellTree.h"
#include "win32/Win32Window.h"

#include <shlwapi.h>
#include <windowsx.h>

#include <utility>

namespace {

// The empty item id list: the desktop itself, from wherever it is seen.
const ITEMIDLIST kDesktop{};

std::string DisplayName(IShellFolder& folder, PCUITEMID_CHILD id, SHGDNF flags)
{
    STRRET name{};
    char* text = nullptr;
    if (FAILED(folder.GetDisplayNameOf(id, flags, &name)) || FAILED(StrRetToStrA(&name, id, &text)))
        return {};
    std::string result = text;
    CoTaskMemFree(text);
    return result;
}

std::optional<std::string> FileSystemPath(PCIDLIST_ABSOLUTE list)
{
    char path[MAX_PATH];
    if (!list || !SHGetPathFromIDListA(list, path))
        return std::nullopt;
    return std::string(path);
}

// The shell's small icon, closed or open, as its place in the system image list.
int IconOf(PCIDLIST_ABSOLUTE list, UINT state)
{
    SHFILEINFOA info{};
    SHGetFileInfoA(reinterpret_cast<LPCSTR>(list), 0, &info, sizeof info,
                   SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | state);
    return info.iIcon;
}

std::wstring Wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

} // namespace

TShellTree::TShellTree(HWND tree)
    : Tree(tree)
{
}

void TShellTree::Fill()
{
    if (Filled)
        return;
    Filled = true;
    // The notifications come in their ANSI form, whichever form the parent window has.
    TreeView_SetUnicodeFormat(Tree, FALSE);
    SHFILEINFOA info{};
    const auto images = reinterpret_cast<HIMAGELIST>(SHGetFileInfoA(
        reinterpret_cast<LPCSTR>(&kDesktop), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    // The system image list is the shell's: a tree view never destroys the lists it is given.
    TreeView_SetImageList(Tree, images, TVSIL_NORMAL);
    // After the image list, which may set an indent of its own.
    SendMessageA(Tree, TVM_SETINDENT, Scaled(19), 0);
    if (FAILED(SHGetDesktopFolder(Desktop.GetAddressOf())))
        return;

    const HTREEITEM desktop = Insert(TVI_ROOT, TIdList(), *Desktop.Get(), &kDesktop);
    Read(desktop);
    TreeView_Expand(Tree, desktop, TVE_EXPAND);
    TreeView_SelectItem(Tree, desktop);
}

TShellTree::~TShellTree()
{
    // No item is left pointing at a node freed here.
    if (IsWindow(Tree))
        TreeView_DeleteAllItems(Tree);
}

TShellTree::TNode& TShellTree::NodeOf(HTREEITEM item) const
{
    TVITEMA data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    SendMessageA(Tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    return *reinterpret_cast<TNode*>(data.lParam);
}

// Put together from the items' own ids each time, so that it follows a rename above.
TShellTree::TIdList TShellTree::Absolute(HTREEITEM item) const
{
    const HTREEITEM parent = TreeView_GetParent(Tree, item);
    if (!parent)
        return TIdList(ILClone(&kDesktop));
    const TIdList above = Absolute(parent);
    return TIdList(ILCombine(above.get(), NodeOf(item).Id.get()));
}

// The folder the item stands for.
TShellTree::TFolder TShellTree::FolderOf(HTREEITEM item) const
{
    if (!TreeView_GetParent(Tree, item))
        return Desktop;
    TFolder folder;
    const TIdList list = Absolute(item);
    Desktop->BindToObject(list.get(), nullptr, IID_PPV_ARGS(folder.GetAddressOf()));
    return folder;
}

void TShellTree::Read(HTREEITEM item)
{
    TNode& node = NodeOf(item);
    if (node.Read)
        return;
    node.Read = true;
    const TIdList list = Absolute(item);
    const TFolder folder = FolderOf(item);
    Microsoft::WRL::ComPtr<IEnumIDList> children;
    // Without SHCONTF_INCLUDEHIDDEN, hidden folders are left out.
    if (folder && folder->EnumObjects(Tree, SHCONTF_FOLDERS, children.GetAddressOf()) == S_OK && children) {
        ITEMIDLIST* child = nullptr;
        while (children->Next(1, &child, nullptr) == S_OK)
            Insert(item, TIdList(child), *folder.Get(), list.get());
        Sort(item, *folder.Get());
    }
    // The shell may have promised folders that are not there (or no longer).
    if (!TreeView_GetChild(Tree, item)) {
        TVITEMA none{};
        none.mask = TVIF_CHILDREN;
        none.hItem = item;
        none.cChildren = 0;
        SendMessageA(Tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&none));
    }
}

HTREEITEM TShellTree::Insert(HTREEITEM parent, TIdList id, IShellFolder& folder, PCIDLIST_ABSOLUTE folderList)
{
    Nodes.push_back(std::make_unique<TNode>());
    Nodes.back()->Id = std::move(id);
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_PARAM;
    insert.item.lParam = reinterpret_cast<LPARAM>(Nodes.back().get());
    const auto item =
        reinterpret_cast<HTREEITEM>(SendMessageA(Tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    Relabel(item, folder, folderList);
    return item;
}

// The item's name, icons and button, as the shell has them now.
void TShellTree::Relabel(HTREEITEM item, IShellFolder& folder, PCIDLIST_ABSOLUTE folderList)
{
    const ITEMIDLIST* id = NodeOf(item).Id ? NodeOf(item).Id.get() : &kDesktop;
    const TIdList list(ILCombine(folderList, id));
    SFGAOF attributes = SFGAO_HASSUBFOLDER;
    if (FAILED(folder.GetAttributesOf(1, &id, &attributes)))
        attributes = SFGAO_HASSUBFOLDER;
    std::string name = DisplayName(folder, id, SHGDN_INFOLDER);
    TVITEMA look{};
    look.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    look.hItem = item;
    look.pszText = name.data();
    look.iImage = IconOf(list.get(), 0);
    look.iSelectedImage = IconOf(list.get(), SHGFI_OPENICON);
    look.cChildren = (attributes & SFGAO_HASSUBFOLDER) ? 1 : 0;
    SendMessageA(Tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&look));
}

void TShellTree::Sort(HTREEITEM parent, IShellFolder& folder)
{
    TVSORTCB sort{parent, &TShellTree::CompareNodes, reinterpret_cast<LPARAM>(&folder)};
    SendMessageA(Tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}

int CALLBACK TShellTree::CompareNodes(LPARAM first, LPARAM second, LPARAM folder)
{
    const HRESULT order = reinterpret_cast<IShellFolder*>(folder)->CompareIDs(
        0, reinterpret_cast<const TNode*>(first)->Id.get(), reinterpret_cast<const TNode*>(second)->Id.get());
    return SUCCEEDED(order) ? static_cast<short>(HRESULT_CODE(order)) : 0;
}

std::optional<std::string> TShellTree::SelectedPath() const
{
    const HTREEITEM item = TreeView_GetSelection(Tree);
    if (!item)
        return std::nullopt;
    const TIdList list = Absolute(item);
    if (std::optional<std::string> path = FileSystemPath(list.get()))
        return path;
    const HTREEITEM parent = TreeView_GetParent(Tree, item);
    const TFolder folder = parent ? FolderOf(parent) : Desktop;
    const ITEMIDLIST* id = parent ? NodeOf(item).Id.get() : &kDesktop;
    return folder ? DisplayName(*folder.Get(), id, SHGDN_NORMAL) : std::string();
}

// Only a folder on disk, in a folder on disk, is renamed here: not the desktop, not a drive.
bool TShellTree::CanRename(HTREEITEM item) const
{
    const HTREEITEM parent = TreeView_GetParent(Tree, item);
    if (!parent)
        return false;
    const TFolder folder = FolderOf(parent);
    const ITEMIDLIST* id = NodeOf(item).Id.get();
    SFGAOF attributes = SFGAO_CANRENAME;
    return folder && SUCCEEDED(folder->GetAttributesOf(1, &id, &attributes)) && (attributes & SFGAO_CANRENAME)
        && FileSystemPath(Absolute(item).get()) && FileSystemPath(Absolute(parent).get());
}

void TShellTree::Rename(HTREEITEM item, const std::string& name)
{
    if (!CanRename(item))
        return;
    const HTREEITEM parent = TreeView_GetParent(Tree, item);
    const TIdList parentList = Absolute(parent);
    const std::string from = *FileSystemPath(Absolute(item).get());
    const std::string in = *FileSystemPath(parentList.get());
    const char* old = PathFindFileNameA(from.c_str());
    if (name == old)
        return;
    // Never onto a folder or file of that name: the shell would offer to merge the two. A change
    // of case alone still names this folder. The shell itself refuses an empty name or a path.
    char to[MAX_PATH];
    if (!PathCombineA(to, in.c_str(), name.c_str()))
        return;
    if (lstrcmpiA(name.c_str(), old) != 0 && GetFileAttributesA(to) != INVALID_FILE_ATTRIBUTES)
        return;

    // Renamed by the folder on disk it is in, as the desktop's own folder object may refuse to
    // (wine's does); the new item id is the same there and in the tree's folder above.
    const HWND owner = GetParent(Tree);
    std::wstring wideIn = Wide(in), wideOld = Wide(old), wideName = Wide(name);
    ITEMIDLIST* list = nullptr;
    ITEMIDLIST* id = nullptr;
    ITEMIDLIST* renamed = nullptr;
    TFolder disk;
    if (FAILED(Desktop->ParseDisplayName(owner, nullptr, wideIn.data(), nullptr, &list, nullptr)))
        return;
    const TIdList inList(list);
    if (FAILED(Desktop->BindToObject(inList.get(), nullptr, IID_PPV_ARGS(disk.GetAddressOf())))
        || FAILED(disk->ParseDisplayName(owner, nullptr, wideOld.data(), nullptr, &id, nullptr)))
        return;
    const TIdList oldId(id);
    if (FAILED(disk->SetNameOf(owner, oldId.get(), wideName.c_str(), SHGDN_INFOLDER, &renamed)))
        return;
    if (!renamed)
        disk->ParseDisplayName(owner, nullptr, wideName.data(), nullptr, &renamed, nullptr);
    if (renamed)
        NodeOf(item).Id.reset(renamed);
    const TFolder folder = FolderOf(parent);
    if (!folder)
        return;
    Relabel(item, *folder.Get(), parentList.get());
    Sort(parent, *folder.Get());
}

void TShellTree::ContextMenu(LPARAM at)
{
    HTREEITEM item = nullptr;
    POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (point.x == -1 && point.y == -1) {
        // From the keyboard: the selected folder's menu, below its name.
        item = TreeView_GetSelection(Tree);
        RECT name{};
        if (!item || !TreeView_GetItemRect(Tree, item, &name, TRUE))
            return;
        point = {name.left, name.bottom};
        ClientToScreen(Tree, &point);
    } else {
        TVHITTESTINFO hit{};
        hit.pt = point;
        ScreenToClient(Tree, &hit.pt);
        item = TreeView_HitTest(Tree, &hit);
        if (!item || !(hit.flags & TVHT_ONITEM))
            return;
    }

    Microsoft::WRL::ComPtr<IContextMenu> menu;
    if (const HTREEITEM parent = TreeView_GetParent(Tree, item)) {
        const TFolder folder = FolderOf(parent);
        const ITEMIDLIST* id = NodeOf(item).Id.get();
        if (folder)
            folder->GetUIObjectOf(Tree, 1, &id, IID_IContextMenu, nullptr,
                                  reinterpret_cast<void**>(menu.GetAddressOf()));
    } else {
        Desktop->CreateViewObject(Tree, IID_PPV_ARGS(menu.GetAddressOf()));
    }
    if (!menu)
        return;
    const HMENU popup = CreatePopupMenu();
    const UINT first = 1;
    const UINT flags = CMF_NORMAL | (CanRename(item) ? CMF_CANRENAME : 0);
    if (popup && SUCCEEDED(menu->QueryContextMenu(popup, 0, first, 0x7FFF, flags))) {
        // The folder the menu is for is marked while it is up; the selection stays where it is.
        TreeView_SelectDropTarget(Tree, item);
        const UINT command =
            TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, Tree, nullptr);
        TreeView_SelectDropTarget(Tree, nullptr);
        if (command >= first) {
            const UINT offset = command - first;
            char verb[64] = {};
            // The shell renames in a window of its own; here the name is edited where it is.
            if (SUCCEEDED(menu->GetCommandString(offset, GCS_VERBA, nullptr, verb, sizeof verb))
                && lstrcmpiA(verb, "rename") == 0) {
                SendMessageA(Tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item));
            } else {
                CMINVOKECOMMANDINFO invoke{};
                invoke.cbSize = sizeof invoke;
                invoke.hwnd = GetParent(Tree);
                invoke.lpVerb = MAKEINTRESOURCEA(offset);
                invoke.nShow = SW_SHOWNORMAL;
                menu->InvokeCommand(&invoke);
            }
        }
    }
    if (popup)
        DestroyMenu(popup);
}

bool TShellTree::Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_CONTEXTMENU && reinterpret_cast<HWND>(wParam) == Tree) {
        ContextMenu(lParam);
        result = 0;
        return true;
    }
    if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->hwndFrom != Tree)
        return false;
    switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
    case TVN_ITEMEXPANDINGA: {
        const NMTREEVIEWA& change = *reinterpret_cast<const NMTREEVIEWA*>(lParam);
        if (change.action & TVE_EXPAND)
            Read(change.itemNew.hItem);
        result = FALSE;
        return true;
    }
    case TVN_BEGINLABELEDITA:
        // TRUE keeps the name from being edited.
        result = !CanRename(reinterpret_cast<const NMTVDISPINFOA*>(lParam)->item.hItem);
        return true;
    case TVN_ENDLABELEDITA: {
        const TVITEMA& edited = reinterpret_cast<const NMTVDISPINFOA*>(lParam)->item;
        if (edited.pszText)
            Rename(edited.hItem, edited.pszText);
        // FALSE: the tree does not take the typed text; a rename has put the shell's name there.
        result = FALSE;
        return true;
    }
    case TVN_KEYDOWN:
        if (reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey == VK_F2) {
            if (const HTREEITEM item = TreeView_GetSelection(Tree))
                SendMessageA(Tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item));
            result = TRUE;
            return true;
        }
        return false;
    }
    return false;
}
