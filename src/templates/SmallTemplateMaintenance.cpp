/*
 * Runs the maintenance dialog as two stacked panes. Index 0 is the shared browser, listing items
 * of any owner, and index 1 is the form for a new item; isAdding is simply which pane is current.
 * The toolbar acts on whichever pane is showing: save adds from the form or writes the browser's
 * text box back to the clicked item, and remove deletes the clicked item. Every rule and message
 * comes from the owned SmallTemplateBook. In save-as mode the dialog opens on the form with the
 * given text, hides 删除 and 取消, and accepts after the first successful add.
 */
#include "templates/SmallTemplateMaintenance.h"

#include "core/WorkContext.h"
#include "templates/PlainTextBox.h"
#include "templates/SmallTemplateBrowser.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

// The mode is read once from the context; a later change to ctx.SmallTemplateAction does not
// affect an open dialog.
SmallTemplateMaintenance::SmallTemplateMaintenance(QSqlDatabase db, const WorkContext& ctx,
                                                   const QString& newText, QWidget* parent)
    : QDialog(parent), m_book(std::move(db), ctx),
      m_saveAs(ctx.SmallTemplateAction == SmallTemplateBook::SaveAs)
{
    setWindowTitle(QStringLiteral("维护小模板"));
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("增加"), this, &SmallTemplateMaintenance::startNew);
    bar->addAction(QStringLiteral("保存"), this, &SmallTemplateMaintenance::save);
    m_delete = bar->addAction(QStringLiteral("删除"), this, &SmallTemplateMaintenance::remove);
    m_cancel = bar->addAction(QStringLiteral("取消"), this, &SmallTemplateMaintenance::cancelNew);
    bar->addAction(QStringLiteral("退出"), this, &QDialog::reject);

    m_browser = new SmallTemplateBrowser(m_book, SmallTemplateBrowser::Items::AnyOwner, this);
    // The pane order is relied on: index 0 is the browser and index 1 the form, as used by
    // isAdding, startNew and showBrowse.
    m_panes = new QStackedWidget(this);
    m_panes->addWidget(m_browser);
    m_panes->addWidget(buildNewPane());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->addWidget(bar);
    layout->addWidget(m_panes, 1);
    resize(760, 500);

    m_browser->reloadOwnOutlines();
    if (m_saveAs) {
        // startNew clears the form, so the given text has to be set after it.
        startNew();
        m_newText->setPlainText(newText);
        m_delete->setVisible(false);
        m_cancel->setVisible(false);
    }
}

QWidget* SmallTemplateMaintenance::buildNewPane()
{
    auto* pane = new QWidget(this);
    m_newOutline = new QComboBox(pane);
    m_newOutline->setEditable(true);
    m_newName = new QComboBox(pane);
    m_newName->setEditable(true);
    // Enter moves on; it must not also add the typed name to the choices.
    m_newOutline->setInsertPolicy(QComboBox::NoInsert);
    m_newName->setInsertPolicy(QComboBox::NoInsert);
    m_newOwner = new QComboBox(pane);
    m_newText = new PlainTextBox(pane);
    auto* form = new QFormLayout(pane);
    form->addRow(QStringLiteral("提纲"), m_newOutline);
    form->addRow(QStringLiteral("项目"), m_newName);
    form->addRow(QStringLiteral("拥有者"), m_newOwner);
    form->addRow(QStringLiteral("项目详细内容"), m_newText);
    // Enter goes on to the next box, as on a form.
    connect(m_newOutline->lineEdit(), &QLineEdit::returnPressed, m_newName,
            [this] { m_newName->setFocus(); });
    connect(m_newName->lineEdit(), &QLineEdit::returnPressed, m_newText,
            [this] { m_newText->setFocus(); });
    return pane;
}

// Looks up a toolbar action by its exact caption in the first toolbar child, and returns null when
// no caption matches.
QAction* SmallTemplateMaintenance::action(const QString& caption) const
{
    for (QAction* a : findChild<QToolBar*>()->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

bool SmallTemplateMaintenance::isAdding() const
{
    return m_panes->currentIndex() == 1;
}

void SmallTemplateMaintenance::startNew()
{
    // Both choice lists are refilled on every start, so outlines and names added since then
    // appear. A failed read, already reported by the book, gives an empty list.
    m_panes->setCurrentIndex(1);
    m_newOutline->clear();
    m_newName->clear();
    m_newText->clear();
    m_newOwner->clear();
    m_newOwner->addItems(m_book.newItemOwners());
    m_newOutline->addItems(m_book.allOutlines().value_or(QStringList()));
    m_newName->addItems(m_book.allNames().value_or(QStringList()));
    // Adding items to an empty combo makes the first one current, so the typed text is blanked to
    // start empty.
    m_newOutline->setCurrentText(QString());
    m_newName->setCurrentText(QString());
    m_newOutline->setFocus();
}

void SmallTemplateMaintenance::cancelNew()
{
    showBrowse();
}

void SmallTemplateMaintenance::showBrowse()
{
    m_panes->setCurrentIndex(0);
    // Shows again the buttons that save-as mode hid.
    m_delete->setVisible(true);
    m_cancel->setVisible(true);
}

void SmallTemplateMaintenance::save()
{
    if (isAdding()) {
        const QString outline = m_newOutline->currentText().trimmed();
        // A refusal keeps what was typed, so that the writer only adds what is missing.
        if (!m_book.add(outline, m_newName->currentText(), m_newText->toPlainText(),
                        m_newOwner->currentText(), m_clock())) {
            // Focus goes to the outline when it is blank, and otherwise to the name.
            if (outline.isEmpty())
                m_newOutline->setFocus();
            else
                m_newName->setFocus();
            return;
        }
        // In save-as mode the dialog's work is done once the item exists.
        if (m_saveAs) {
            accept();
            return;
        }
        // Back on the browser, the owner is reset to index 0 and the outline just used is listed.
        // This also clears any chosen item.
        m_browser->reloadOwnOutlines();
        showBrowse();
        m_browser->showOutline(outline);
        return;
    }
    // Outside the form, the browser's text box is written back to the last clicked item; the book
    // checks the creator and reports the result.
    m_book.change(m_browser->itemNumber(), m_browser->textBox()->toPlainText());
}

void SmallTemplateMaintenance::remove()
{
    // The form has no chosen item to delete.
    if (isAdding())
        return;
    if (!m_book.remove(m_browser->itemNumber()))
        return;
    // The same outline is listed again, and showOutline also drops the deleted number and its
    // text.
    m_browser->reloadOwnOutlines();
    m_browser->showOutline(m_browser->outline());
}
