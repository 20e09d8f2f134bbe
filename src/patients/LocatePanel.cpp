/*
 * Builds the locate form: a condition combo box, a value line edit, and the 定位 and 清除 buttons.
 * Both pressing 定位 and pressing Enter in the value field lead to locateRequested, which carries
 * the condition and the trimmed value.
 */
#include "patients/LocatePanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

LocatePanel::LocatePanel(const PatIdRules& rules, QWidget* parent) : QWidget(parent), m_rules(rules)
{
    m_condition = new QComboBox(this);
    m_condition->addItems(
        {QStringLiteral("住院号"), QStringLiteral("姓名"), QStringLiteral("床号")});
    m_value = new QLineEdit(this);
    m_locate = new QPushButton(QStringLiteral("定位"), this);
    m_clear = new QPushButton(QStringLiteral("清除"), this);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("条件"), m_condition);
    form->addRow(QStringLiteral("值"), m_value);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_locate);
    buttons->addWidget(m_clear);
    form->addRow(buttons);

    connect(m_clear, &QPushButton::clicked, this, &LocatePanel::clear);
    connect(m_locate, &QPushButton::clicked, this,
            [this] { emit locateRequested(condition(), value()); });
    // Enter first rewrites the text with PatientLocator::prepareValue for the current condition,
    // then clicks 定位. The search therefore runs on the prepared text, through the same signal the
    // button uses.
    connect(m_value, &QLineEdit::returnPressed, this, [this] {
        m_value->setText(PatientLocator::prepareValue(m_rules, condition(), m_value->text()));
        m_locate->setFocus();
        m_locate->click();
    });
}

PatientLocator::By LocatePanel::condition() const
{
    // The condition comes from the combo box's visible text, so the item texts must be ones
    // fromCondition accepts.
    return PatientLocator::fromCondition(m_condition->currentText());
}

QString LocatePanel::value() const
{
    return m_value->text().trimmed();
}

void LocatePanel::clear()
{
    m_value->clear();
}
