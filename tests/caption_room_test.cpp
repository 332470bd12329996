// Every caption of the three windows, as painted at the scale the test runs at (ctest runs it at
// 1x, 1.5x and 2x) and at each font size a desktop may give, ends clear of the field it names and
// stands on the line its field's text stands on; group titles keep off their controls; no caption
// of a button or check box is cut; the windows grow with the desktop's font.
#include "qt/Caption.h"
#include "qt/SpinEdit.h"
#include "qt/Unit2.h"
#include "qt/Unit3.h"
#include "tests/LayoutChecks.h"
#include "tests/WindowTestKit.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTreeView>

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

QImage Painted(QWidget& widget)
{
    const qreal ratio = widget.devicePixelRatioF();
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Letters that stand on the text line and reach no lower, so the ink ends on it.
const QString kOnTheLine = QStringLiteral("xHx");

// The lowest painted row of the caption's text line, in its parent's device-independent
// pixels. The caption keeps its size and its font while it shows the letters.
std::optional<qreal> CaptionLine(QLabel& caption)
{
    const QString kept = caption.text();
    caption.setText(kOnTheLine);
    const QImage image = Painted(caption);
    caption.setText(kept);
    for (int row = image.height() - 1; row >= 0; --row)
        for (int column = 0; column < image.width(); ++column)
            if (qAlpha(image.pixel(column, row)) > 0)
                return caption.y() + (row + 1) / image.devicePixelRatio();
    return std::nullopt;
}

// The same for the field's text line, found as what the letters change in it.
std::optional<qreal> FieldLine(QWidget& field)
{
    auto* spin = qobject_cast<TSpinEdit*>(&field);
    QLineEdit* edit = spin ? spin->Edit() : qobject_cast<QLineEdit*>(&field);
    if (!edit)
        return std::nullopt;
    const QString kept = edit->text();
    // A read-only field draws no cursor, which would reach below the line.
    const bool keptReadOnly = edit->isReadOnly();
    edit->setReadOnly(true);
    edit->clear();
    const QImage empty = Painted(field);
    edit->setText(kOnTheLine);
    const QImage written = Painted(field);
    edit->setText(kept);
    edit->setReadOnly(keptReadOnly);
    for (int row = written.height() - 1; row >= 0; --row)
        for (int column = 0; column < written.width(); ++column)
            if (written.pixel(column, row) != empty.pixel(column, row))
                return field.y() + (row + 1) / written.devicePixelRatio();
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

// A font size the desktop gives and the factor the windows are drawn at for it.
struct TDesktopSize {
    const char* Name;
    double Points;
    double Factor;
};

const TDesktopSize kDesktopSizes[] = {
    {"Unsaid", 9, 1},
    {"Small8pt", 8, 1},
    {"Large12pt", 12, 4.0 / 3},
    {"Larger18pt", 18, 2},
    {"Largest24pt", 24, 8.0 / 3},
};

void PrintTo(const TDesktopSize& size, std::ostream* out)
{
    *out << size.Name;
}

// While it lives, the application's font, which is the desktop's where a desktop gives one, has
// the given size.
struct TDesktopFont {
    explicit TDesktopFont(double points) : Kept(QApplication::font())
    {
        QFont font = Kept;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~TDesktopFont() { QApplication::setFont(Kept); }
    QFont Kept;
};

class CaptionRoomTest : public ::testing::TestWithParam<TDesktopSize> {
protected:
    CaptionRoomTest() : desktopFont(GetParam().Points), settings(state, fileDialogs, {}), setdir(settings) {}

    std::vector<std::pair<QWidget*, const TWindowLayout*>> WindowsAndLayouts()
    {
        // The picker's tree is made at its first showing.
        static_cast<QTreeView*>(setdir.ShellTreeView1);
        return {{rig.Window, &kMainLayout}, {&settings, &kSettingsLayout}, {&setdir, &kSetdirLayout}};
    }

    TDesktopFont desktopFont;
    TWindowRig rig;
    TAppState state;
    TAnsweringFileDialogs fileDialogs;
    Tsettings settings;
    Tsetdir setdir;
};

TEST_P(CaptionRoomTest, EveryCaptionEndsClearOfItsField)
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

// The caption's text and its field's stand on one line.
TEST_P(CaptionRoomTest, EveryCaptionStandsOnItsFieldsTextLine)
{
    for (QWidget* window : {static_cast<QWidget*>(rig.Window), static_cast<QWidget*>(&settings)}) {
        window->show();
        for (QLabel* caption : window->findChildren<QLabel*>()) {
            SCOPED_TRACE(window->objectName().toStdString() + " " + caption->objectName().toStdString());
            auto* field = const_cast<QWidget*>(FieldOf(*caption));
            ASSERT_NE(field, nullptr);
            const std::optional<qreal> captionLine = CaptionLine(*caption);
            const std::optional<qreal> fieldLine = FieldLine(*field);
            ASSERT_TRUE(captionLine.has_value());
            ASSERT_TRUE(fieldLine.has_value());
            EXPECT_NEAR(*captionLine, *fieldLine, 1);
        }
        window->hide();
    }
}

TEST_P(CaptionRoomTest, GroupTitlesKeepOffTheirControls)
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

// Where a desktop says nothing or gives a small font the windows are as laid out; a larger font
// makes the whole layout and the face larger alike.
TEST_P(CaptionRoomTest, TheWindowsGrowWithTheDesktopsFont)
{
    const double factor = GetParam().Factor;
    for (const auto& [window, layout] : WindowsAndLayouts()) {
        SCOPED_TRACE(window->objectName().toStdString());
        ExpectFixedWindow(*window, *layout, factor);
        ExpectControlsLaidOut(*window, *layout, factor);
        EXPECT_DOUBLE_EQ(window->font().pointSizeF(), 8 * factor);
    }
}

// The room the style leaves a button's or check box's caption holds all of it in the font drawn,
// and a group's title stands inside its frame.
TEST_P(CaptionRoomTest, NoButtonOrCheckBoxCaptionIsCut)
{
    for (const auto& [window, layout] : WindowsAndLayouts()) {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            const auto* check = qobject_cast<QCheckBox*>(button);
            if (!check && !qobject_cast<QPushButton*>(button))
                continue;
            SCOPED_TRACE(window->objectName().toStdString() + " " + button->objectName().toStdString());
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect room = button->style()->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
            const qreal needed = QFontMetricsF(button->font()).horizontalAdvance(ShownCaption(button->text()));
            EXPECT_LE(needed, room.width()) << button->text().toStdString();
        }
        for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
            SCOPED_TRACE(box->objectName().toStdString());
            EXPECT_TRUE(box->rect().contains(TitleRect(*box)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DesktopFonts, CaptionRoomTest, ::testing::ValuesIn(kDesktopSizes),
                         [](const ::testing::TestParamInfo<TDesktopSize>& info) { return std::string(info.param.Name); });

} // namespace
