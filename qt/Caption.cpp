#include "qt/Caption.h"

#include "qt/FromLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// Closer than this, a caption looks joined to the frame of its field.
constexpr qreal kClearance = 4;
// Narrower than this the face looks squeezed; a caption that still does not fit stays so.
constexpr int kNarrowestStretch = 85;

// Where a line edit of the given height puts its text's baseline, from its top: as
// QLineEdit::paintEvent lays out one line, centred in the room the frame and margins leave.
int TextBaseline(const QLineEdit& edit, int height)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = QRect(0, 0, edit.width(), height);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect text = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                           .marginsRemoved(edit.textMargins());
    const QFontMetrics metrics(edit.font());
    return text.y() + (text.height() - metrics.height() + 1) / 2 + metrics.ascent();
}

} // namespace

QString ShownCaption(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" shows one "&"; a lone "&" marks the next letter as the shortcut.
        if (caption[i] == u'&' && ++i == caption.size())
            break;
        shown += caption[i];
    }
    return shown;
}

void FitCaption(QLabel& caption, const QWidget& field)
{
    // Text is laid out in device-independent pixels, so what fits here fits at every scale.
    const qreal room = field.x() - kClearance * LayoutFactorOf(caption) - caption.x() - caption.contentsRect().left();
    QFont font = caption.font();
    int stretch = 100;
    while (QFontMetricsF(font).horizontalAdvance(ShownCaption(caption.text())) > room && stretch > kNarrowestStretch)
        font.setStretch(--stretch);
    if (stretch == 100)
        return;
    caption.setFont(font);
    caption.adjustSize();
}

void AlignCaption(QLabel& caption, const QWidget& field)
{
    const auto* edit = qobject_cast<const QLineEdit*>(&field);
    if (!edit)
        edit = field.findChild<const QLineEdit*>();
    if (!edit)
        return;
    const int fieldLine = field.y() + TextBaseline(*edit, field.height());
    const int captionLine = caption.y() + QFontMetrics(caption.font()).ascent();
    caption.setContentsMargins(0, std::max(0, fieldLine - captionLine), 0, 0);
    caption.adjustSize();
}
