#pragma once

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

    double characterWidth_;
    QComboBox* alignment_;
    QDoubleSpinBox* left_;
    QDoubleSpinBox* right_;
    QComboBox* special_;
    QDoubleSpinBox* specialBy_;
    QDoubleSpinBox* before_;
    QDoubleSpinBox* after_;
    QComboBox* spacing_;
    QDoubleSpinBox* spacingBy_;
};
