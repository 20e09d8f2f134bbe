/*
 * Shows a QTextBlockFormat as dialog fields and builds one back from them. setFormat() turns
 * layout pixels into characters by dividing by m_characterWidth, and into points by multiplying by
 * pointsPerPixel. format() applies the inverse. ask() builds the dialog, loads the current format
 * and returns format() only when the user accepts. The combo box indices are the values of the
 * Special and Spacing enums, so the order of the items added in the constructor must follow the
 * enum order.
 */
#include "editor/internal/ParagraphDialog.h"

#include "editor/PageSetup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Indices of m_special's items: "(无)", first-line and hanging, in that order.
enum Special
{
    NoSpecial,
    FirstLine,
    Hanging,
};

// Indices of m_spacing's items. spacingChosen() relies on AtLeast, Exactly and Multiple being the
// last three, the only ones that take a value.
enum Spacing
{
    Single,
    OneAndHalf,
    Double,
    AtLeast,
    Exactly,
    Multiple,
};

// Spin box for a non-negative value from 0 to `max`, shown with one decimal and the given unit
// suffix.
QDoubleSpinBox* spin(double max, double step, const QString& suffix)
{
    auto* box = new QDoubleSpinBox;
    box->setDecimals(1);
    box->setRange(0, max);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    return box;
}

// A point is 1/72 inch. Multiplying a length in layout pixels by this gives points, and dividing
// goes back to pixels.
constexpr double pointsPerPixel = 72.0 / PageUnits::LayoutDpi;

} // namespace

// The width is clamped to at least 1, so the divisions in setFormat() never divide by zero or by a
// negative width.
ParagraphDialog::ParagraphDialog(double characterWidth, QWidget* parent)
    : QDialog(parent), m_characterWidth(std::max(1.0, characterWidth)), m_alignment(new QComboBox),
      m_left(spin(100, 0.5, QStringLiteral(" 字符"))),
      m_right(spin(100, 0.5, QStringLiteral(" 字符"))), m_special(new QComboBox),
      m_specialBy(spin(100, 0.5, QStringLiteral(" 字符"))),
      m_before(spin(1000, 0.5, QStringLiteral(" 磅"))),
      m_after(spin(1000, 0.5, QStringLiteral(" 磅"))), m_spacing(new QComboBox),
      m_spacingBy(spin(1000, 0.5, QString()))
{
    // Two decimals let a multiple such as 1.25 be entered, where the other boxes keep one.
    m_spacingBy->setDecimals(2);
    setWindowTitle(QStringLiteral("段落"));
    m_alignment->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"),
                           QStringLiteral("右对齐"), QStringLiteral("两端对齐")});
    m_special->addItems(
        {QStringLiteral("(无)"), QStringLiteral("首行缩进"), QStringLiteral("悬挂缩进")});
    m_spacing->addItems({QStringLiteral("单倍行距"), QStringLiteral("1.5 倍行距"),
                         QStringLiteral("2 倍行距"), QStringLiteral("最小值"),
                         QStringLiteral("固定值"), QStringLiteral("多倍行距")});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("对齐方式"), m_alignment);
    form->addRow(QStringLiteral("左侧缩进"), m_left);
    form->addRow(QStringLiteral("右侧缩进"), m_right);
    auto* special = new QHBoxLayout;
    special->addWidget(m_special);
    special->addWidget(m_specialBy);
    form->addRow(QStringLiteral("特殊格式"), special);
    form->addRow(QStringLiteral("段前"), m_before);
    form->addRow(QStringLiteral("段后"), m_after);
    auto* spacing = new QHBoxLayout;
    spacing->addWidget(m_spacing);
    spacing->addWidget(m_spacingBy);
    form->addRow(QStringLiteral("行距"), spacing);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setLayout(form);

    // The extra value box follows the choice: it is enabled only for the spacings that take a
    // value, and the special-indent amount only when a special indent is chosen.
    connect(m_spacing, &QComboBox::currentIndexChanged, this, &ParagraphDialog::spacingChosen);
    connect(m_special, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_specialBy->setEnabled(index != NoSpecial); });
    // Loading an empty format sets the defaults: left alignment, no special indent, single
    // spacing, all amounts 0, and the value boxes disabled.
    setFormat(QTextBlockFormat());
}

std::optional<QTextBlockFormat>
ParagraphDialog::ask(QWidget* parent, const QTextBlockFormat& current, double characterWidth)
{
    // A modal dialog on the stack. Cancel or close gives nullopt, and the caller's format is left
    // untouched.
    ParagraphDialog dialog(characterWidth, parent);
    dialog.setFormat(current);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.format();
}

// The unit suffix is "倍" for a multiple and "磅" (points) for the fixed and minimum heights.
void ParagraphDialog::spacingChosen()
{
    const int choice = m_spacing->currentIndex();
    m_spacingBy->setEnabled(choice >= AtLeast);
    m_spacingBy->setSuffix(choice == Multiple ? QStringLiteral(" 倍") : QStringLiteral(" 磅"));
}

