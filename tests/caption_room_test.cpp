// Every caption of the three windows, as painted at the scale the test runs at (ctest runs it at
// 1x, 1.5x and 2x), ends clear of the field it names; group titles keep off their controls.
#include "qt/Unit2.h"
#include "qt/Unit3.h"
#include "tests/WindowTestKit.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Closer than this a caption looks joined to its field's frame.
constexpr qreal kClearance = 4;

// The field a caption names: the nearest control to its right on the same line.
const QWidget* FieldOf(const QLabel& caption)
{
    const QRect line = caption.geometry();
    const QWidget* field = nullptr;
    for (const QWidget* sibling : caption.parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect place = sibling->geometry();
        if (sibling == &caption || place.x() <= line.x() || place.bottom() < line.top() || place.top() > line.bottom())
            continue;
        if (!field || place.x() < field->x())
            field = sibling;
    }
    return field;
}

// Where the caption's ink ends, in its parent's device-independent pixels; none when nothing
// was painted.
std::optional<qreal> PaintedRight(QLabel& caption)
{
    const qreal ratio = caption.devicePixelRatioF();
    QImage image((QSizeF(caption.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    caption.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int column = image.width() - 1; column >= 0; --column)
        for (int row = 0; row < image.height(); ++row)
            if (qAlpha(image.pixel(column, row)) > 0)
                return caption.x() + (column + 1) / ratio;
    return std::nullopt;
}

// Where the style puts a group box's title.
QRect TitleRect(const QGroupBox& box)
{
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
}

class CaptionRoomTest : public ::testing::Test {
protected:
    CaptionRoomTest() : settings(state, fileDialogs, {}), setdir(settings) {}

    TWindowRig rig;
    TAppState state;
    TAnsweringFileDialogs fileDialogs;
    Tsettings settings;
    Tsetdir setdir;
};

TEST_F(CaptionRoomTest, EveryCaptionEndsClearOfItsField)
{
    for (QWidget* window : {static_cast<QWidget*>(rig.Window), static_cast<QWidget*>(&settings),
                            static_cast<QWidget*>(&setdir)}) {
        for (QLabel* caption : window->findChildren<QLabel*>()) {
            SCOPED_TRACE(window->objectName().toStdString() + " " + caption->objectName().toStdString());
            const QWidget* field = FieldOf(*caption);
            ASSERT_NE(field, nullptr);
            const std::optional<qreal> right = PaintedRight(*caption);
            ASSERT_TRUE(right.has_value());
            EXPECT_GE(field->x() - *right, kClearance) << caption->text().toStdString() << " ends at " << *right
                                                       << ", " << field->objectName().toStdString()
                                                       << " begins at " << field->x();
        }
    }
}

TEST_F(CaptionRoomTest, GroupTitlesKeepOffTheirControls)
{
    for (QGroupBox* box : rig.Window->findChildren<QGroupBox*>()) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QRect title = TitleRect(*box);
        for (const QWidget* control : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_FALSE(title.intersects(control->geometry()));
        }
    }
}

} // namespace
