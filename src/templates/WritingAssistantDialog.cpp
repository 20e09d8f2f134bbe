/*
 * Dialog over WritingHelpBook. The scope buttons choose whose snippets rebuildTree lists, as
 * keyword nodes with one child per snippet; clicking a node fills the keyword, description and
 * text boxes and keeps the snippet's number in m_number. Toolbar actions pass these boxes to the
 * book to add, change, delete or fill into the editor. The changing mode is held by the visibility
 * of the second "保存", and while it lasts "新增", the first "保存" and "删除" are disabled. The book
 * tells every message; the dialog only acts on success.
 */
#include "templates/WritingAssistantDialog.h"

#include "templates/PlainTextBox.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Where a snippet node keeps its description and number, apart from the text it shows.
constexpr int DescriptionRole = Qt::UserRole;
// The shown text joins description and number, so both are kept apart under these roles for
// clickNode.
constexpr int NumberRole = Qt::UserRole + 1;
} // namespace

WritingAssistantDialog::WritingAssistantDialog(QSqlDatabase db, const WorkContext& ctx,
                                               DocumentEditor& editor, QWidget* parent)
    : QDialog(parent), m_book(std::move(db), ctx), m_editor(editor)
{
    setWindowTitle(QStringLiteral("书写助手"));
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_new = bar->addAction(QStringLiteral("新增"), this, &WritingAssistantDialog::startNew);
    // Two actions read "保存"; action() skips m_finishChange, so action("保存") finds this one.
    m_saveNew = bar->addAction(QStringLiteral("保存"), this, &WritingAssistantDialog::saveNew);
    m_delete = bar->addAction(QStringLiteral("删除"), this, &WritingAssistantDialog::remove);
    // The padded caption is the action's text, so action() must be asked for it with the spaces.
    m_change =
        bar->addAction(QStringLiteral("   修改   "), this, &WritingAssistantDialog::startChange);
    m_finishChange =
        bar->addAction(QStringLiteral("保存"), this, &WritingAssistantDialog::finishChange);
    bar->addAction(QStringLiteral("刷新"), this, &WritingAssistantDialog::rebuildTree);
    bar->addAction(QStringLiteral("引用"), this, &WritingAssistantDialog::fill);
    bar->addAction(QStringLiteral("退出"), this, &QDialog::reject);

    m_own = new QRadioButton(QStringLiteral("自己"), this);
    m_department = new QRadioButton(QStringLiteral("本科"), this);
    m_hospital = new QRadioButton(QStringLiteral("全院"), this);
    m_own->setChecked(true);
    auto* scopes = new QButtonGroup(this);
    auto* scopeRow = new QHBoxLayout;
    for (QRadioButton* b : {m_own, m_department, m_hospital}) {
        scopes->addButton(b);
        scopeRow->addWidget(b);
    }
    // buttonToggled fires for the button turned off and the one turned on; only the latter
    // rebuilds, so a switch rebuilds once.
    connect(scopes, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked)
            rebuildTree();
    });
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { clickNode(node); });
    auto* left = new QVBoxLayout;
    left->addLayout(scopeRow);
    left->addWidget(m_tree, 1);

    m_keyword = new QLineEdit(this);
    m_description = new QLineEdit(this);
    m_text = new PlainTextBox(this);
    // Enter moves the focus from keyword to description to text.
    connect(m_keyword, &QLineEdit::returnPressed, this, [this] { m_description->setFocus(); });
    connect(m_description, &QLineEdit::returnPressed, this, [this] { m_text->setFocus(); });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("关键字"), m_keyword);
    form->addRow(QStringLiteral("说明"), m_description);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(m_text, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 2);
    columns->addLayout(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->addWidget(bar);
    layout->addLayout(columns, 1);
    setFixedSize(720, 480);

    // The dialog opens outside the changing mode, with keyword and description locked until "新增"
    // or "   修改   ".
    m_finishChange->setVisible(false);
    m_keyword->setEnabled(false);
    m_description->setEnabled(false);
    rebuildTree();
}

QAction* WritingAssistantDialog::action(const QString& caption) const
{
    // The first toolbar child is the one built in the constructor.
    for (QAction* a : findChild<QToolBar*>()->actions())
        if (a->text() == caption && a != m_finishChange)
            return a;
    return nullptr;
}

