#pragma once

#include <QDialog>

class QLineEdit;
class QTextBrowser;

// "注册医院名称": the hospital name of this workstation, which the record templates print.
class HospitalNameDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HospitalNameDialog(QWidget* parent = nullptr);

    void confirm(); // "  确定  "
    QLineEdit* nameField() const { return m_name; }

private:
    QLineEdit* m_name;
};

// "使用须知": how the workstation is used, read-only.
class UsageNotesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UsageNotesDialog(QWidget* parent = nullptr);
    QTextBrowser* text() const { return m_text; }

private:
    QTextBrowser* m_text;
};

// "关于": a borderless box with the program's picture and version; any click closes it.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);

    static QString versionText();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
