#pragma once

#include "editor/internal/Private.h"

#include <QDialog>
#include <QTextBlockFormat>
#include <optional>

class QComboBox;
class QDoubleSpinBox;

// Alignment, indents (in characters of the paragraph's font), spacing before and after (in
// points) and line spacing of paragraphs.
class ParagraphDialog : public QDialog
{
    Q_OBJECT
public:
    // `characterWidth` is the width of one character in layout pixels: indents are counted in
    // characters, as Chinese documents count them ("首行缩进 2 字符").
    explicit ParagraphDialog(double characterWidth, QWidget* parent = nullptr);

    static std::optional<QTextBlockFormat> ask(QWidget* parent, const QTextBlockFormat& current,
                                               double characterWidth);

    void setFormat(const QTextBlockFormat& format);
    QTextBlockFormat format() const;

private:
    void spacingChosen();

    double m_characterWidth;
    QComboBox* m_alignment;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_right;
    QComboBox* m_special;
    QDoubleSpinBox* m_specialBy;
    QDoubleSpinBox* m_before;
    QDoubleSpinBox* m_after;
    QComboBox* m_spacing;
    QDoubleSpinBox* m_spacingBy;
};
