/*
 * Edits the paragraph settings of a QTextBlockFormat: indents in characters of a given width,
 * spacing before and after in points, and line spacing as a named choice or a value. setFormat()
 * turns a format's pixel values into the controls, and format() turns the controls back into a new
 * format. A hanging indent is kept as a negative text indent, with the hang added to the left
 * margin.
 */
#include "editor/ParagraphDialog.h"

#include "editor/PageSetup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Values are indices of special_, in the order its items are added.
enum Special
{
    NoSpecial,
    FirstLine,
    Hanging,
};

// Indices of spacing_; the last three need a value, which spacingChosen() tests as >= AtLeast.
enum Spacing
{
    Single,
    OneAndHalf,
    Double,
    AtLeast,
    Exactly,
    Multiple,
};

QDoubleSpinBox* spin(double max, double step, const QString& suffix)
{
    auto* box = new QDoubleSpinBox;
    box->setDecimals(1);
    box->setRange(0, max);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    return box;
}

// 72 / 96 = 0.75 points per layout pixel, so 16 px of spacing show as 12 pt.
constexpr double pointsPerPixel = 72.0 / PageUnits::LayoutDpi;

} // namespace

// characterWidth is held to at least 1, so dividing pixel indents by it never divides by zero.
ParagraphDialog::ParagraphDialog(double characterWidth, QWidget* parent)
    : QDialog(parent), characterWidth_(std::max(1.0, characterWidth)), alignment_(new QComboBox),
      left_(spin(100, 0.5, QStringLiteral(" 字符"))),
      right_(spin(100, 0.5, QStringLiteral(" 字符"))), special_(new QComboBox),
      specialBy_(spin(100, 0.5, QStringLiteral(" 字符"))),
      before_(spin(1000, 0.5, QStringLiteral(" 磅"))),
      after_(spin(1000, 0.5, QStringLiteral(" 磅"))), spacing_(new QComboBox),
      spacingBy_(spin(1000, 0.5, QString()))
{
    // Two decimals keep multiples such as 1.25.
    spacingBy_->setDecimals(2);
    setWindowTitle(QStringLiteral("段落"));
    alignment_->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"),
                          QStringLiteral("右对齐"), QStringLiteral("两端对齐")});
    special_->addItems(
        {QStringLiteral("(无)"), QStringLiteral("首行缩进"), QStringLiteral("悬挂缩进")});
    spacing_->addItems({QStringLiteral("单倍行距"), QStringLiteral("1.5 倍行距"),
                        QStringLiteral("2 倍行距"), QStringLiteral("最小值"),
                        QStringLiteral("固定值"), QStringLiteral("多倍行距")});

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("对齐方式"), alignment_);
    form->addRow(QStringLiteral("左侧缩进"), left_);
    form->addRow(QStringLiteral("右侧缩进"), right_);
    auto* special = new QHBoxLayout;
    special->addWidget(special_);
    special->addWidget(specialBy_);
    form->addRow(QStringLiteral("特殊格式"), special);
    form->addRow(QStringLiteral("段前"), before_);
    form->addRow(QStringLiteral("段后"), after_);
    auto* spacing = new QHBoxLayout;
    spacing->addWidget(spacing_);
    spacing->addWidget(spacingBy_);
    form->addRow(QStringLiteral("行距"), spacing);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setLayout(form);

    // currentIndexChanged also fires for indices set in code, but not when the index stays the
    // same, so setFormat() does the handlers' work itself as well.
    connect(spacing_, &QComboBox::currentIndexChanged, this, &ParagraphDialog::spacingChosen);
    connect(special_, &QComboBox::currentIndexChanged, this,
            [this](int index) { specialBy_->setEnabled(index != NoSpecial); });
    setFormat(QTextBlockFormat());
}

std::optional<QTextBlockFormat>
ParagraphDialog::ask(QWidget* parent, const QTextBlockFormat& current, double characterWidth)
{
    ParagraphDialog dialog(characterWidth, parent);
    dialog.setFormat(current);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.format();
}

void ParagraphDialog::spacingChosen()
{
    const int choice = spacing_->currentIndex();
    spacingBy_->setEnabled(choice >= AtLeast);
    spacingBy_->setSuffix(choice == Multiple ? QStringLiteral(" 倍") : QStringLiteral(" 磅"));
}

