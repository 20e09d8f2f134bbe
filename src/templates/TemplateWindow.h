#pragma once

#include "data/RecordTypes.h"
#include "data/Templates.h"

#include <QDialog>
#include <QHash>
#include <QSqlDatabase>

class DataGrid;
class DocumentEditor;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class RowsModel;
class TemplateLibrary;
class WorkContext;

// "模板管理  电子病历书写系统": the templates a user may see (own list by owner, reference
// list) and the record types' initial pages, one of them in the window's own editor, with the
// commands to keep them and to use a template in the record open in the main window.
class TemplateWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Tab
    {
        Own,
        Reference,
        InitialPages
    };
    enum class Tool
    {
        New,
        Open,
        Save,
        Delete,
        Rename,
        Refresh,
        Use,
        Quit,
        InitialPages
    };

    TemplateWindow(QSqlDatabase db, WorkContext& ctx, DocumentEditor& record,
                   QWidget* parent = nullptr);
    ~TemplateWindow() override;

    QTabWidget* tabs() const { return m_tabs; }
    DataGrid* grid(Tab tab) const;
    QLineEdit* searchBox(Tab tab) const;
    QRadioButton* scopeButton(Templates::Scope scope) const;
    QRadioButton* referenceByType() const { return m_byType; }
    DocumentEditor* editor() const { return m_editor; }
    TemplateLibrary* library() const { return m_library; }
    QTextEdit* infoBox() const { return m_info; }
    QAction* tool(Tool tool) const;
    QMenu* menu(const QString& title) const;
    QMenu* contextMenu() const { return m_context; }
    QWidget* contentBar() const { return m_contentBar; }
    QWidget* hospitalBar() const { return m_hospitalBar; }
    QLineEdit* originalText() const { return m_original; }
    QComboBox* replacementBox() const { return m_replacement; }
    QLabel* replaceResult() const { return m_replaceResult; }

    // A click on a row of a list, as the grid shows it.
    void clickRow(Tab tab, int row);
    // The buttons; each acts on the active tab.
    void save();
    void remove();
    void rename();
    void refresh();
    void newTemplate();
    void use();
    void editTypeTable();
    // "替换为新内容" and "更改为新医院名称".
    void replaceContent();
    void replaceHospitalName();
    void toggleContentBar();
    void toggleHospitalBar();

    // The search text the window puts back when it is opened again.
    static QString rememberedSearch();
    static void setRememberedSearch(const QString& text);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildOwnTab();
    QWidget* buildReferenceTab();
    QWidget* buildTypesTab();
    QWidget* buildReplaceBars();
    QMenuBar* buildMenus();
    void buildContextMenu();
    void tabChanged(int index);
    Tab activeTab() const;
    Templates::Scope scope() const;
    void loadOwn();
    void loadReferences();
    void loadTypes();
    void applyReferenceFilter();
    bool mayDropEdits();

    QSqlDatabase m_db;
    WorkContext& m_ctx;
    DocumentEditor& m_record;
    DocumentEditor* m_editor = nullptr;
    TemplateLibrary* m_library = nullptr;
    QTabWidget* m_tabs = nullptr;
    int m_shownTab = 0;
    RowsModel* m_ownModel = nullptr;
    RowsModel* m_referenceModel = nullptr;
    RowsModel* m_typeModel = nullptr;
    DataGrid* m_ownGrid = nullptr;
    DataGrid* m_referenceGrid = nullptr;
    DataGrid* m_typeGrid = nullptr;
    QList<Templates::Listed> m_own;
    QList<Templates::Listed> m_references;
    QList<RecordTypes::Listed> m_types;
    QLineEdit* m_ownSearch = nullptr;
    QLineEdit* m_referenceSearch = nullptr;
    QLabel* m_ownFindLabel = nullptr;
    QLabel* m_referenceFindLabel = nullptr;
    QRadioButton* m_scopeOwn = nullptr;
    QRadioButton* m_scopeDepartment = nullptr;
    QRadioButton* m_scopeHospital = nullptr;
    QRadioButton* m_byName = nullptr;
    QRadioButton* m_byType = nullptr;
    QTextEdit* m_info = nullptr;
    QHash<Tool, QAction*> m_tools;
    QHash<QString, QMenu*> m_menus;
    QMenu* m_context = nullptr;
    QWidget* m_contentBar = nullptr;
    QWidget* m_hospitalBar = nullptr;
    QLineEdit* m_original = nullptr;
    QComboBox* m_replacement = nullptr;
    QLabel* m_replaceResult = nullptr;
    QLineEdit* m_oldHospital = nullptr;
    QLineEdit* m_newHospital = nullptr;
    QLabel* m_hospitalResult = nullptr;
    bool m_firstShow = true;
};
