#pragma once

#include "patients/PatientLocator.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

// The "定位" page: a condition, a value, "定位" and "清除".
class LocatePanel : public QWidget
{
    Q_OBJECT
public:
    explicit LocatePanel(const PatIdRules& rules, QWidget* parent = nullptr);

    QComboBox* conditionBox() const { return m_condition; }
    QLineEdit* valueBox() const { return m_value; }
    PatientLocator::By condition() const;
    QString value() const;
    void clear();

signals:
    // "定位" was pressed (or Enter in the value box).
    void locateRequested(PatientLocator::By by, const QString& value);

private:
    PatIdRules m_rules;
    QComboBox* m_condition;
    QLineEdit* m_value;
    QPushButton* m_locate;
    QPushButton* m_clear;
};
