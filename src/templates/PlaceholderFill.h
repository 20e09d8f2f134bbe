#pragma once

#include <QList>
#include <QPair>
#include <QString>

class DocumentEditor;
class WorkContext;

// Puts the current patient's data in place of the placeholders ("{姓名}", "{入院日期}", ...) of the
// document in the main editor. Placeholders the writer completes by hand ("{医院名称}", "×××",
// "{邮编}", ...) are left alone.
namespace PlaceholderFill {

// Every placeholder with its value, in the order they are replaced.
QList<QPair<QString, QString>> values(const WorkContext& ctx, const QString& hospitalName);

} // namespace PlaceholderFill

// Replaces every placeholder in the editor's active sheet, its header and footer included; an
// empty value removes the placeholder.
// The hospital name comes from the local configuration file.
// Returns whether placeholders are left: brought in by a value after their own turn had passed,
// or formed by a value with the text around it. Only then does a further fill find anything.
bool FillPlaceholders(DocumentEditor& editor, const WorkContext& ctx);
