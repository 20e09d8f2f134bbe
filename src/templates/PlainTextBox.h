#pragma once

#include <QPlainTextEdit>

// A plain-text box whose context menu holds only "复制" and "粘贴", as the writing aids' text
// boxes do.
class PlainTextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit PlainTextBox(QWidget* parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
