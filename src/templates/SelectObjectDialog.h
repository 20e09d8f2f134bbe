#pragma once

#include <QDialog>

class DocumentEditor;
class QLineEdit;

// "选中对象": selects a named object in an editor; stays open for the next name.
class SelectObjectDialog : public QDialog
{
    Q_OBJECT
public:
    SelectObjectDialog(DocumentEditor& editor, QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return m_name; }
    // "选中".
    void select();

private:
    DocumentEditor& m_editor;
    QLineEdit* m_name;
};