WritingHelpBook::Scope WritingAssistantDialog::scope() const
{
    if (m_department->isChecked())
        return WritingHelpBook::Scope::Department;
    if (m_hospital->isChecked())
        return WritingHelpBook::Scope::Hospital;
    // Own is the answer whenever neither other button is checked.
    return WritingHelpBook::Scope::Own;
}

void WritingAssistantDialog::setScope(WritingHelpBook::Scope scope)
{
    // Checking a button fires buttonToggled and so rebuilds the tree; a scope already chosen
    // toggles nothing and rebuilds nothing.
    switch (scope) {
    case WritingHelpBook::Scope::Own:
        m_own->setChecked(true);
        break;
    case WritingHelpBook::Scope::Department:
        m_department->setChecked(true);
        break;
    case WritingHelpBook::Scope::Hospital:
        m_hospital->setChecked(true);
        break;
    }
}

void WritingAssistantDialog::rebuildTree()
{
    const auto keywords = m_book.keywords(scope());
    // On a database error the old tree is left in place.
    if (!keywords)
        return;
    m_tree->clear();
    for (const WritingHelpBook::Keyword& k : *keywords) {
        auto* top = new QTreeWidgetItem(m_tree, {k.keyword});
        for (const WritingHelpBook::Entry& e : k.entries) {
            // e.g. description 咳嗽 with number 12 shows as "咳嗽:12".
            auto* child = new QTreeWidgetItem(top, {e.description + QLatin1Char(':') + e.number});
            child->setData(0, DescriptionRole, e.description);
            child->setData(0, NumberRole, e.number);
        }
    }
}

void WritingAssistantDialog::clickNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // The keyword is the top node, reached from a snippet by walking up.
    QTreeWidgetItem* top = node;
    while (top->parent())
        top = top->parent();
    m_keyword->setText(top->text(0));
    if (node == top) {
        // A keyword names no snippet: nothing to describe, change or delete.
        m_description->clear();
        // Clearing the number makes a later change or delete be refused as a wrong choice.
        m_number.clear();
        return;
    }
    m_description->setText(node->data(0, DescriptionRole).toString());
    m_number = node->data(0, NumberRole).toString();
    // When no text is found the text box keeps what it showed.
    if (const auto text = m_book.text(m_number))
        m_text->setPlainText(*text);
}

// The keyword box keeps the clicked keyword, so a new snippet can join it; m_number is left as it
// was.
void WritingAssistantDialog::startNew()
{
    m_keyword->setEnabled(true);
    m_description->setEnabled(true);
    m_description->clear();
    m_text->clear();
    m_keyword->setFocus();
}

void WritingAssistantDialog::saveNew()
{
    // m_clock gives the time the new snippet is numbered by. On refusal the boxes keep their input
    // for correcting.
    if (!m_book.add(m_keyword->text(), m_description->text(), m_text->toPlainText(), scope(),
                    m_clock())) {
        m_keyword->setFocus();
        return;
    }
    // After a save the boxes are emptied but stay enabled for the next snippet.
    rebuildTree();
    m_keyword->clear();
    m_description->clear();
    m_text->clear();
}

bool WritingAssistantDialog::isChanging() const
{
    return m_finishChange->isVisible();
}

void WritingAssistantDialog::setChanging(bool changing)
{
    m_new->setEnabled(!changing);
    m_saveNew->setEnabled(!changing);
    m_delete->setEnabled(!changing);
    // The visibility of this action is the changing mode that isChanging reads.
    m_finishChange->setVisible(changing);
}

void WritingAssistantDialog::startChange()
{
    // The book asks for a chosen description and a snippet of the operator's own; the keyword
    // stays locked while changing.
    if (!m_book.mayChange(m_number, m_description->text()))
        return;
    setChanging(true);
    m_keyword->setEnabled(false);
    m_description->setEnabled(true);
}

void WritingAssistantDialog::finishChange()
{
    // On refusal the dialog stays in the changing mode, so the input can be corrected and saved
    // again.
    if (!m_book.change(m_number, m_description->text(), m_text->toPlainText()))
        return;
    setChanging(false);
    rebuildTree();
}

void WritingAssistantDialog::remove()
{
    if (!m_book.remove(m_number))
        return;
    rebuildTree();
    // The number is cleared, so a second "删除" is refused as a wrong choice.
    m_number.clear();
    m_description->clear();
}

void WritingAssistantDialog::fill()
{
    // The text box is filled in as shown, unsaved edits included, not the stored text.
    m_book.fill(m_editor, m_keyword->text(), m_text->toPlainText());
}
