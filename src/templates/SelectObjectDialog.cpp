/*
 * A small window that asks a DocumentEditor to select the object named in a line edit, which
 * starts as "Tab1". Each press of "选中" tries the current text, and a failure shows a message. The
 * window stays open either way, so several names can be tried in turn.
 */
#include "templates/SelectObjectDialog.h"

#include "core/Messages.h"
#include "editor/DocumentEditor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

SelectObjectDialog::SelectObjectDialog(DocumentEditor& editor, QWidget* parent)
    : QDialog(parent), m_editor(editor)
{
    setWindowTitle(QStringLiteral("选中对象"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_name = new QLineEdit(QStringLiteral("Tab1"), this);
    auto* choose = new QPushButton(QStringLiteral("选中"), this);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_name, 1);
    layout->addWidget(choose);
    layout->addWidget(quit);
    connect(choose, &QPushButton::clicked, this, &SelectObjectDialog::select);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(320, 56);
}

void SelectObjectDialog::select()
{
    // Any non-zero result from SelectObject is taken as no such object, and the message quotes the
    // text untrimmed.
    if (m_editor.SelectObject(m_name->text()) != 0)
        Messages::info(QStringLiteral("没有名为“%1”的对象。").arg(m_name->text()));
}
