#pragma once

#include <functional>
#include <vector>

class QObject;
class QWidget;

// Draws a window that is not shown into a picture off the screen, once: its widgets are
// polished and laid out and their fonts, glyphs, icons and style looked up, as at a first
// showing, so that the real first showing costs what a later one does.
void DrawOffScreen(QWidget& window);

// Runs the steps one at a time, each in a later round of the event loop than the one before,
// so that what the user does in between is handled between two steps rather than after all
// of them. Steps left when owner goes are not run.
void RunWhenIdle(QObject* owner, std::vector<std::function<void()>> steps);
