#pragma once

#include "core/MainWindowCommands.h"
#include "core/WorkContext.h"
#include "data/SystemParams.h"

#include <QHash>
#include <QMainWindow>
#include <QSqlDatabase>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QSplitter;
class PatientNavigator;
class DocumentEditor;
class RecordSession;
class RecordCommands;
class ReferencePage;
class DepartmentPatientsPage;
class TemperaturePage;
class WorklistPage;
class QToolBar;

// The workstation's desk: menus, toolbar, the patient column on the left, the pages on the right
// and the status bar with the clock. It owns the WorkContext. It is never closed by its close box;
// the exit command ends the program.
class MainWindow : public QMainWindow, public MainWindowCommands
{
    Q_OBJECT
public:
    // The pages on the right, in their order.
    enum class Page
    {
        Editor,
        Worklist,
        Reference,
        Patients,
        Temperature,
        LabResults
    };
    // The panels of the status bar, left to right.
    enum class StatusPanel
    {
        Operator,
        Spare1,
        Product,
        Spare2,
        Clock
    };

    MainWindow(QSqlDatabase db, const QString& office, const QString& userName,
               const PatIdRules& rules, QWidget* parent = nullptr);

    WorkContext& context() { return m_ctx; }
    const PatIdRules& patIdRules() const { return m_rules; }

    void rebuildPatientTree() override;
    void selectNode(const QString& nodeText) override;
    QAction* menuAction(Command command) const override;
    QAction* toolAction(Command command) const override;
    void onCommand(Command command, std::function<void()> run) override;

    QString statusText(StatusPanel panel) const;
    Page currentPage() const;
    void setCurrentPage(Page page);
    QComboBox* filterBox() const { return m_filter; }
    QTabWidget* rightPages() const { return m_rightPages; }
    PatientNavigator* navigator() const { return m_navigator; }
    DocumentEditor* editor() const { return m_editor; }
    RecordSession* session() const { return m_session; }
    RecordCommands* commands() const { return m_commands; }
    ReferencePage* referencePage() const { return m_referencePage; }
    DepartmentPatientsPage* patientsPage() const { return m_patientsPage; }
    TemperaturePage* temperaturePage() const { return m_temperaturePage; }
    WorklistPage* worklistPage() const { return m_worklistPage; }

    // Puts the selected patient's data in place of the placeholders of the main editor's document.
    void fillPlaceholders();

    // "系统时间:" + date and time + " 星期" + one character for the weekday.
    static QString clockText(const QDateTime& now);

    // What the exit command does once the editor settings are gone; ends the event loop by
    // default. Only this process ends: other instances keep their unsaved work.
    void setExitHandler(std::function<void()> handler) { m_exit = std::move(handler); }
    void exitProgram();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void connectWorklist();
    void buildToolbar();
    QWidget* buildLeftColumn();
    QWidget* buildRightColumn();
    void buildStatusBar();
    void firstShow();
    void updateReturnedNotice();
    void placeFilterBox();
    QToolBar* buildRecordBar(QWidget* parent);
    void showEditor(bool show);
    void showLock(const QString& notice);

    QSqlDatabase m_db;
    WorkContext m_ctx;
    PatIdRules m_rules;
    QString m_loginOffice;
    QString m_loginUser;
    QLabel* panel(StatusPanel which) const { return m_panels.value(int(which)); }

    QHash<Command, QAction*> m_menuActions;
    QHash<Command, QAction*> m_toolActions;
    QList<QLabel*> m_panels;
    QTimer* m_clock = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_leftColumn = nullptr;
    QRadioButton* m_scopeAttending = nullptr;
    QRadioButton* m_scopeDepartment = nullptr;
    QTabWidget* m_treePager = nullptr;
    QComboBox* m_filter = nullptr;
    QTabWidget* m_lowerPager = nullptr;
    PatientNavigator* m_navigator = nullptr;
    DocumentEditor* m_editor = nullptr;
    RecordSession* m_session = nullptr;
    RecordCommands* m_commands = nullptr;
    QToolBar* m_formatBar = nullptr;
    ReferencePage* m_referencePage = nullptr;
    DepartmentPatientsPage* m_patientsPage = nullptr;
    TemperaturePage* m_temperaturePage = nullptr;
    WorklistPage* m_worklistPage = nullptr;
    QToolBar* m_recordBar = nullptr;
    QAction* m_submit = nullptr;
    QLabel* m_typeBox = nullptr;
    QLabel* m_lockBanner = nullptr;
    QTabWidget* m_rightPages = nullptr;
    bool m_shown = false;
    std::function<void()> m_exit;
};
