#pragma once

#include "editor/internal/Private.h"

#include <QDialog>
#include <QSize>
#include <QTextCharFormat>
#include <QTextTableFormat>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

// Rows and columns of a new table (as the size's height and width).
class TableSizeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TableSizeDialog(QWidget* parent = nullptr);
    static std::optional<QSize> ask(QWidget* parent);

    QSpinBox* rows() const { return m_rows; }
    QSpinBox* columns() const { return m_columns; }

private:
    QSpinBox* m_rows;
    QSpinBox* m_columns;
};

// The look of a table: border width and colour, padding of its cells, its width and alignment
// on the page, where text sits in its cells, and how many of its first rows are repeated at the
// top of each page the table goes on to.
class TableFormatDialog : public QDialog
{
    Q_OBJECT
public:
    struct Look
    {
        QTextTableFormat table;
        QTextCharFormat::VerticalAlignment cellAlignment = QTextCharFormat::AlignTop;
    };

    explicit TableFormatDialog(QWidget* parent = nullptr);
    static std::optional<Look> ask(QWidget* parent, const Look& current);

    void setLook(const Look& look);
    Look look() const;

private:
    void chooseColour();

    QDoubleSpinBox* m_border;
    QPushButton* m_colour;
    QColor m_borderColour;
    QDoubleSpinBox* m_padding;
    QSpinBox* m_width;
    QComboBox* m_alignment;
    QComboBox* m_cellAlignment;
    QSpinBox* m_headerRows;
};
