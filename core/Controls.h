#pragma once

#include <cstdint>
#include <string>

// The few things a window's behaviour does with its controls, so that it is written once for
// every toolkit. Texts are bytes, as the state keeps them.

class IEditBox {
public:
    virtual ~IEditBox() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class ICheckBox {
public:
    virtual ~ICheckBox() = default;
    // A box in a third, grey state is not checked.
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;
};

// A numeric edit with arrows; see SpinRules.h for how it reads and shows its number.
class ISpinEdit {
public:
    virtual ~ISpinEdit() = default;
    // The text as it stands, not brought into range.
    virtual std::int32_t Value() const = 0;
    // Brought into range before it shows.
    virtual void SetValue(std::int32_t value) = 0;
};

// A dialog that one of a window's buttons shows, and waits for.
class IModalDialog {
public:
    virtual ~IModalDialog() = default;
    virtual void ShowModal() = 0;
};