void ParagraphDialog::setFormat(const QTextBlockFormat& format)
{
    // Justify is tested first, then centre, then right; anything else, an unset alignment
    // included, shows as left.
    const Qt::Alignment a = format.alignment() & Qt::AlignHorizontal_Mask;
    alignment_->setCurrentIndex(a & Qt::AlignJustify   ? 3
                                : a & Qt::AlignHCenter ? 1
                                : a & Qt::AlignRight   ? 2
                                                       : 0);
    const double indent = format.textIndent();
    double left = format.leftMargin();
    // Qt keeps a hanging indent as a negative textIndent with the left margin widened by the hang,
    // while the dialog's left indent is where the first line starts. At width 16, left margin 32
    // with indent -32 show as hanging 2 characters and left 0.
    if (indent < 0) {
        special_->setCurrentIndex(Hanging);
        left += indent;
    } else {
        special_->setCurrentIndex(indent > 0 ? FirstLine : NoSpecial);
    }
    specialBy_->setValue(std::abs(indent) / characterWidth_);
    // Set here too, since the combo's handler does not run when the index did not change.
    specialBy_->setEnabled(indent != 0);
    left_->setValue(left / characterWidth_);
    right_->setValue(format.rightMargin() / characterWidth_);
    before_->setValue(format.topMargin() * pointsPerPixel);
    after_->setValue(format.bottomMargin() * pointsPerPixel);

    const double height = format.lineHeight();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // A tolerance of half a percent matches the named choices; any other percentage shows as a
        // multiple, 125 as 1.25.
        if (std::abs(height - 150) < 0.5) {
            spacing_->setCurrentIndex(OneAndHalf);
        } else if (std::abs(height - 200) < 0.5) {
            spacing_->setCurrentIndex(Double);
        } else {
            spacing_->setCurrentIndex(Multiple);
            spacingBy_->setValue(height / 100);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        spacing_->setCurrentIndex(AtLeast);
        spacingBy_->setValue(height * pointsPerPixel);
        break;
    case QTextBlockFormat::FixedHeight:
        spacing_->setCurrentIndex(Exactly);
        spacingBy_->setValue(height * pointsPerPixel);
        break;
    // Single and any other height type show as single spacing; the value box keeps its old number
    // and is disabled.
    default:
        spacing_->setCurrentIndex(Single);
        break;
    }
    spacingChosen();
}

QTextBlockFormat ParagraphDialog::format() const
{
    // A fresh format: properties of the paragraph that the dialog does not edit are not carried
    // over.
    QTextBlockFormat format;
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                        Qt::AlignJustify};
    // The clamp keeps an index of -1 from an empty selection in range, falling back to left.
    format.setAlignment(alignments[std::clamp(alignment_->currentIndex(), 0, 3)]);
    double left = left_->value() * characterWidth_;
    const double by = specialBy_->value() * characterWidth_;
    switch (special_->currentIndex()) {
    case FirstLine:
        format.setTextIndent(by);
        break;
    case Hanging:
        format.setTextIndent(-by);
        // Reverses setFormat(): hanging 2 characters at width 16 with left 0 gives indent -32 and
        // left margin 32.
        left += by;
        break;
    default:
        format.setTextIndent(0);
        break;
    }
    format.setLeftMargin(left);
    format.setRightMargin(right_->value() * characterWidth_);
    // Points back to layout pixels: 12 pt / 0.75 = 16 px.
    format.setTopMargin(before_->value() / pointsPerPixel);
    format.setBottomMargin(after_->value() / pointsPerPixel);
    switch (spacing_->currentIndex()) {
    case OneAndHalf:
        format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        break;
    case Double:
        format.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
        break;
    case AtLeast:
        format.setLineHeight(spacingBy_->value() / pointsPerPixel, QTextBlockFormat::MinimumHeight);
        break;
    case Exactly:
        format.setLineHeight(spacingBy_->value() / pointsPerPixel, QTextBlockFormat::FixedHeight);
        break;
    case Multiple:
        // A multiple of 1.25 is stored as 125 percent.
        format.setLineHeight(spacingBy_->value() * 100, QTextBlockFormat::ProportionalHeight);
        break;
    default:
        format.setLineHeight(0, QTextBlockFormat::SingleHeight);
        break;
    }
    return format;
}
