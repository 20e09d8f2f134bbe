/*
 * Shows the shared browser in owner mode and inserts the text box's current text into the open
 * record through OpenRecordEdits. The maintenance dialog runs modally on the same database and
 * context, and afterwards the browser reloads the operator's outlines.
 */
#include "templates/SmallTemplatePicker.h"

#include "core/WorkContext.h"
#include "templates/OpenRecordEdits.h"
#include "templates/PlainTextBox.h"
#include "templates/SmallTemplateBrowser.h"
#include "templates/SmallTemplateMaintenance.h"

#include <QToolBar>
#include <QVBoxLayout>

SmallTemplatePicker::SmallTemplatePicker(QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor,
                                         QWidget* parent)
    : QDialog(parent), m_db(db), m_ctx(ctx), m_editor(editor), m_book(db, ctx)
{
    setWindowTitle(QStringLiteral("小模板"));
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_ok = bar->addAction(QStringLiteral("确定"), this, &SmallTemplatePicker::insert);
    bar->addAction(QStringLiteral("退出"), this, &QDialog::reject);
    m_maintain = bar->addAction(QStringLiteral("维护"), this, &SmallTemplatePicker::maintain);
    m_browser = new SmallTemplateBrowser(m_book, SmallTemplateBrowser::Items::OfOwner, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->addWidget(bar);
    layout->addWidget(m_browser, 1);
    resize(760, 500);
    m_browser->reloadOwnOutlines();
}

void SmallTemplatePicker::insert()
{
    // With nothing chosen there is nothing to insert; inserting nothing would delete the
    // record's selection.
    const QString text = m_browser->textBox()->toPlainText();
    // A false result from insertAtCaret keeps the picker open with its text.
    if (text.isEmpty() || OpenRecordEdits::insertAtCaret(m_editor, m_ctx, text))
        accept();
}

void SmallTemplatePicker::maintain()
{
    // Sets the shared context so the maintenance dialog opens in browse mode. The value stays set
    // after the dialog closes.
    m_ctx.SmallTemplateAction = SmallTemplateBook::Maintain;
    SmallTemplateMaintenance dialog(m_db, m_ctx, QString(), this);
    dialog.exec();
    m_browser->reloadOwnOutlines();
}
