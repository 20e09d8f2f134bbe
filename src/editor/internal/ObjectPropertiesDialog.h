/*
 * Modal form for one page object. ask shows it pre-filled from an object and returns the edited
 * copy, or nothing on cancel.
 */
#pragma once

#include "editor/internal/Private.h"

#include "editor/PageObjects.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

// Name, place and size (in millimetres), pen and fill of an object, and how it behaves.
class ObjectPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ObjectPropertiesDialog(QWidget* parent = nullptr);
    static std::optional<PageObject> ask(QWidget* parent, const PageObject& current);

    void setObject(const PageObject& object);
    PageObject object() const;

private:
    void chooseColour(QPushButton* button, QColor& colour, bool alpha);

    // The object last given to setObject; object() copies it so that fields the form does not show
    // are kept.
    PageObject m_object;
    QLineEdit* m_name;
    QDoubleSpinBox* m_x;
    QDoubleSpinBox* m_y;
    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
    QDoubleSpinBox* m_pen;
    QPushButton* m_penColour;
    QPushButton* m_fillColour;
    QCheckBox* m_locked;
    QCheckBox* m_behind;
    QCheckBox* m_follows;
    // The chosen colours, which the colour buttons only display as text.
    QColor m_penValue;
    QColor m_fillValue;
};
