#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

class DocumentEditor;
class MainWindowCommands;
class WorkContext;

// The main window's "增加类型" and "删除类型": the rights, the statements and what the main
// window shows afterwards (the tree rebuilt, the patient cards shown and positioned, the
// patient's node chosen again).
class RecordTypeCommands
{
public:
    RecordTypeCommands(QSqlDatabase db, WorkContext& ctx, MainWindowCommands& window,
                       DocumentEditor& record);

    // "增加类型": checks the rights, then runs `chooseTypes` (the dialog, which adds the records
    // it is given through addChosen); when it added any, refreshes the main window.
    void addTypes(const std::function<bool()>& chooseTypes);

    // The dialog's "保存": adds a record of each type to the patient in the context. True when
    // records were added and the dialog may close; every other outcome said why.
    static bool addChosen(const QSqlDatabase& db, const WorkContext& ctx, const QStringList& types);

    // "删除类型".
    void deleteType();

    inline static const QString NothingChosen =
        QStringLiteral("您尚未有效选择病历类型\r\r    请在病历类型前面的框中打√选择病历类型");

private:
    void showCards();

    QSqlDatabase m_db;
    WorkContext& m_ctx;
    MainWindowCommands& m_window;
    DocumentEditor& m_record;
};
