/*
 * Declares a modal dialog editing a PageSetup in millimetres; ask() shows it over a set-up and
 * returns the edited one, or nothing when cancelled.
 */
#pragma once

#include "editor/PageSetup.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

// Paper, orientation and margins of a sheet, in millimetres.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(QWidget* parent = nullptr);

    static std::optional<PageSetup> ask(QWidget* parent, const PageSetup& current);

    // setSetup() fills the fields; setup() reads them back in tenths of a millimetre.
    void setSetup(const PageSetup& setup);
    PageSetup setup() const;

private:
    void paperChosen();
    void orientationChosen();

    QComboBox* paper_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    QDoubleSpinBox* top_;
    QDoubleSpinBox* bottom_;
    QDoubleSpinBox* left_;
    QDoubleSpinBox* right_;
    QDoubleSpinBox* header_;
    QDoubleSpinBox* footer_;
};
