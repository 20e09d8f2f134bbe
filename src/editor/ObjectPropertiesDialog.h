/*
 * Declares the dialog that maps a PageObject's lengths in tenths of a millimetre and its colours
 * onto form widgets and back.
 */
#pragma once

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

    // The object given to setObject; it supplies every field the form does not edit.
    PageObject object_;
    QLineEdit* name_;
    QDoubleSpinBox* x_;
    QDoubleSpinBox* y_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
    QDoubleSpinBox* pen_;
    QPushButton* penColour_;
    QPushButton* fillColour_;
    QCheckBox* locked_;
    QCheckBox* behind_;
    QCheckBox* follows_;
    // The colours picked so far, shown as button captions and written back by object().
    QColor penValue_;
    QColor fillValue_;
};
