#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class DocumentEditor;
class WorkContext;

// New templates: an empty one of a record type ("新增模板"), which starts as the type's initial
// page, and the open record saved as a template ("存为模板"), with the patient's data taken out.
namespace TemplateCreation {

// The owners a new template may have, in this order: the operator, his department, "全院".
QStringList ownerChoices(const WorkContext& ctx);

// "新增模板": adds the template and says so; the owner must be chosen. A type without a row in
// the record-type table gives a template without content, and the message says so. Returns the
// new number, or nothing when no template was added.
std::optional<QString> createEmpty(const QSqlDatabase& db, const WorkContext& ctx,
                                   const QString& name, const QString& type, const QString& owner);

// The record's active sheet as a template's document: revisions accepted, the patient's data
// (see TemplateMasking::patientData) replaced by placeholders. Empty when the record cannot be
// copied.
QString maskedRecord(const WorkContext& ctx, DocumentEditor& record, const QString& hospitalName);

// "存为模板": the open record becomes a new template of its type. Returns the new number, or
// nothing when no template was added (every such outcome said why).
std::optional<QString> saveRecordAs(const QSqlDatabase& db, const WorkContext& ctx,
                                    DocumentEditor& record, const QString& name,
                                    const QString& owner);

// Why the open record cannot be saved as a template now; empty when it can.
QString saveAsRefusal(const WorkContext& ctx, const DocumentEditor& record);

inline const QString OwnerMissing = QStringLiteral("拥有者不能为空！");

} // namespace TemplateCreation
