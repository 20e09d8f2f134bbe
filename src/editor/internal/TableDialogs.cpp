/*
 * Two modal table dialogs: one asks for the rows and columns of a new table, the other shows and
 * edits a QTextTableFormat plus a vertical alignment for cell text. Each static ask builds its
 * dialog, runs it and returns a value only when accepted. TableFormatDialog converts between the
 * format's layout pixels and the units shown, points for the border, millimetres for padding and a
 * percentage for width: setLook fills the controls from a Look and look builds a fresh Look from
 * them.
 */
#include "editor/internal/TableDialogs.h"

#include "editor/PageSetup.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Builds the OK and Cancel row with its own texts, wired to the given dialog's accept and reject;
// the layout it is added to takes it over.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Border widths are kept in layout pixels and shown in points: pixels times 72 over LayoutDpi.
constexpr double PointsPerPixel = 72.0 / PageUnits::LayoutDpi;

} // namespace

TableSizeDialog::TableSizeDialog(QWidget* parent)
    : QDialog(parent), m_rows(new QSpinBox), m_columns(new QSpinBox)
{
    setWindowTitle(QStringLiteral("插入表格"));
    // Starts at two by two; rows go up to 500 and columns up to 64.
    m_rows->setRange(1, 500);
    m_rows->setValue(2);
    m_columns->setRange(1, 64);
    m_columns->setValue(2);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("行数"), m_rows);
    form->addRow(QStringLiteral("列数"), m_columns);
    form->addRow(okCancel(this));
}

std::optional<QSize> TableSizeDialog::ask(QWidget* parent)
{
    TableSizeDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Width is columns and height is rows, so 3 rows by 5 columns returns QSize(5, 3).
    return QSize(dialog.m_columns->value(), dialog.m_rows->value());
}

TableFormatDialog::TableFormatDialog(QWidget* parent)
    : QDialog(parent), m_border(new QDoubleSpinBox), m_colour(new QPushButton),
      m_padding(new QDoubleSpinBox), m_width(new QSpinBox), m_alignment(new QComboBox),
      m_cellAlignment(new QComboBox), m_headerRows(new QSpinBox)
{
    setWindowTitle(QStringLiteral("表格外观"));
    // In points; look divides by PointsPerPixel to store pixels.
    m_border->setRange(0, 12);
    m_border->setDecimals(2);
    m_border->setSingleStep(0.25);
    m_border->setSuffix(QStringLiteral(" 磅"));
    m_padding->setRange(0, 20);
    m_padding->setDecimals(1);
    m_padding->setSingleStep(0.5);
    m_padding->setSuffix(QStringLiteral(" 毫米"));
    m_width->setRange(10, 100);
    m_width->setSuffix(QStringLiteral(" %"));
    m_alignment->addItems(
        {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    m_cellAlignment->addItems(
        {QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    m_headerRows->setRange(0, 20);
    // At 0, the minimum, the spin box shows its special text instead of a number.
    m_headerRows->setSpecialValueText(QStringLiteral("不重复"));
    m_headerRows->setSuffix(QStringLiteral(" 行"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("边框宽度"), m_border);
    form->addRow(QStringLiteral("边框颜色"), m_colour);
    form->addRow(QStringLiteral("单元格边距"), m_padding);
    form->addRow(QStringLiteral("表格宽度"), m_width);
    form->addRow(QStringLiteral("表格位置"), m_alignment);
    form->addRow(QStringLiteral("单元格内文字"), m_cellAlignment);
    form->addRow(QStringLiteral("每页重复标题行"), m_headerRows);
    form->addRow(okCancel(this));
    connect(m_colour, &QPushButton::clicked, this, &TableFormatDialog::chooseColour);
    // Starts from a default Look, so a dialog made without ask still shows consistent values.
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

void TableFormatDialog::chooseColour()
{
    const QColor chosen = QColorDialog::getColor(m_borderColour, this, QStringLiteral("边框颜色"));
    // A cancelled colour dialog gives an invalid colour, which keeps the current colour and button
    // text.
    if (chosen.isValid()) {
        m_borderColour = chosen;
        m_colour->setText(chosen.name());
    }
}

void TableFormatDialog::setLook(const Look& look)
{
    const QTextTableFormat& f = look.table;
    // Example: a border of LayoutDpi / 72 pixels shows as 1.00 point.
    m_border->setValue(f.border() * PointsPerPixel);
    m_borderColour =
        f.borderBrush().style() == Qt::NoBrush ? QColor(Qt::black) : f.borderBrush().color();
    m_colour->setText(m_borderColour.name());
    // Pixels go to tenths of a millimetre and are divided by ten: 25 tenths show as 2.5 mm.
    m_padding->setValue(PageUnits::toTenthsOfMm(f.cellPadding()) / 10.0);
    const QTextLength width = f.width();
    // Only a percentage width shows as it is; any other width type shows as 100 %, and look always
    // writes a percentage.
    m_width->setValue(width.type() == QTextLength::PercentageLength ? int(width.rawValue()) : 100);
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    // Centre is tested before right; left, justified or no horizontal alignment all select the
    // first entry.
    m_alignment->setCurrentIndex(a & Qt::AlignHCenter ? 1 : a & Qt::AlignRight ? 2 : 0);
    m_headerRows->setValue(f.headerRowCount());
    m_cellAlignment->setCurrentIndex(look.cellAlignment == QTextCharFormat::AlignMiddle   ? 1
                                     : look.cellAlignment == QTextCharFormat::AlignBottom ? 2
                                                                                          : 0);
}

TableFormatDialog::Look TableFormatDialog::look() const
{
    Look look;
    QTextTableFormat& f = look.table;
    // look starts from an empty format, so only the properties set here reach the caller; the
    // border style is always solid.
    f.setBorder(m_border->value() / PointsPerPixel);
    f.setBorderBrush(m_borderColour);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // Millimetres times ten give tenths, then pixels: 2.5 mm becomes 25 tenths.
    f.setCellPadding(PageUnits::toPixels(m_padding->value() * 10));
    f.setWidth(QTextLength(QTextLength::PercentageLength, m_width->value()));
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // The clamp maps index -1, no selection, to the first entry.
    f.setAlignment(alignments[std::clamp(m_alignment->currentIndex(), 0, 2)]);
    f.setHeaderRowCount(m_headerRows->value());
    const QTextCharFormat::VerticalAlignment cell[] = {
        QTextCharFormat::AlignTop, QTextCharFormat::AlignMiddle, QTextCharFormat::AlignBottom};
    look.cellAlignment = cell[std::clamp(m_cellAlignment->currentIndex(), 0, 2)];
    return look;
}
