/*
 * Creates template rows through Templates::create along two paths: createEmpty from a name, type
 * and owner, and saveRecordAs from the open record. For the second path, maskedRecord copies the
 * record's active sheet into a scratch editor, keeps only that sheet, accepts its revisions and
 * masks the patient's data before it is saved as text. Each path checks its inputs in a fixed
 * order, reports the first refusal through Messages and returns nothing, while catchDbError
 * reports database errors. On success both paths tell the user and return the new number.
 */
#include "templates/TemplateCreation.h"

#include "core/LocalConfig.h"
#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/Templates.h"
#include "editor/DocumentEditor.h"
#include "templates/TemplateMasking.h"

#include <QDateTime>

namespace TemplateCreation {

QStringList ownerChoices(const WorkContext& ctx)
{
    return {ctx.Operator, ctx.OperatorOffice, Templates::WholeHospital};
}

std::optional<QString> createEmpty(const QSqlDatabase& db, const WorkContext& ctx,
                                   const QString& name, const QString& type, const QString& owner)
{
    // Only the owner is checked here; the name and type are passed on as given.
    if (owner.trimmed().isEmpty()) {
        Messages::info(OwnerMissing);
        return std::nullopt;
    }
    Templates::NewTemplate t;
    t.name = name;
    t.type = type;
    t.operatorName = ctx.Operator;
    t.holdOperator = owner;
    t.created = QDateTime::currentDateTime();
    const auto created = Messages::catchDbError([&] { return Templates::create(db, t); });
    if (!created)
        return std::nullopt;
    if (!created->typeFound)
        Messages::info(QStringLiteral("保存成功！\r\r病历类型“%1”不在病历类型表中，没有初始页面，"
                                      "新模板的内容为“无内容”。")
                           .arg(type.trimmed()));
    else
        Messages::info(QStringLiteral("保存成功！"));
    return created->no;
}

QString maskedRecord(const WorkContext& ctx, DocumentEditor& record, const QString& hospitalName)
{
    // Worked out in an editor of its own: the record on screen stays exactly as it is.
    if (record.CopySheet() != 0)
        return {};
    DocumentEditor scratch;
    if (scratch.PasteSheet() != 0)
        return {};
    const QString pasted = scratch.GetActiveSheetName();
    // Deletes every other sheet of the scratch editor, so only the pasted one remains, renamed to
    // sheet1.
    for (const QString& name : scratch.GetSheetNames())
        if (name != pasted)
            scratch.DeleteSheet(name);
    scratch.RenameSheet(pasted, QStringLiteral("sheet1"));
    // A template is a clean page: other doctors' corrections are taken as they read.
    scratch.SetRevisionMode(false);
    scratch.AcceptAllRevisions();
    TemplateMasking::apply(scratch, TemplateMasking::patientData(ctx, hospitalName));
    return scratch.SaveToText();
}

QString saveAsRefusal(const WorkContext& ctx, const DocumentEditor& record)
{
    // Both a selected record type and an open request are required; missing either one is refused.
    if (ctx.MedType == WorkContext::NoTypeSelected || ctx.OpenRequest().trimmed().isEmpty())
        return QStringLiteral("请先打开一份病历，再存为模板。");
    if (record.GetPlainText().trimmed().isEmpty())
        return QStringLiteral("病历没有内容，不能存为模板。");
    return {};
}

std::optional<QString> saveRecordAs(const QSqlDatabase& db, const WorkContext& ctx,
                                    DocumentEditor& record, const QString& name,
                                    const QString& owner)
{
    const QString refusal = saveAsRefusal(ctx, record);
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return std::nullopt;
    }
    if (owner.trimmed().isEmpty()) {
        Messages::info(OwnerMissing);
        return std::nullopt;
    }
    if (name.trimmed().isEmpty()) {
        Messages::info(QStringLiteral("模板名称不能为空！"));
        return std::nullopt;
    }
    // An empty string is the only failure maskedRecord gives, so it is tested right after the
    // call.
    const QString text = maskedRecord(ctx, record, LocalConfig::hospitalName());
    if (text.isEmpty()) {
        Messages::warn(QStringLiteral("病历内容整理失败，未存为模板。"));
        return std::nullopt;
    }
    Templates::NewTemplate t;
    t.name = name;
    // The template's type is the node selected in the context. The name is stored as typed; only
    // the message trims it.
    t.type = ctx.SelectedNode;
    t.operatorName = ctx.Operator;
    t.holdOperator = owner;
    t.created = QDateTime::currentDateTime();
    t.note = text;
    const auto created = Messages::catchDbError([&] { return Templates::create(db, t); });
    if (!created)
        return std::nullopt;
    Messages::info(QStringLiteral("已存为模板“%1”（%2）。\r\r病人的姓名、住院号、科室、主管医生、"
                                  "性别、年龄、医院名称及身份证号、地址、电话、联系人等个人信息"
                                  "已换成占位符，调用模板时填入当时病人的信息。")
                       .arg(name.trimmed(), t.type.trimmed()));
    return created->no;
}

} // namespace TemplateCreation
