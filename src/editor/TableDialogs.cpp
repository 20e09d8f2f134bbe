/*
 * Two modal dialogs ask for table settings: one for the row and column count of a new table, and
 * one for a table's border, padding, width and alignments. Each dialog is used through its static
 * ask(), which builds the dialog, runs it and returns an empty optional on Cancel.
 * TableFormatDialog fills its widgets from a Look with setLook() and builds a new Look from them
 * with look(). The widgets show points, millimetres and percent, while the QTextTableFormat holds
 * layout pixels, so both directions convert through PointsPerPixel and PageUnits.
 */
#include "editor/TableDialogs.h"

#include "editor/PageSetup.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Builds the shared button row with Chinese captions and wires it to the dialog's accept and
// reject slots, so exec() returns Accepted only after the Ok button.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// A point is 1/72 inch, so one layout pixel is 72 / LayoutDpi points. A border is multiplied by
// this for display and divided by it when read back.
constexpr double PointsPerPixel = 72.0 / PageUnits::LayoutDpi;

} // namespace

TableSizeDialog::TableSizeDialog(QWidget* parent)
    : QDialog(parent), rows_(new QSpinBox), columns_(new QSpinBox)
{
    setWindowTitle(QStringLiteral("插入表格"));
    rows_->setRange(1, 500);
    rows_->setValue(2);
    columns_->setRange(1, 64);
    columns_->setValue(2);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("行数"), rows_);
    form->addRow(QStringLiteral("列数"), columns_);
    form->addRow(okCancel(this));
}

// The size carries columns as width and rows as height, so 3 rows by 4 columns give QSize(4, 3).
// The spin box ranges keep both values at least 1.
std::optional<QSize> TableSizeDialog::ask(QWidget* parent)
{
    TableSizeDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return QSize(dialog.columns_->value(), dialog.rows_->value());
}

TableFormatDialog::TableFormatDialog(QWidget* parent)
    : QDialog(parent), border_(new QDoubleSpinBox), colour_(new QPushButton),
      padding_(new QDoubleSpinBox), width_(new QSpinBox), alignment_(new QComboBox),
      cellAlignment_(new QComboBox)
{
    setWindowTitle(QStringLiteral("表格外观"));
    border_->setRange(0, 12);
    border_->setDecimals(2);
    border_->setSingleStep(0.25);
    border_->setSuffix(QStringLiteral(" 磅"));
    padding_->setRange(0, 20);
    padding_->setDecimals(1);
    padding_->setSingleStep(0.5);
    padding_->setSuffix(QStringLiteral(" 毫米"));
    width_->setRange(10, 100);
    width_->setSuffix(QStringLiteral(" %"));
    alignment_->addItems(
        {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    cellAlignment_->addItems(
        {QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("边框宽度"), border_);
    form->addRow(QStringLiteral("边框颜色"), colour_);
    form->addRow(QStringLiteral("单元格边距"), padding_);
    form->addRow(QStringLiteral("表格宽度"), width_);
    form->addRow(QStringLiteral("表格位置"), alignment_);
    form->addRow(QStringLiteral("单元格内文字"), cellAlignment_);
    form->addRow(okCancel(this));
    connect(colour_, &QPushButton::clicked, this, &TableFormatDialog::chooseColour);
    // Seeds the widgets and borderColour_ from a default Look, so the colour button has text
    // before ask() overwrites everything with the current look.
    setLook(Look());
}

std::optional<TableFormatDialog::Look> TableFormatDialog::ask(QWidget* parent, const Look& current)
{
    TableFormatDialog dialog(parent);
    dialog.setLook(current);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.look();
}

// A cancelled colour dialog returns an invalid colour, which leaves the previous colour and the
// button text as they were.
void TableFormatDialog::chooseColour()
{
    const QColor chosen = QColorDialog::getColor(borderColour_, this, QStringLiteral("边框颜色"));
    if (chosen.isValid()) {
        borderColour_ = chosen;
        colour_->setText(chosen.name());
    }
}

void TableFormatDialog::setLook(const Look& look)
{
    const QTextTableFormat& f = look.table;
    border_->setValue(f.border() * PointsPerPixel);
    // A table with no border brush shows black. Because look() always sets a brush, such a table
    // is later saved as black.
    borderColour_ =
        f.borderBrush().style() == Qt::NoBrush ? QColor(Qt::black) : f.borderBrush().color();
    colour_->setText(borderColour_.name());
    // Padding is stored in pixels and shown in millimetres by way of tenths, so 25 tenths show as
    // 2.5.
    padding_->setValue(PageUnits::toTenthsOfMm(f.cellPadding()) / 10.0);
    const QTextLength width = f.width();
    // Only a percentage width can be shown; a fixed or variable width is displayed as 100 %.
    width_->setValue(width.type() == QTextLength::PercentageLength ? int(width.rawValue()) : 100);
    // Only the horizontal bits select the combo index: centre maps to 1, right to 2, and anything
    // else, justify included, to 0.
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    alignment_->setCurrentIndex(a & Qt::AlignHCenter ? 1 : a & Qt::AlignRight ? 2 : 0);
    cellAlignment_->setCurrentIndex(look.cellAlignment == QTextCharFormat::AlignMiddle   ? 1
                                    : look.cellAlignment == QTextCharFormat::AlignBottom ? 2
                                                                                         : 0);
}

TableFormatDialog::Look TableFormatDialog::look() const
{
    // Starts from a default Look, so a property of the edited table that the dialog does not show
    // is not carried into the result.
    Look look;
    QTextTableFormat& f = look.table;
    f.setBorder(border_->value() / PointsPerPixel);
    f.setBorderBrush(borderColour_);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // The millimetre value is turned into tenths before conversion, so 2.5 mm becomes 25 tenths
    // and then pixels.
    f.setCellPadding(PageUnits::toPixels(padding_->value() * 10));
    f.setWidth(QTextLength(QTextLength::PercentageLength, width_->value()));
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // The clamp keeps a current index of -1 (no selection) inside the three-entry table.
    f.setAlignment(alignments[std::clamp(alignment_->currentIndex(), 0, 2)]);
    const QTextCharFormat::VerticalAlignment cell[] = {
        QTextCharFormat::AlignTop, QTextCharFormat::AlignMiddle, QTextCharFormat::AlignBottom};
    look.cellAlignment = cell[std::clamp(cellAlignment_->currentIndex(), 0, 2)];
    return look;
}
