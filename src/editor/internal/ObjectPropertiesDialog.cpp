/*
 * Lets the user edit one page object in a modal form and hands back a changed copy. Place, size
 * and pen width are stored in tenths of a millimetre and shown in millimetres with one decimal.
 * setObject fills the fields and object() reads them back onto a copy of the object that was
 * given. ask runs that round trip and returns nothing on cancel.
 */
#include "editor/internal/ObjectPropertiesDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

QDoubleSpinBox* millimetres(double min, double max)
{
    // One decimal in millimetres is exactly the tenth-of-a-millimetre unit the object stores.
    auto* box = new QDoubleSpinBox;
    box->setDecimals(1);
    box->setRange(min, max);
    box->setSuffix(QStringLiteral(" 毫米"));
    return box;
}

int tenths(const QDoubleSpinBox* box)
{
    // Rounds to the nearest tenth, so 12.5 mm gives 125 and a value that drifted to 12.49 still
    // gives 125.
    return int(std::lround(box->value() * 10));
}

QString colourText(const QColor& colour)
{
    // A fully transparent colour gets a label instead of its #rrggbb name, which would hide that
    // nothing is drawn.
    return colour.alpha() == 0 ? QStringLiteral("无") : colour.name();
}

} // namespace

ObjectPropertiesDialog::ObjectPropertiesDialog(QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit), m_x(millimetres(-10000, 10000)),
      m_y(millimetres(-10000, 10000)), m_width(millimetres(-10000, 10000)),
      m_height(millimetres(-10000, 10000)), m_pen(millimetres(0, 20)), m_penColour(new QPushButton),
      m_fillColour(new QPushButton), m_locked(new QCheckBox(QStringLiteral("锁定"))),
      m_behind(new QCheckBox(QStringLiteral("衬于文字下方"))),
      m_follows(new QCheckBox(QStringLiteral("随文字移动")))
{
    setWindowTitle(QStringLiteral("对象属性"));
    // The name is limited to the length the object model allows.
    m_name->setMaxLength(PageObjects::MaxNameLength);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("名称"), m_name);
    form->addRow(QStringLiteral("水平位置"), m_x);
    form->addRow(QStringLiteral("垂直位置"), m_y);
    form->addRow(QStringLiteral("宽度"), m_width);
    form->addRow(QStringLiteral("高度"), m_height);
    form->addRow(QStringLiteral("线条粗细"), m_pen);
    form->addRow(QStringLiteral("线条颜色"), m_penColour);
    form->addRow(QStringLiteral("填充颜色"), m_fillColour);
    form->addRow(m_locked);
    form->addRow(m_behind);
    form->addRow(m_follows);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Each button edits its own colour member; the button text only reports the choice.
    connect(m_penColour, &QPushButton::clicked, this,
            [this] { chooseColour(m_penColour, m_penValue, false); });
    connect(m_fillColour, &QPushButton::clicked, this,
            [this] { chooseColour(m_fillColour, m_fillValue, true); });
}

std::optional<PageObject> ObjectPropertiesDialog::ask(QWidget* parent, const PageObject& current)
{
    ObjectPropertiesDialog dialog(parent);
    dialog.setObject(current);
    // Nothing is changed on cancel; the caller gets no value at all.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.object();
}

void ObjectPropertiesDialog::chooseColour(QPushButton* button, QColor& colour, bool alpha)
{
    // Only the fill colour offers an alpha channel, so only a fill can be made transparent here.
    const QColor chosen = QColorDialog::getColor(colour, this, QString(),
                                                 alpha ? QColorDialog::ShowAlphaChannel
                                                       : QColorDialog::ColorDialogOptions());
    // A cancelled colour dialog gives an invalid colour, which leaves the current one unchanged.
    if (chosen.isValid()) {
        colour = chosen;
        button->setText(colourText(colour));
    }
}

void ObjectPropertiesDialog::setObject(const PageObject& object)
{
    // The whole object is kept, so fields this form has no control for survive the round trip
    // through object().
    m_object = object;
    m_name->setText(object.name);
    // Stored tenths become millimetres: a box x of 125 shows as 12.5.
    m_x->setValue(object.box.x() / 10.0);
    m_y->setValue(object.box.y() / 10.0);
    m_width->setValue(object.box.width() / 10.0);
    m_height->setValue(object.box.height() / 10.0);
    m_pen->setValue(object.penWidth / 10.0);
    m_penValue = object.penColor;
    m_fillValue = object.fillColor;
    m_penColour->setText(colourText(m_penValue));
    m_fillColour->setText(colourText(m_fillValue));
    m_locked->setChecked(object.locked);
    m_behind->setChecked(object.behindText);
    m_follows->setChecked(object.followsText);
    // Pictures have no pen, and only rectangles have a fill; the disabled fields still carry their
    // values back in object().
    const bool drawn = object.kind != ObjectKind::Picture;
    m_pen->setEnabled(drawn);
    m_penColour->setEnabled(drawn);
    m_fillColour->setEnabled(object.kind == ObjectKind::Rectangle);
}

PageObject ObjectPropertiesDialog::object() const
{
    // Starts from the object given to setObject and overwrites only what the form edits.
    PageObject object = m_object;
    object.name = m_name->text();
    object.box = QRect(tenths(m_x), tenths(m_y), tenths(m_width), tenths(m_height));
    object.penWidth = tenths(m_pen);
    object.penColor = m_penValue;
    object.fillColor = m_fillValue;
    object.locked = m_locked->isChecked();
    object.behindText = m_behind->isChecked();
    object.followsText = m_follows->isChecked();
    return object;
}
