#pragma once

// Recording stand-ins for the controls and services a window's behaviour uses, with no toolkit
// behind them: the same tables can drive a real front end's controls later.
#include "core/Controls.h"
#include "core/MainWindow.h"
#include "core/MessageBoxes.h"
#include "core/OpenDialog.h"
#include "core/SpinRules.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TFakeEditBox final : IEditBox {
    std::string Text() const override { return Value; }
    void SetText(const std::string& text) override
    {
        Value = text;
        Sets.push_back(text);
    }
    std::string Value;
    std::vector<std::string> Sets;
};

struct TFakeCheckBox final : ICheckBox {
    bool Checked() const override { return Value; }
    void SetChecked(bool checked) override { Value = checked; }
    bool Value = false;
};

// Reads and shows its text by the spin rules, as every front end's field does.
struct TFakeSpinEdit final : ISpinEdit {
    explicit TFakeSpinEdit(TSpinRange range) : Range(range) {}
    std::int32_t Value() const override { return ReadSpinValue(Text, Range.Min); }
    void SetValue(std::int32_t value) override { Text = SpinText(value, Range); }
    TSpinRange Range;
    std::string Text;
};

struct TFakeCommandLineBox final : ICommandLineBox {
    void ShowCommandLine(const std::string& text) override { Shown.push_back(text); }
    void TellStarted(const std::string& notice) override { Told.push_back(notice); }
    std::vector<std::string> Shown;
    std::vector<std::string> Told;
};

struct TFakeModalDialog final : IModalDialog {
    void ShowModal() override { ++Shown; }
    int Shown = 0;
};

// Answers every dialog with Answer, or cancels it when there is none.
struct TFakeFileDialogs final : IFileDialogs {
    bool Execute(TOpenDialog& dialog, TWindowOwner owner) override
    {
        Asked.push_back(dialog);
        Owners.push_back(owner.Window);
        if (!Answer)
            return false;
        dialog.FileName = *Answer;
        return true;
    }
    void Ready(const TOpenDialog& dialog, TWindowOwner owner) override
    {
        Readied.emplace_back(&dialog, owner.Window);
    }
    std::optional<std::string> Answer;
    std::vector<TOpenDialog> Asked;
    std::vector<void*> Owners;
    // Each dialog readied and the window it was readied for.
    std::vector<std::pair<const TOpenDialog*, void*>> Readied;
};

struct TFakeMessageBoxes final : IMessageBoxes {
    void Show(const TMessage& message) override { Shown.push_back(message); }
    std::vector<TMessage> Shown;
};
