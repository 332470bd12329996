#pragma once

class QLabel;
class QWidget;

// The positions were laid out for a face a little narrower than the 8 pt sans used here, so a
// long caption can end right against the field it names. Such a caption is set just narrow
// enough to end a few pixels short of the field; every other caption keeps the window's font.
void FitCaption(QLabel& caption, const QWidget& field);
