/*
 * Replaces the name, the role or both that the system's accessibility object reports for a
 * control, and leaves the rest to that object. SetAccessible subclasses the control and hands the
 * subclass a heap record holding the two values. When the control is asked for its client object
 * through WM_GETOBJECT, the subclass procedure has the system create its standard object, wraps
 * it, and returns the wrapper to the asking client. The record lives until the control's
 * WM_NCDESTROY, while a wrapper lives as long as someone holds a reference to it, so the two
 * lifetimes are independent.
 */
#include "win32/Accessible.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>

namespace {

std::wstring Wide(const char* text)
{
    // The -1 makes the length include the closing null: "Play" gives 5, so the string is sized 4
    // and the second call writes its null over the string's own terminator. A failed conversion
    // gives 0 and ends as an empty string.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    return wide;
}

// An accessibility call can mean the object itself or, by another number, one of its parts; only
// the first gets the given name and role.
bool IsSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's own object for the control, with the name and role given in place of its own
// for the control itself; its children, if any, are the system's.
class TDescribed final : public IAccessible {
public:
    // Takes over the caller's reference to system without adding one; the last Release gives it
    // back.
    TDescribed(IAccessible* system, const std::wstring& name, LONG role) : System(system), Name(name), Role(role) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        // Other interfaces are refused rather than asked of System, whose answer would be an
        // object that doesn't carry the given name and role.
        if (id == IID_IUnknown || id == IID_IDispatch || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&References); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because References is gone once the object has deleted
        // itself.
        const LONG left = InterlockedDecrement(&References);
        if (left == 0) {
            System->Release();
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return System->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return System->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override
    {
        return System->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* wrong) override
    {
        return System->Invoke(member, id, locale, flags, parameters, result, exception, wrong);
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        // An empty Name means none was given, so the system's name stands.
        if (!IsSelf(child) || Name.empty())
            return System->get_accName(child, name);
        *name = SysAllocString(Name.c_str());
        // The string now belongs to the caller, who frees it; a null from SysAllocString means
        // memory ran out.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        // Role 0 stands for "not given" and leaves the system's role in place.
        if (!IsSelf(child) || Role == 0)
            return System->get_accRole(child, role);
        role->vt = VT_I4;
        role->lVal = Role;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return System->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return System->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return System->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return System->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return System->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return System->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override { return System->get_accHelp(child, text); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return System->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override
    {
        return System->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return System->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return System->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return System->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long how, VARIANT child) override { return System->accSelect(how, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        return System->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return System->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override
    {
        return System->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return System->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return System->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return System->put_accValue(child, value);
    }

private:
    // Private, so that outside code can end the object only through Release.
    ~TDescribed() = default;

    // The first reference is the creator's, so whoever calls new owes one Release.
    LONG References = 1;
    IAccessible* System;
    // A copy of its own, since a client may still hold this object after the control and its
    // TDescription are gone.
    const std::wstring Name;
    const LONG Role;
};

// Owned by the control's subclass once that is installed.
struct TDescription {
    std::wstring Name;
    LONG Role;
};

LRESULT CALLBACK DescribedProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    const auto* description = reinterpret_cast<const TDescription*>(data);
    switch (message) {
    case WM_GETOBJECT:
        // Object ids are signed 32-bit values and OBJID_CLIENT is negative, so only the low half
        // of a 64-bit lParam is compared, whether or not the upper half was sign-extended.
        if (static_cast<LONG>(lParam) == OBJID_CLIENT) {
            IAccessible* system = nullptr;
            // If the system object can't be made, the message goes on to the default handling
            // below.
            if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                    reinterpret_cast<void**>(&system)))) {
                auto* described = new TDescribed(system, description->Name, description->Role);
                const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, described);
                // LresultFromObject holds a reference of its own for the client, so the creator's
                // is dropped here; if it failed, this destroys the wrapper and, with it, the
                // system object's reference.
                described->Release();
                return result;
            }
        }
        break;
    case WM_NCDESTROY:
        // The subclass has to come off before the window is gone, and its record can be freed only
        // then. The message still travels on to the control's own procedure.
        RemoveWindowSubclass(control, DescribedProc, 0);
        delete description;
        break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

} // namespace

void SetAccessible(HWND control, const char* name, LONG role)
{
    // A null name becomes an empty one, which get_accName takes as not given.
    auto* description = new TDescription{name ? Wide(name) : std::wstring(), role};
    // On success the subclass owns the record and frees it at WM_NCDESTROY; on failure no message
    // would ever free it, so that is done here.
    if (!SetWindowSubclass(control, DescribedProc, 0, reinterpret_cast<DWORD_PTR>(description)))
        delete description;
}
