// The dialogs show values in the units users think in (characters, points, millimetres) and give
// back the editor's own: what a dialog is given it must give back unchanged.
#include "EditorTesting.h"
#include "support/QtPrinters.h"

#include "editor/internal/ObjectPropertiesDialog.h"
#include "editor/internal/PageSetupDialog.h"
#include "editor/internal/ParagraphDialog.h"
#include "editor/internal/TableDialogs.h"

#include <gtest/gtest.h>

namespace {

// Builds a block format from the varying fields and fixes the right margin at 16 and the bottom
// margin at 8, so every case also carries non-zero right and bottom margins through the dialog.
QTextBlockFormat paragraph(double left, double indent, double before, int heightType, double height,
                           Qt::Alignment alignment)
{
    QTextBlockFormat f;
    f.setLeftMargin(left);
    f.setRightMargin(16);
    f.setTextIndent(indent);
    f.setTopMargin(before);
    f.setBottomMargin(8);
    f.setLineHeight(height, heightType);
    f.setAlignment(alignment);
    return f;
}

// The cases use four line height types (single, proportional, fixed, minimum) and three alignments
// besides left; the second is a hanging indent, left 48 with indent -32, so a negative indent must
// survive the round trip.
const QTextBlockFormat Paragraphs[] = {
    paragraph(0, 32, 0, QTextBlockFormat::SingleHeight, 0, Qt::AlignLeft),
    paragraph(48, -32, 12, QTextBlockFormat::ProportionalHeight, 150, Qt::AlignJustify),
    paragraph(16, 0, 4, QTextBlockFormat::ProportionalHeight, 200, Qt::AlignHCenter),
    paragraph(0, 0, 0, QTextBlockFormat::FixedHeight, 24, Qt::AlignRight),
    paragraph(0, 0, 0, QTextBlockFormat::MinimumHeight, 20, Qt::AlignLeft),
    paragraph(0, 0, 0, QTextBlockFormat::ProportionalHeight, 125, Qt::AlignLeft),
};

class Paragraph : public ::testing::TestWithParam<QTextBlockFormat>
{
};

TEST_P(Paragraph, comes_back_as_it_was_given)
{
    ParagraphDialog dialog(16);
    dialog.setFormat(GetParam());
    const QTextBlockFormat out = dialog.format();
    const QTextBlockFormat& in = GetParam();
    // Horizontal margins and the indent must come back within 0.01; the vertical spacing and line
    // height are allowed 0.1.
    EXPECT_NEAR(out.leftMargin(), in.leftMargin(), 0.01);
    EXPECT_NEAR(out.rightMargin(), in.rightMargin(), 0.01);
    EXPECT_NEAR(out.textIndent(), in.textIndent(), 0.01);
    EXPECT_NEAR(out.topMargin(), in.topMargin(), 0.1);
    EXPECT_NEAR(out.bottomMargin(), in.bottomMargin(), 0.1);
    // The type is compared exactly: a proportional 150 returned as a fixed 150 would pass the
    // value check below but fail here.
    EXPECT_EQ(out.lineHeightType(), in.lineHeightType());
    EXPECT_NEAR(out.lineHeight(), in.lineHeight(), 0.1);
    EXPECT_EQ(out.alignment(), in.alignment());
}

INSTANTIATE_TEST_SUITE_P(Formats, Paragraph, ::testing::ValuesIn(Paragraphs));

TEST(Dialogs, page_setup_comes_back_as_it_was_given_and_turns_its_margins)
{
    // Only width, height, top and left margins are set; every other field keeps its PageSetup
    // default and must still compare equal through operator==.
    PageSetup setup;
    setup.width = 1480;
    setup.height = 2100;
    setup.topMargin = 200;
    setup.leftMargin = 250;
    PageSetupDialog dialog;
    dialog.setSetup(setup);
    EXPECT_EQ(dialog.setup(), setup);
    // The dialog must also accept the turned setup unchanged, and turning twice must give back the
    // original, which ties turned() to its own inverse.
    dialog.setSetup(setup.turned());
    EXPECT_EQ(dialog.setup(), setup.turned());
    EXPECT_EQ(setup.turned().turned(), setup);
}

TEST(Dialogs, table_look_comes_back_as_it_was_given)
{
    TableFormatDialog::Look look;
    look.table.setBorder(2);
    look.table.setBorderBrush(QColor(0, 0, 128));
    // The padding is given as PageUnits::toPixels(15), so it is held in the editor's pixels and
    // must come back within 0.01 of that converted value.
    look.table.setCellPadding(PageUnits::toPixels(15));
    look.table.setWidth(QTextLength(QTextLength::PercentageLength, 80));
    look.table.setAlignment(Qt::AlignHCenter);
    // cellAlignment lives in Look beside the table format, not in it, so it needs its own check
    // below.
    look.cellAlignment = QTextCharFormat::AlignMiddle;
    look.table.setHeaderRowCount(2);
    TableFormatDialog dialog;
    dialog.setLook(look);
    const TableFormatDialog::Look out = dialog.look();
    EXPECT_NEAR(out.table.border(), 2, 0.01);
    EXPECT_EQ(out.table.borderBrush().color(), QColor(0, 0, 128));
    EXPECT_NEAR(out.table.cellPadding(), PageUnits::toPixels(15), 0.01);
    EXPECT_EQ(out.table.width(), QTextLength(QTextLength::PercentageLength, 80));
    EXPECT_EQ(out.table.alignment(), Qt::AlignHCenter);
    EXPECT_EQ(out.cellAlignment, QTextCharFormat::AlignMiddle);
    EXPECT_EQ(out.table.headerRowCount(), 2);
}

TEST(Dialogs, object_properties_come_back_as_they_were_given)
{
    PageObject object;
    object.kind = ObjectKind::Rectangle;
    object.name = QStringLiteral("框");
    // The box starts above the origin (y = -20) and the name is not ASCII; the whole object is
    // then compared with operator==, so every field set here must round trip.
    object.box = QRect(105, -20, 400, 215);
    object.penWidth = 5;
    object.penColor = Qt::darkRed;
    object.fillColor = QColor(255, 255, 0, 128);
    object.locked = true;
    object.behindText = true;
    ObjectPropertiesDialog dialog;
    dialog.setObject(object);
    EXPECT_EQ(dialog.object(), object);
}

} // namespace
