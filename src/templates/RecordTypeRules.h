#pragma once

#include <QString>

class WorkContext;

// Who may add record types to a patient and who may delete a patient's record of a type, with
// the messages and questions the commands show. Pure functions over the facts of the moment.
namespace RecordTypeRules {

// The operator's and the attending doctor's ranks, compared as numbers ("10" is above "9").
struct LevelOrder
{
    int order = 0;   // below 0: the operator is junior; 0 the same rank; above 0 senior
    QString problem; // a rank is missing or not a whole number: nothing may be decided
};
LevelOrder compareLevels(const QString& ownLevel, const QString& doctorLevel,
                         const QString& action);

struct AddFacts
{
    QString patId;
    QString operatorName;
    QString mainDoctor;
    QString ownLevel;
    QString doctorLevel;
};
AddFacts addFacts(const WorkContext& ctx);

struct AddPlan
{
    enum class Step
    {
        OpenDialog,
        Refuse,
        Nothing // a colleague of the same rank: neither the dialog nor a word
    };
    Step step = Step::Nothing;
    QString message; // Refuse
};
AddPlan add(const AddFacts& facts);

struct DeleteFacts
{
    QString medType; // the selection's type; "没有选择类型" without a record node
    QString documentKind;
    QString patId;
    QString selectedNode;
    QString operatorName;
    QString mainDoctor;
    QString ownLevel;
    QString doctorLevel;
    QString lastPrnName;
    QString traceMode;
    QString deleteParameter; // the system parameter "删除病历类型", as stored
};
DeleteFacts deleteFacts(const WorkContext& ctx, const QString& deleteParameter);

struct DeletePlan
{
    QString refusal; // non-empty: shown, nothing deleted
    bool reselectAfterRefusal = false;
    QString question; // asked before deleting
    bool reselectAfterCancel = false;
};
DeletePlan remove(const DeleteFacts& facts);

inline const QString NoPatient = QStringLiteral("请选择病人后再增加类型!");
inline const QString NoRightOnPatient = QStringLiteral("您无权操作此病人!");
inline const QString NoTypeToDelete = QStringLiteral("没有选择类型,不能进行删除");
inline const QString NurseDocument = QStringLiteral("护士文书，您无权删除！");
inline const QString NoRightToDelete = QStringLiteral("您无权删除此病历!");
inline const QString PrintedRecord =
    QStringLiteral("此病历文书已经修改过或者已经打印,\r不充许进行删除！");
inline const QString Deleted = QStringLiteral("删除成功！！！");

} // namespace RecordTypeRules
