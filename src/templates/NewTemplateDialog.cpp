/*
 * A dialog that adds a template in one of two ways, depending on the constructor. Both
 * constructors share build(). save() sends a new empty template to TemplateCreation::createEmpty,
 * or sends the record given at construction to saveRecordAs. On success the returned number is
 * kept and the dialog is accepted; otherwise it stays open.
 */
#include "templates/NewTemplateDialog.h"

#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/RecordTypes.h"
#include "templates/TemplateCreation.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

NewTemplateDialog::NewTemplateDialog(QSqlDatabase db, const WorkContext& ctx, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("新增模板"));
    build();
    // A database error leaves the type list empty.
    const auto names = Messages::catchDbError([&] { return RecordTypes::names(m_db); });
    if (names)
        m_type->addItems(*names);
    // Nothing is preselected; until the user picks an owner, save passes an empty owner.
    m_type->setCurrentIndex(-1);
    m_owner->setCurrentIndex(-1);
}

NewTemplateDialog::NewTemplateDialog(QSqlDatabase db, const WorkContext& ctx,
                                     DocumentEditor& record, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_ctx(ctx), m_record(&record)
{
    setWindowTitle(QStringLiteral("存为模板"));
    build();
    // The type is the selected node's trimmed text and cannot be changed.
    m_type->addItem(ctx.SelectedNode.trimmed());
    m_type->setEnabled(false);
    m_name->setText(ctx.SelectedNode.trimmed());
    m_name->selectAll();
    // A doctor keeps what he saves as his own, until he gives it to his department.
    m_owner->setCurrentIndex(0);
}

void NewTemplateDialog::build()
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(bar->addAction(QStringLiteral("    保存    ")), &QAction::triggered, this,
            &NewTemplateDialog::save);
    connect(bar->addAction(QStringLiteral("  退出  ")), &QAction::triggered, this,
            &QDialog::reject);

    m_type = new QComboBox(this);
    m_name = new QLineEdit(this);
    m_owner = new QComboBox(this);
    // The choices come from TemplateCreation for this context; the record constructor selects the
    // first one.
    m_owner->addItems(TemplateCreation::ownerChoices(m_ctx));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("模板类型"), m_type);
    form->addRow(QStringLiteral("模板名称"), m_name);
    form->addRow(QStringLiteral("拥有者"), m_owner);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(form);
    setFixedSize(380, 170);
}

void NewTemplateDialog::save()
{
    // With no owner chosen (index -1), an empty owner goes to TemplateCreation, which decides what
    // to do with it.
    const QString owner = m_owner->currentIndex() < 0 ? QString() : m_owner->currentText();
    const std::optional<QString> no =
        m_record ? TemplateCreation::saveRecordAs(m_db, m_ctx, *m_record, m_name->text(), owner)
                 : TemplateCreation::createEmpty(m_db, m_ctx, m_name->text(), m_type->currentText(),
                                                 owner);
    // nullopt means nothing was created; the dialog stays open so the entries can be corrected.
    if (!no)
        return;
    m_created = *no;
    accept();
}
