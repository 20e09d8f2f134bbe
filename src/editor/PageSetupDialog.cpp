/*
 * Edits a PageSetup through millimetre spin boxes, a paper list and two orientation buttons.
 * setSetup() writes a set-up into the fields and picks the matching paper; setup() reads the
 * fields back in tenths of a millimetre. OK closes the dialog only when that result passes
 * PageSetup::isValid(). Switching orientation turns the whole set-up, margins included, and writes
 * it back through setSetup().
 */
#include "editor/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Sizes are portrait; setSetup() also recognises a landscape paper by comparing short and long
// sides.
struct Paper
{
    const char* name;
    int width; // tenths of a millimetre, portrait
    int height;
};

// The order gives the combo indices, and the item added after the last paper is the custom size.
const Paper Papers[] = {
    {"A4 (210 × 297 毫米)", 2100, 2970}, {"A5 (148 × 210 毫米)", 1480, 2100},
    {"B5 (176 × 250 毫米)", 1760, 2500}, {"16开 (184 × 260 毫米)", 1840, 2600},
    {"A3 (297 × 420 毫米)", 2970, 4200}, {"Letter (216 × 279 毫米)", 2159, 2794},
};

// One decimal of a millimetre is exactly one tenth, the unit PageSetup stores, so 210.0 reads back
// as 2100.
QDoubleSpinBox* millimetres(double max)
{
    auto* box = new QDoubleSpinBox;
    box->setDecimals(1);
    box->setRange(0, max);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" 毫米"));
    return box;
}

int tenths(const QDoubleSpinBox* box)
{
    // Rounds rather than truncates, since 25.4 times 10 may come out just under 254 in floating
    // point.
    return int(std::lround(box->value() * 10));
}

} // namespace

// Paper sides go up to MaxSide / 10 = 2000 mm and margins to 500 mm; PageSetup's lower limits are
// checked only when OK is pressed.
PageSetupDialog::PageSetupDialog(QWidget* parent)
    : QDialog(parent), paper_(new QComboBox), width_(millimetres(PageSetup::MaxSide / 10.0)),
      height_(millimetres(PageSetup::MaxSide / 10.0)),
      portrait_(new QRadioButton(QStringLiteral("纵向"))),
      landscape_(new QRadioButton(QStringLiteral("横向"))), top_(millimetres(500)),
      bottom_(millimetres(500)), left_(millimetres(500)), right_(millimetres(500)),
      header_(millimetres(500)), footer_(millimetres(500))
{
    setWindowTitle(QStringLiteral("页面设置"));
    for (const Paper& paper : Papers)
        paper_->addItem(QString::fromUtf8(paper.name));
    paper_->addItem(QStringLiteral("自定义"));

    auto* paperBox = new QGroupBox(QStringLiteral("纸张"));
    auto* paperForm = new QFormLayout(paperBox);
    paperForm->addRow(QStringLiteral("纸张大小"), paper_);
    paperForm->addRow(QStringLiteral("宽度"), width_);
    paperForm->addRow(QStringLiteral("高度"), height_);
    auto* turn = new QHBoxLayout;
    turn->addWidget(portrait_);
    turn->addWidget(landscape_);
    paperForm->addRow(QStringLiteral("方向"), turn);

    auto* marginBox = new QGroupBox(QStringLiteral("页边距"));
    auto* marginForm = new QFormLayout(marginBox);
    marginForm->addRow(QStringLiteral("上"), top_);
    marginForm->addRow(QStringLiteral("下"), bottom_);
    marginForm->addRow(QStringLiteral("左"), left_);
    marginForm->addRow(QStringLiteral("右"), right_);
    marginForm->addRow(QStringLiteral("页眉距边界"), header_);
    marginForm->addRow(QStringLiteral("页脚距边界"), footer_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // An invalid set-up keeps the dialog open without a message.
        if (setup().isValid())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paperBox);
    layout->addWidget(marginBox);
    layout->addWidget(buttons);

    // activated fires only on a user's choice, so the index setSetup() selects does not overwrite
    // the sides. Only portrait_ is watched because the two buttons exclude each other, so every
    // orientation change toggles it.
    connect(paper_, &QComboBox::activated, this, &PageSetupDialog::paperChosen);
    connect(portrait_, &QRadioButton::toggled, this, &PageSetupDialog::orientationChosen);
    setSetup(PageSetup());
}

std::optional<PageSetup> PageSetupDialog::ask(QWidget* parent, const PageSetup& current)
{
    PageSetupDialog dialog(parent);
    dialog.setSetup(current);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.setup();
}

void PageSetupDialog::setSetup(const PageSetup& setup)
{
    // The blocker lasts to the end of the method, so portrait_ being unchecked when landscape_ is
    // checked does not call orientationChosen() back.
    const QSignalBlocker blockPortrait(portrait_);
    width_->setValue(setup.width / 10.0);
    height_->setValue(setup.height / 10.0);
    portrait_->setChecked(!setup.isLandscape());
    landscape_->setChecked(setup.isLandscape());
    top_->setValue(setup.topMargin / 10.0);
    bottom_->setValue(setup.bottomMargin / 10.0);
    left_->setValue(setup.leftMargin / 10.0);
    right_->setValue(setup.rightMargin / 10.0);
    header_->setValue(setup.headerDistance / 10.0);
    footer_->setValue(setup.footerDistance / 10.0);
    const int shortSide = std::min(setup.width, setup.height);
    const int longSide = std::max(setup.width, setup.height);
    // Custom is selected first and stays unless a paper matches either way round: 2970 x 2100
    // selects A4.
    paper_->setCurrentIndex(paper_->count() - 1);
    for (int i = 0; i < int(std::size(Papers)); ++i) {
        if (Papers[i].width == shortSide && Papers[i].height == longSide)
            paper_->setCurrentIndex(i);
    }
}

PageSetup PageSetupDialog::setup() const
{
    // Orientation is not read from the buttons; it follows from width against height.
    PageSetup setup;
    setup.width = tenths(width_);
    setup.height = tenths(height_);
    setup.topMargin = tenths(top_);
    setup.bottomMargin = tenths(bottom_);
    setup.leftMargin = tenths(left_);
    setup.rightMargin = tenths(right_);
    setup.headerDistance = tenths(header_);
    setup.footerDistance = tenths(footer_);
    return setup;
}

void PageSetupDialog::paperChosen()
{
    const int index = paper_->currentIndex();
    // The custom item, or no selection, leaves the sides as typed.
    if (index < 0 || index >= int(std::size(Papers)))
        return;
    const bool landscape = landscape_->isChecked();
    // Landscape puts the long side across, so A4 becomes 297.0 x 210.0.
    width_->setValue((landscape ? Papers[index].height : Papers[index].width) / 10.0);
    height_->setValue((landscape ? Papers[index].width : Papers[index].height) / 10.0);
}

void PageSetupDialog::orientationChosen()
{
    const bool landscape = landscape_->isChecked();
    // Turns only when the chosen orientation differs from the sides' shape. Turning moves top to
    // left and bottom to right: A4 portrait with left 31.8 and top 25.4 becomes 297 x 210 with
    // left 25.4 and top 31.8.
    if (landscape != (width_->value() > height_->value())) {
        PageSetup turned = setup().turned();
        setSetup(turned);
    }
}
