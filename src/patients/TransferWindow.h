/*
 * Declares the patient-transfer dialog. It keeps a database handle, its own copy of the
 * patient-number rules, a reference to the main window's commands and a PatientTransfer object.
 * Its line edits, the two target lists and the three actions are reachable through accessors, and
 * a patient found by a look-up can be kept in an optional member.
 */
#pragma once

#include "data/SystemParams.h"
#include "patients/PatientTransfer.h"

#include <QDialog>
#include <QSqlDatabase>
#include <optional>

class MainWindowCommands;
class QAction;
class QComboBox;
class QLineEdit;
class WorkContext;

// "病人转科": looks a patient up by number and moves him to another department and doctor. The
// rules live in PatientTransfer.
class TransferWindow : public QDialog
{
    Q_OBJECT
public:
    TransferWindow(QSqlDatabase db, WorkContext& ctx, const PatIdRules& rules,
                   MainWindowCommands& commands, QWidget* parent = nullptr);

    // These accessors return the widget and action pointers the dialog stores, so other code can
    // fill or read the fields and trigger the actions directly.
    QLineEdit* numberField() const { return m_number; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* sexField() const { return m_sex; }
    QLineEdit* ageField() const { return m_age; }
    QLineEdit* officeField() const { return m_office; }
    QLineEdit* doctorField() const { return m_doctor; }
    QComboBox* departmentList() const { return m_toOffice; }
    QComboBox* doctorList() const { return m_toDoctor; }
    QAction* confirmAction() const { return m_confirm; }
    QAction* cancelAction() const { return m_cancel; }
    QAction* exitAction() const { return m_exit; }

    void lookUp();
    void transfer();
    void clearFields();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillDoctors();

    QSqlDatabase m_db;
    // Held by value, so later changes to the caller's rules object do not reach the dialog.
    PatIdRules m_rules;
    // Held by reference, so the MainWindowCommands object must outlive the dialog.
    MainWindowCommands& m_commands;
    PatientTransfer m_transfer;
    // Being an optional, this can hold no patient at all, which is distinct from a patient whose
    // fields are blank.
    std::optional<PatientTransfer::Patient> m_looked;
    QLineEdit* m_number;
    QLineEdit* m_name;
    QLineEdit* m_sex;
    QLineEdit* m_age;
    QLineEdit* m_office;
    QLineEdit* m_doctor;
    QComboBox* m_toOffice;
    QComboBox* m_toDoctor;
    QAction* m_confirm;
    QAction* m_cancel;
    QAction* m_exit;
};
