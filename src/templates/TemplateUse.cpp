/*
 * Puts a template into the open record in one of two ways. addFromPanel checks panelRefusal, reads
 * the template by number and rejects a missing or empty one. It loads the text into the buffer,
 * adds it as the sheet "模板", then fills in patient data. useInRecord checks useRefusal and asks
 * before overwriting unsaved edits. It replaces the record with the shown sheet, then fills in
 * patient data. Each step that fails returns false with the record unchanged.
 */
#include "templates/TemplateUse.h"

#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/Templates.h"
#include "editor/DocumentEditor.h"
#include "templates/TemplateRules.h"
#include "templates/TemplateSheets.h"

namespace TemplateUse {

namespace {
const QString NoContent = QStringLiteral("无内容");
}

bool isReadOnly(const DocumentEditor& record)
{
    // Only the ReadOnly mode counts; other modes allow the template.
    return record.GetDocumentMode() == int(DocumentMode::ReadOnly);
}

bool addFromPanel(const QSqlDatabase& db, const WorkContext& ctx, DocumentEditor& record,
                  DocumentEditor& buffer, const QString& owner, const QString& templateNo)
{
    const QString refusal =
        TemplateRules::panelRefusal(TemplateRules::recordFacts(ctx, isReadOnly(record)), owner);
    if (!refusal.isEmpty()) {
        Messages::warn(refusal);
        return false;
    }
    const auto found =
        Messages::catchDbError([&] { return Templates::read(db, templateNo.trimmed()); });
    // An empty result ends here with no message of its own.
    if (!found)
        return false;
    if (!found->found) {
        Messages::info(QStringLiteral("没有找到此模板，可能已被删除，请刷新模板列表。"));
        return false;
    }
    const QString note = found->note.trimmed();
    // A note reading "无内容" counts as empty, just like blank text.
    if (note.isEmpty() || note == NoContent) {
        Messages::info(QStringLiteral("模板“%1”没有内容，未调用。").arg(found->listed.name));
        return false;
    }
    // The text goes into the buffer first, so unreadable content never touches the record.
    if (buffer.LoadFromText(found->note + QLatin1Char(' ')) != 0) {
        Messages::warn(
            QStringLiteral("模板“%1”的内容无法读取，可能已经损坏，未调用。病历没有改动。")
                .arg(found->listed.name));
        return false;
    }
    if (TemplateSheets::addTemplateSheet(record, buffer) != 0) {
        Messages::warn(QStringLiteral("调用模板失败，病历没有改动。"));
        return false;
    }
    // Filling runs on the record's active sheet, which addTemplateSheet left as "模板".
    TemplateSheets::fillPatientData(record, ctx);
    record.setFocus();
    return true;
}

bool useInRecord(const WorkContext& ctx, DocumentEditor& record, DocumentEditor& shown,
                 bool templateShown)
{
    const QString refusal = TemplateRules::useRefusal(
        TemplateRules::recordFacts(ctx, isReadOnly(record)), templateShown);
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return false;
    }
    // The question is asked only for unsaved edits; "no" leaves the record as it is.
    if (record.IsModified() && !Messages::ask(TemplateRules::UnsavedQuestion))
        return false;
    if (TemplateSheets::replaceRecord(record, shown) != 0) {
        Messages::warn(QStringLiteral("使用模板失败，病历没有改动。"));
        return false;
    }
    // The success message comes before filling, which reports nothing.
    Messages::info(QStringLiteral("模板使用成功！！"));
    TemplateSheets::fillPatientData(record, ctx);
    return true;
}

} // namespace TemplateUse
