/*
 * Edits one PageObject in a form. Lengths stored in tenths of a millimetre are shown as
 * millimetres with one decimal, and colours are chosen through QColorDialog and kept in members
 * until object() reads them. object() rebuilds the object from the widgets on top of the one given
 * to setObject, so fields the form does not show are kept. ask() runs the whole round trip
 * modally.
 */
#include "editor/ObjectPropertiesDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// One decimal matches the stored tenths exactly, so 123 tenths shows as 12.3 mm and reads back as
// 123.
QDoubleSpinBox* millimetres(double min, double max)
{
    auto* box = new QDoubleSpinBox;
    box->setDecimals(1);
    box->setRange(min, max);
    box->setSuffix(QStringLiteral(" 毫米"));
    return box;
}

// Rounds to the nearest tenth: 12.34 mm becomes 123, and -0.05 mm rounds away from zero to -1.
int tenths(const QDoubleSpinBox* box)
{
    return int(std::lround(box->value() * 10));
}

// A fully transparent colour, such as the default fill, is labelled as none instead of by its
// name.
QString colourText(const QColor& colour)
{
    return colour.alpha() == 0 ? QStringLiteral("无") : colour.name();
}

} // namespace

// The length boxes take -10000 to 10000 mm, the 100000 tenths of PageObjects::MaxCoordinate; the
// pen box stops at 20 mm, the 200 tenths of MaxPenWidth.
ObjectPropertiesDialog::ObjectPropertiesDialog(QWidget* parent)
    : QDialog(parent), name_(new QLineEdit), x_(millimetres(-10000, 10000)),
      y_(millimetres(-10000, 10000)), width_(millimetres(-10000, 10000)),
      height_(millimetres(-10000, 10000)), pen_(millimetres(0, 20)), penColour_(new QPushButton),
      fillColour_(new QPushButton), locked_(new QCheckBox(QStringLiteral("锁定"))),
      behind_(new QCheckBox(QStringLiteral("衬于文字下方"))),
      follows_(new QCheckBox(QStringLiteral("随文字移动")))
{
    setWindowTitle(QStringLiteral("对象属性"));
    name_->setMaxLength(PageObjects::MaxNameLength);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("名称"), name_);
    form->addRow(QStringLiteral("水平位置"), x_);
    form->addRow(QStringLiteral("垂直位置"), y_);
    form->addRow(QStringLiteral("宽度"), width_);
    form->addRow(QStringLiteral("高度"), height_);
    form->addRow(QStringLiteral("线条粗细"), pen_);
    form->addRow(QStringLiteral("线条颜色"), penColour_);
    form->addRow(QStringLiteral("填充颜色"), fillColour_);
    form->addRow(locked_);
    form->addRow(behind_);
    form->addRow(follows_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Only the fill colour may be picked with an alpha channel; the pen colour stays opaque.
    connect(penColour_, &QPushButton::clicked, this,
            [this] { chooseColour(penColour_, penValue_, false); });
    connect(fillColour_, &QPushButton::clicked, this,
            [this] { chooseColour(fillColour_, fillValue_, true); });
}

std::optional<PageObject> ObjectPropertiesDialog::ask(QWidget* parent, const PageObject& current)
{
    ObjectPropertiesDialog dialog(parent);
    dialog.setObject(current);
    // Cancelling or closing returns no object, so the caller keeps the current one.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.object();
}

void ObjectPropertiesDialog::chooseColour(QPushButton* button, QColor& colour, bool alpha)
{
    const QColor chosen = QColorDialog::getColor(colour, this, QString(),
                                                 alpha ? QColorDialog::ShowAlphaChannel
                                                       : QColorDialog::ColorDialogOptions());
    // An invalid colour means the picker was cancelled; the stored colour and caption stay.
    if (chosen.isValid()) {
        colour = chosen;
        button->setText(colourText(colour));
    }
}

void ObjectPropertiesDialog::setObject(const PageObject& object)
{
    object_ = object;
    name_->setText(object.name);
    x_->setValue(object.box.x() / 10.0);
    y_->setValue(object.box.y() / 10.0);
    width_->setValue(object.box.width() / 10.0);
    height_->setValue(object.box.height() / 10.0);
    pen_->setValue(object.penWidth / 10.0);
    penValue_ = object.penColor;
    fillValue_ = object.fillColor;
    penColour_->setText(colourText(penValue_));
    fillColour_->setText(colourText(fillValue_));
    locked_->setChecked(object.locked);
    behind_->setChecked(object.behindText);
    follows_->setChecked(object.followsText);
    // Pictures have no pen, and only rectangles have a fill; the other buttons are disabled, but
    // their values still go back through object().
    const bool drawn = object.kind != ObjectKind::Picture;
    pen_->setEnabled(drawn);
    penColour_->setEnabled(drawn);
    fillColour_->setEnabled(object.kind == ObjectKind::Rectangle);
}

PageObject ObjectPropertiesDialog::object() const
{
    // Starting from the stored object keeps id, kind, page, picture, rising and anchor unchanged.
    PageObject object = object_;
    object.name = name_->text();
    object.box = QRect(tenths(x_), tenths(y_), tenths(width_), tenths(height_));
    object.penWidth = tenths(pen_);
    object.penColor = penValue_;
    object.fillColor = fillValue_;
    object.locked = locked_->isChecked();
    object.behindText = behind_->isChecked();
    object.followsText = follows_->isChecked();
    return object;
}