void ParagraphDialog::setFormat(const QTextBlockFormat& format)
{
    // Justify is tested first, then centre, then right. Anything else, including no horizontal
    // bit, shows as left (index 0).
    const Qt::Alignment a = format.alignment() & Qt::AlignHorizontal_Mask;
    m_alignment->setCurrentIndex(a & Qt::AlignJustify   ? 3
                                 : a & Qt::AlignHCenter ? 1
                                 : a & Qt::AlignRight   ? 2
                                                        : 0);
    // A hanging indent is stored as a negative text indent, with the left margin widened by the
    // same amount. The field shows the left edge of the first line instead. Example with a width
    // of 10: leftMargin 40 and indent -20 give Hanging, 2 characters, and a left indent of (40 -
    // 20) / 10 = 2.
    const double indent = format.textIndent();
    double left = format.leftMargin();
    if (indent < 0) {
        m_special->setCurrentIndex(Hanging);
        left += indent;
    } else {
        m_special->setCurrentIndex(indent > 0 ? FirstLine : NoSpecial);
    }
    // The amount is always shown positive, whichever special kind was chosen.
    m_specialBy->setValue(std::abs(indent) / m_characterWidth);
    m_specialBy->setEnabled(indent != 0);
    m_left->setValue(left / m_characterWidth);
    m_right->setValue(format.rightMargin() / m_characterWidth);
    m_before->setValue(format.topMargin() * pointsPerPixel);
    m_after->setValue(format.bottomMargin() * pointsPerPixel);

    // Proportional heights are percentages. Within 0.5 of 150 or 200 they pick the 1.5 and double
    // presets, and any other value shows as a multiple, so 125 becomes 1.25. Types not listed
    // here, such as LineDistanceHeight, show as single spacing.
    const double height = format.lineHeight();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (std::abs(height - 150) < 0.5) {
            m_spacing->setCurrentIndex(OneAndHalf);
        } else if (std::abs(height - 200) < 0.5) {
            m_spacing->setCurrentIndex(Double);
        } else {
            m_spacing->setCurrentIndex(Multiple);
            m_spacingBy->setValue(height / 100);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        m_spacing->setCurrentIndex(AtLeast);
        m_spacingBy->setValue(height * pointsPerPixel);
        break;
    case QTextBlockFormat::FixedHeight:
        m_spacing->setCurrentIndex(Exactly);
        m_spacingBy->setValue(height * pointsPerPixel);
        break;
    default:
        m_spacing->setCurrentIndex(Single);
        break;
    }
    // Called directly because setCurrentIndex() emits no change signal when the index stays the
    // same, and the value box's state and suffix must still match the choice.
    spacingChosen();
}

// Starts from an empty format, so the result holds only the properties this dialog edits.
QTextBlockFormat ParagraphDialog::format() const
{
    QTextBlockFormat format;
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                        Qt::AlignJustify};
    // The index is clamped because currentIndex() is -1 when nothing is selected, which maps to
    // left alignment.
    format.setAlignment(alignments[std::clamp(m_alignment->currentIndex(), 0, 3)]);
    double left = m_left->value() * m_characterWidth;
    const double by = m_specialBy->value() * m_characterWidth;
    switch (m_special->currentIndex()) {
    case FirstLine:
        format.setTextIndent(by);
        break;
    // The inverse of setFormat(). With a width of 10, a left indent of 2 and a hanging amount of 2
    // give indent -20 and leftMargin 40. The first line starts at 20 px, the following lines at 40
    // px.
    case Hanging:
        format.setTextIndent(-by);
        left += by;
        break;
    default:
        format.setTextIndent(0);
        break;
    }
    format.setLeftMargin(left);
    format.setRightMargin(m_right->value() * m_characterWidth);
    // Points go back to layout pixels.
    format.setTopMargin(m_before->value() / pointsPerPixel);
    format.setBottomMargin(m_after->value() / pointsPerPixel);
    switch (m_spacing->currentIndex()) {
    case OneAndHalf:
        format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        break;
    case Double:
        format.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
        break;
    case AtLeast:
        format.setLineHeight(m_spacingBy->value() / pointsPerPixel,
                             QTextBlockFormat::MinimumHeight);
        break;
    case Exactly:
        format.setLineHeight(m_spacingBy->value() / pointsPerPixel, QTextBlockFormat::FixedHeight);
        break;
    case Multiple:
        // A multiple is written as a percentage: 1.25 becomes 125.
        format.setLineHeight(m_spacingBy->value() * 100, QTextBlockFormat::ProportionalHeight);
        break;
    default:
        // Single spacing stores no height value.
        format.setLineHeight(0, QTextBlockFormat::SingleHeight);
        break;
    }
    return format;
}
