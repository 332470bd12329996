#pragma once

#include <string>

enum class TMessageIcon { None, Warning };
enum class TMessageOwner { None, MainWindow };

struct TMessage {
    TMessageOwner Owner = TMessageOwner::None;
    std::string Caption;
    std::string Text;
    TMessageIcon Icon = TMessageIcon::None;

    bool operator==(const TMessage&) const = default;
};

// Modal message boxes with an OK button. The program shows them; tests record them.
class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    virtual void Show(const TMessage& message) = 0;
};
