/*
 * Edits a page setup through millimetre spin boxes and keeps every length in tenths of a
 * millimetre. A paper list of fixed sizes ends with a custom entry. Choosing a fixed size fills in
 * the width and height in the current orientation, and turning the page swaps them through
 * PageSetup::turned. Loading a setup picks the list entry by short and long side, so a turned page
 * still shows its paper. OK closes the dialog only while the setup is valid.
 */
#include "editor/internal/PageSetupDialog.h"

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

struct Paper
{
    const char* name;
    // Sizes are stored upright, so each width is the shorter side.
    int width; // tenths of a millimetre, portrait
    int height;
};

const Paper Papers[] = {
    {"A4 (210 × 297 毫米)", 2100, 2970}, {"A5 (148 × 210 毫米)", 1480, 2100},
    {"B5 (176 × 250 毫米)", 1760, 2500}, {"16开 (184 × 260 毫米)", 1840, 2600},
    {"A3 (297 × 420 毫米)", 2970, 4200}, {"Letter (216 × 279 毫米)", 2159, 2794},
};

QDoubleSpinBox* millimetres(double max)
{
    auto* box = new QDoubleSpinBox;
    box->setDecimals(1);
    box->setRange(0, max);
    // One decimal place with steps of 0.5 millimetres.
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" 毫米"));
    return box;
}

int tenths(const QDoubleSpinBox* box)
{
    // Rounding rather than cutting keeps a value such as 209.99 millimetres from becoming 2099
    // instead of 2100.
    return int(std::lround(box->value() * 10));
}

} // namespace

PageSetupDialog::PageSetupDialog(QWidget* parent)
    : QDialog(parent), m_paper(new QComboBox), m_width(millimetres(PageSetup::MaxSide / 10.0)),
      m_height(millimetres(PageSetup::MaxSide / 10.0)),
      m_portrait(new QRadioButton(QStringLiteral("纵向"))),
      m_landscape(new QRadioButton(QStringLiteral("横向"))), m_top(millimetres(500)),
      m_bottom(millimetres(500)), m_left(millimetres(500)), m_right(millimetres(500)),
      m_header(millimetres(500)), m_footer(millimetres(500))
{
    setWindowTitle(QStringLiteral("页面设置"));
    for (const Paper& paper : Papers)
        m_paper->addItem(QString::fromUtf8(paper.name));
    m_paper->addItem(QStringLiteral("自定义"));

    auto* paperBox = new QGroupBox(QStringLiteral("纸张"));
    auto* paperForm = new QFormLayout(paperBox);
    paperForm->addRow(QStringLiteral("纸张大小"), m_paper);
    paperForm->addRow(QStringLiteral("宽度"), m_width);
    paperForm->addRow(QStringLiteral("高度"), m_height);
    auto* turn = new QHBoxLayout;
    turn->addWidget(m_portrait);
    turn->addWidget(m_landscape);
    paperForm->addRow(QStringLiteral("方向"), turn);

    auto* marginBox = new QGroupBox(QStringLiteral("页边距"));
    auto* marginForm = new QFormLayout(marginBox);
    marginForm->addRow(QStringLiteral("上"), m_top);
    marginForm->addRow(QStringLiteral("下"), m_bottom);
    marginForm->addRow(QStringLiteral("左"), m_left);
    marginForm->addRow(QStringLiteral("右"), m_right);
    marginForm->addRow(QStringLiteral("页眉距边界"), m_header);
    marginForm->addRow(QStringLiteral("页脚距边界"), m_footer);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // An invalid setup leaves the dialog open.
        if (setup().isValid())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paperBox);
    layout->addWidget(marginBox);
    layout->addWidget(buttons);

    // activated fires only on the user's choice, so the index set in setSetup does not overwrite
    // the sizes.
    connect(m_paper, &QComboBox::activated, this, &PageSetupDialog::paperChosen);
    // The two radio buttons are exclusive, so a click on either one changes portrait's state and
    // reaches this slot.
    connect(m_portrait, &QRadioButton::toggled, this, &PageSetupDialog::orientationChosen);
    // The dialog opens from a default setup until a caller supplies another one.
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
    // Blocking keeps orientationChosen from running while the buttons are set, since that slot
    // calls back into this method.
    const QSignalBlocker blockPortrait(m_portrait);
    m_width->setValue(setup.width / 10.0);
    m_height->setValue(setup.height / 10.0);
    m_portrait->setChecked(!setup.isLandscape());
    m_landscape->setChecked(setup.isLandscape());
    m_top->setValue(setup.topMargin / 10.0);
    m_bottom->setValue(setup.bottomMargin / 10.0);
    m_left->setValue(setup.leftMargin / 10.0);
    m_right->setValue(setup.rightMargin / 10.0);
    m_header->setValue(setup.headerDistance / 10.0);
    m_footer->setValue(setup.footerDistance / 10.0);
    const int shortSide = std::min(setup.width, setup.height);
    const int longSide = std::max(setup.width, setup.height);
    // The custom entry is chosen unless a fixed size matches. For example, 2970 by 2100 has a
    // short side of 2100 and a long side of 2970, so it selects A4.
    m_paper->setCurrentIndex(m_paper->count() - 1);
    for (int i = 0; i < int(std::size(Papers)); ++i) {
        if (Papers[i].width == shortSide && Papers[i].height == longSide)
            m_paper->setCurrentIndex(i);
    }
}

PageSetup PageSetupDialog::setup() const
{
    PageSetup setup;
    setup.width = tenths(m_width);
    setup.height = tenths(m_height);
    setup.topMargin = tenths(m_top);
    setup.bottomMargin = tenths(m_bottom);
    setup.leftMargin = tenths(m_left);
    setup.rightMargin = tenths(m_right);
    setup.headerDistance = tenths(m_header);
    setup.footerDistance = tenths(m_footer);
    return setup;
}

void PageSetupDialog::paperChosen()
{
    const int index = m_paper->currentIndex();
    // The custom entry and a missing index leave the sizes as they are.
    if (index < 0 || index >= int(std::size(Papers)))
        return;
    const bool landscape = m_landscape->isChecked();
    m_width->setValue((landscape ? Papers[index].height : Papers[index].width) / 10.0);
    m_height->setValue((landscape ? Papers[index].width : Papers[index].height) / 10.0);
}

void PageSetupDialog::orientationChosen()
{
    const bool landscape = m_landscape->isChecked();
    // The sides are swapped only when the page's shape disagrees with the chosen orientation. For
    // example, 210 by 297 turned to landscape becomes 297 by 210.
    if (landscape != (m_width->value() > m_height->value())) {
        PageSetup turned = setup().turned();
        setSetup(turned);
    }
}
