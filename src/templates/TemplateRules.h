#pragma once

#include <QString>

class WorkContext;

// Who may change, delete, rename and use templates, and when a template may go into the open
// record. Each function returns the refusal to show, or empty text when the action may go on.
namespace TemplateRules {

// The list a template was chosen from.
enum class ListKind
{
    Own,      // "模板列表": the creator changes his own templates
    Reference // "参考模板": only the administrator changes them
};

// The administrator: the user "Manager" of the information department.
bool isAdministrator(const QString& operatorName, const QString& office);

// Saving the shown template; creator is the template's stored Operator.
QString saveRefusal(ListKind list, const QString& creator, const QString& operatorName,
                    const QString& office);
QString deleteRefusal(const QString& creator, const QString& operatorName);
QString renameRefusal(const QString& creator, const QString& operatorName);

// What decides whether a template may go into the record open in the main editor.
struct RecordFacts
{
    QString operatorName;
    QString mainDoctor;
    QString selectedNode;
    QString medType;
    bool recordOpen = false;     // a record was opened and not closed since
    bool recordReadOnly = false; // the open record takes no edits (locked, private, unreadable)
};
RecordFacts recordFacts(const WorkContext& ctx, bool recordReadOnly);

// "  使用  " of the template window: the template replaces the record's content.
QString useRefusal(const RecordFacts& facts, bool templateShown);
// A click in the template panel: the template joins the record as the sheet "模板".
QString panelRefusal(const RecordFacts& facts, const QString& owner);

inline const QString NoRightToChange = QStringLiteral("您无权更改此模板！");
inline const QString NoRightToChangeReference =
    QStringLiteral("您无权修改此模板！\r信息科操作员有此权限");
inline const QString NoRightToDelete = QStringLiteral("你无权删除此记录！！！");
inline const QString NoRightToRename = QStringLiteral("您无权更改此模板名称！");
inline const QString OnlyMainDoctorUses =
    QStringLiteral("只有主管此病人的医生才可以直接调用模板,\r您不充许直接应用模板！\r"
                   "您可以复制模板中的内容粘贴到病历中！");
inline const QString WrongSelection =
    QStringLiteral("不正确的操作方法\r请选择病人病历类型后再进行模板操作！");
inline const QString NoTemplateShown = QStringLiteral("请先在列表中选择要使用的模板！");
inline const QString ReadOnlyRecord =
    QStringLiteral("当前病历不能修改（已锁定、私有或只读），不能调用模板。");
inline const QString ChooseRecordFirst = QStringLiteral("请单击患者病历文书类型，然后再调用模板");
inline const QString ChooseOwner = QStringLiteral("请选择模板拥有者");
inline const QString UnsavedQuestion =
    QStringLiteral("当前病历有尚未保存的修改，使用模板将替换病历的全部内容。\n仍然使用此模板吗？");

} // namespace TemplateRules
