#pragma once

class QLabel;
class QString;
class QWidget;

// A caption as it shows: without the mark of its shortcut letter.
QString ShownCaption(const QString& caption);

// The positions were laid out for a face a little narrower than the 8 pt sans used here, so a
// long caption can end right against the field it names. Such a caption is set just narrow
// enough to end a few pixels short of the field; every other caption keeps the window's font.
void FitCaption(QLabel& caption, const QWidget& field);

// The places put a caption's top where Windows draws its text, a few pixels below the field's
// top; Qt centres a field's text in the field, so its line falls lower than the caption's. The
// caption keeps its place and its text is drawn that much lower, on the field's line. A field
// is a line edit, or holds one from its top to its bottom.
void AlignCaption(QLabel& caption, const QWidget& field);
