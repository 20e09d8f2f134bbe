/*
 * A plain-text box with a two-item context menu; Tab types a tab instead of moving focus.
 */
#include "templates/PlainTextBox.h"

#include <QContextMenuEvent>
#include <QMenu>

PlainTextBox::PlainTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(false);
}

void PlainTextBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // Each item is disabled when it can do nothing.
    menu.addAction(QStringLiteral("复制"), this, &QPlainTextEdit::copy)
        ->setEnabled(textCursor().hasSelection());
    menu.addAction(QStringLiteral("粘贴"), this, &QPlainTextEdit::paste)
        ->setEnabled(!isReadOnly() && canPaste());
    menu.exec(event->globalPos());
}
