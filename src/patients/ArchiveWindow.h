/*
 * Declares the dialog that runs one Archiving direction. It pairs a number field with read-only
 * details of the admission that was found. lookUp and confirm are the public entry points, and
 * they hand the typed text to the Archiving member. The accessors expose each widget and action so
 * callers can reach them directly. eventFilter receives the events of whichever objects the dialog
 * installs it on.
 */
#pragma once

#include "data/SystemParams.h"
#include "patients/Archiving.h"

#include <QDialog>
#include <QSqlDatabase>
#include <optional>

class MainWindowCommands;
class QAction;
class QComboBox;
class QLineEdit;
class WorkContext;

// "病历归档" and "撤销归档": a number, the admission found, and the attending doctor's
// confirmation. The rules live in Archiving.
class ArchiveWindow : public QDialog
{
    Q_OBJECT
public:
    using Direction = Archiving::Direction;

    ArchiveWindow(Direction direction, QSqlDatabase db, WorkContext& ctx, const PatIdRules& rules,
                  MainWindowCommands& commands, QWidget* parent = nullptr);

    QLineEdit* numberField() const { return m_number; }
    QWidget* details() const { return m_details; }
    QLineEdit* nameField() const { return m_name; }
    // Archiving shows the admission time in a field, un-archiving offers the archived ones.
    QLineEdit* inDateField() const { return m_inDate; }
    QComboBox* inDateList() const { return m_inDates; }
    QLineEdit* officeField() const { return m_office; }
    QLineEdit* doctorField() const { return m_doctor; }
    QAction* confirmAction() const { return m_confirm; }
    QAction* cancelAction() const { return m_cancel; }
    QAction* exitAction() const { return m_exit; }

    void lookUp();
    void confirm();
    void clearFields();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLookup(const Archiving::Lookup& lookup);
    QString chosenInDate() const;

    Direction m_direction;
    // The dialog keeps a reference here, so the commands object must outlive it.
    MainWindowCommands& m_commands;
    Archiving m_archiving;
    QLineEdit* m_number;
    QWidget* m_details;
    QLineEdit* m_name;
    // Both admission-time widgets start as null; anything that reads them has to allow for the one
    // its direction leaves unset.
    QLineEdit* m_inDate = nullptr;
    QComboBox* m_inDates = nullptr;
    QLineEdit* m_office;
    QLineEdit* m_doctor;
    QAction* m_confirm;
    QAction* m_cancel;
    QAction* m_exit;
    std::optional<QString> m_confirmed;
};
