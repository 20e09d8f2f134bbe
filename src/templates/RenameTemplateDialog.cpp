/*
 * Lets the user give the template currently shown in a TemplateLibrary a new name and type. The
 * old number, name and type are read once from library.current().listed when the dialog is built
 * and shown read-only. save passes the two new values to TemplateLibrary::rename, which decides
 * whether the dialog closes.
 */
#include "templates/RenameTemplateDialog.h"

#include "templates/TemplateLibrary.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

RenameTemplateDialog::RenameTemplateDialog(TemplateLibrary& library, const QStringList& types,
                                           QWidget* parent)
    : QDialog(parent), m_library(library)
{
    setWindowTitle(QStringLiteral("修改模板名称"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(bar->addAction(QStringLiteral("    保存    ")), &QAction::triggered, this,
            &RenameTemplateDialog::save);
    connect(bar->addAction(QStringLiteral("退出")), &QAction::triggered, this, &QDialog::reject);

    const Templates::Listed& shown = library.current().listed;
    const auto readOnly = [this](const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setReadOnly(true);
        return e;
    };
    m_name = new QLineEdit(this);
    // Any text is taken; the types are offered to pick from.
    m_type = new QComboBox(this);
    // Editable, with no current item and an empty edit text, so the box starts blank rather than
    // on the first type.
    m_type->setEditable(true);
    m_type->addItems(types);
    m_type->setCurrentIndex(-1);
    m_type->clearEditText();
    auto* form = new QFormLayout;
    // The values are copied into the line edits now; later changes in the library do not update
    // them.
    form->addRow(QStringLiteral("模板编号"), readOnly(shown.no));
    form->addRow(QStringLiteral("原模板名称"), readOnly(shown.name));
    form->addRow(QStringLiteral("原模板类型"), readOnly(shown.type));
    form->addRow(QStringLiteral("现模板名称"), m_name);
    form->addRow(QStringLiteral("现模板类型"), m_type);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(form);
    setFixedSize(400, 240);
}

void RenameTemplateDialog::save()
{
    // close starts as true, so the dialog closes unless rename sets it to false.
    bool close = true;
    m_library.rename(m_name->text(), m_type->currentText(), &close);
    if (close)
        accept();
}
