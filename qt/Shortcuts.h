#pragma once

class QKeyEvent;
class QObject;

// Alt with a letter reaches a control through the letter marked in its caption, as on Windows,
// where the letters are underlined only while Alt is held. Installed once, before the windows
// are made; asking again does nothing.
void InstallShortcutStyle();

// Alt with a letter that is no shortcut of the window, which must not type the letter into a
// field: a shortcut is taken before the key reaches a field, so one that does is no shortcut.
bool IsUnusedAltKey(const QKeyEvent& key);

// Swallows such keys, with the system's beep, for the fields it is installed on.
QObject& UnusedAltKeys();
