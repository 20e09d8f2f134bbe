#pragma once

#include "data/RecordTypes.h"
#include "data/Templates.h"

#include <QObject>
#include <QSqlDatabase>
#include <optional>

class DocumentEditor;
class WorkContext;

// What the template window does, apart from its widgets: the lists, the template or initial page
// shown in its editor, saving, deleting and renaming them, and using the template in the record.
// Messages go through Messages; the window shows the editor while editorShown() is true.
class TemplateLibrary : public QObject
{
    Q_OBJECT
public:
    enum class Tab
    {
        Own,         // "模板列表"
        Reference,   // "参考模板"
        InitialPages // "初始页面"
    };

    // The template shown: its number, type, name and stored values; empty while none is.
    struct Current
    {
        Templates::Listed listed;
        bool isEmpty() const { return listed.no.isEmpty(); }
    };
    // The record type whose initial page is shown.
    struct CurrentType
    {
        std::optional<int> medId;
        QString medType; // as stored
    };

    TemplateLibrary(QSqlDatabase db, WorkContext& ctx, DocumentEditor& editor,
                    QObject* parent = nullptr);

    Tab tab() const { return m_tab; }
    // A change of tab forgets the template or type shown and hides the editor.
    void setTab(Tab tab);

    std::optional<QList<Templates::Listed>> ownList(Templates::Scope scope) const;
    std::optional<QList<Templates::Listed>> referenceList() const;
    std::optional<QList<RecordTypes::Listed>> typeList() const;

    // Shows a template of the own or the reference list, its stored values masked. A template
    // that cannot be read leaves the editor and the template shown as they were, and says so.
    bool showTemplate(const Templates::Listed& row);
    // Shows a type's initial page; the type's remark goes to `comment`. A page that cannot be
    // read leaves the editor and the type shown as they were, and says so.
    bool showInitialPage(const RecordTypes::Listed& row, QString* comment);

    // "  保存  " / "网络保存" on the active tab.
    bool save();
    // "  删除  " on the active tab; true when something was deleted (the list is to be reloaded).
    bool remove();
    // The rename dialog's "    保存    ": true when renamed. `closeDialog` is false only when the
    // input was incomplete.
    bool rename(const QString& name, const QString& type, bool* closeDialog);
    // "  使用  ": the shown template replaces the content of the record in `record`.
    bool use(DocumentEditor& record);

    const Current& current() const { return m_current; }
    const CurrentType& currentType() const { return m_type; }
    bool editorShown() const { return m_shown; }
    // Whether the editor holds edits not saved yet.
    bool hasUnsavedEdits() const;
    // Forgets what is shown and hides the editor.
    void clear();

    inline static const QString NothingToSave = QStringLiteral("没有需要保存的文件！");
    inline static const QString Saved = QStringLiteral("档案保存成功！");
    inline static const QString NotSaved = QStringLiteral("档案保存失败！");

signals:
    void editorShownChanged(bool shown);

private:
    void setShown(bool shown);
    bool saveTemplate();
    bool saveInitialPage();
    bool removeTemplate();
    bool removeType();

    QSqlDatabase m_db;
    WorkContext& m_ctx;
    DocumentEditor& m_editor;
    Tab m_tab = Tab::Own;
    Current m_current;
    CurrentType m_type;
    bool m_shown = false;
};
