#pragma once

#include <QDialog>
#include <QSqlDatabase>

class DocumentEditor;
class QComboBox;
class QLineEdit;
class WorkContext;

// "新增模板": a new template of a record type, which starts as the type's initial page. Opened
// for a record ("存为模板"), the record's type is fixed and the record becomes the template.
class NewTemplateDialog : public QDialog
{
    Q_OBJECT
public:
    // A new empty template.
    NewTemplateDialog(QSqlDatabase db, const WorkContext& ctx, QWidget* parent = nullptr);
    // The open record as a template.
    NewTemplateDialog(QSqlDatabase db, const WorkContext& ctx, DocumentEditor& record,
                      QWidget* parent = nullptr);

    QComboBox* typeBox() const { return m_type; }
    QLineEdit* nameBox() const { return m_name; }
    QComboBox* ownerBox() const { return m_owner; }
    // The number of the template added, once it was.
    QString createdNumber() const { return m_created; }

    // "    保存    ".
    void save();

private:
    void build();

    QSqlDatabase m_db;
    const WorkContext& m_ctx;
    DocumentEditor* m_record = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_owner = nullptr;
    QString m_created;
};
