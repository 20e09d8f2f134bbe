#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class TemplateLibrary;

// "修改模板名称": a new name and type for the template shown in the template window.
class RenameTemplateDialog : public QDialog
{
    Q_OBJECT
public:
    RenameTemplateDialog(TemplateLibrary& library, const QStringList& types,
                         QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return m_name; }
    QComboBox* typeBox() const { return m_type; }

    // "    保存    ": the dialog closes unless a value is missing.
    void save();

private:
    TemplateLibrary& m_library;
    QLineEdit* m_name;
    QComboBox* m_type;
};
