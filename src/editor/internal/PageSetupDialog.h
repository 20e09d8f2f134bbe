/*
 * Declares a dialog that edits a PageSetup. The static ask() takes the current setup and returns
 * an optional result. setSetup() and setup() move values into and out of the paper, size,
 * orientation, margin, header and footer widgets, and the two private handlers react to the paper
 * and orientation controls.
 */
#pragma once

#include "editor/internal/Private.h"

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

    void setSetup(const PageSetup& setup);
    PageSetup setup() const;

private:
    void paperChosen();
    void orientationChosen();

    QComboBox* m_paper;
    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QDoubleSpinBox* m_top;
    QDoubleSpinBox* m_bottom;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_right;
    QDoubleSpinBox* m_header;
    QDoubleSpinBox* m_footer;
};
