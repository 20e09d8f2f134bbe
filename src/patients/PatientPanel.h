#pragma once

#include <QTextEdit>

// The selected patient's data under the tree ("【主治医师：】..." one item a line), read-only on a
// tooltip-coloured ground. Its lines close up as far as their characters allow so that all of
// them, down to the admission date, show in the short space under the tree without scrolling.
class PatientPanel : public QTextEdit
{
    Q_OBJECT
public:
    explicit PatientPanel(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fitLines();

    bool m_fitting = false;
};
