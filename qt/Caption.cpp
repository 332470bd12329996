#include "qt/Caption.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLabel>

namespace {

// Closer than this, a caption looks joined to the frame of its field.
constexpr qreal kClearance = 4;
// Narrower than this the face looks squeezed; a caption that still does not fit stays so.
constexpr int kNarrowestStretch = 85;

} // namespace

void FitCaption(QLabel& caption, const QWidget& field)
{
    // Text is laid out in device-independent pixels, so what fits here fits at every scale.
    const qreal room = field.x() - kClearance - caption.x() - caption.contentsRect().left();
    QFont font = caption.font();
    int stretch = 100;
    while (QFontMetricsF(font).horizontalAdvance(caption.text()) > room && stretch > kNarrowestStretch)
        font.setStretch(--stretch);
    if (stretch == 100)
        return;
    caption.setFont(font);
    caption.adjustSize();
}
