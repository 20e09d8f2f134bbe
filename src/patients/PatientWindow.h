#pragma once

#include "data/SystemParams.h"
#include "patients/PatientEditing.h"
#include "patients/PatientForm.h"
#include "patients/PatientRegistration.h"

#include <QDialog>
#include <QSqlDatabase>
#include <optional>

class InputMethodChooser;
class InputMethodSource;
class MainWindowCommands;
class QAction;
class QComboBox;
class QLabel;
class WorkContext;

// The registration window ("病人档案登记"), the change window ("病人信息修改") and the deletion
// window ("删除登记"): one layout of an admission's fields in three modes. The rules live in
// PatientRegistration, PatientChange and RegistrationDeletion; the window collects the fields,
// calls them and shows what they say.
class PatientWindow : public QDialog
{
    Q_OBJECT
public:
    using Mode = PatientForm::Mode;

    PatientWindow(Mode mode, QSqlDatabase db, WorkContext& ctx, const PatIdRules& rules,
                  MainWindowCommands& commands, InputMethodSource& inputMethods,
                  QWidget* parent = nullptr);
    ~PatientWindow() override;

    PatientForm* form() const { return m_form; }
    // "  保存  " (registration and change) or "  删除  ".
    QAction* mainAction() const { return m_main; }
    QAction* exitAction() const { return m_exit; }
    QComboBox* inputMethodBox() const { return m_inputMethodBox; }
    QLabel* hint() const { return m_hint; }
    bool automaticNumbers() const { return m_automatic; }
    const std::optional<LoadedAdmission>& loaded() const { return m_loaded; }

    // Registration: checks and stores the patient; on success the tree is rebuilt with the new
    // patient selected and the window closes.
    void save();
    // Deletion: marks every admission of the loaded number deleted.
    void remove();
    // The number confirmed with Enter or by leaving its field.
    void confirmNumber();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void fillLists();
    void resetOperatorFields();
    void loadAdmission(const AdmissionLookup& lookup);
    bool identityCardEntered();
    bool birthDateEntered();
    void saveChange();

    Mode m_mode;
    QSqlDatabase m_db;
    WorkContext& m_ctx;
    PatIdRules m_rules;
    MainWindowCommands& m_commands;
    PatientForm* m_form;
    QAction* m_main;
    QAction* m_exit;
    QLabel* m_hint = nullptr;
    QComboBox* m_inputMethodBox;
    InputMethodChooser* m_chooser;
    PatientRegistration m_registration;
    PatientChange m_change;
    RegistrationDeletion m_deletion;
    bool m_automatic = false;
    bool m_shown = false;
    // The number last confirmed, so that leaving the field after Enter does not ask twice;
    // nullopt until the first confirmation.
    std::optional<QString> m_confirmed;
    std::optional<LoadedAdmission> m_loaded;
};
