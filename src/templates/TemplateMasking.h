#pragma once

#include <QList>
#include <QPair>
#include <QString>

class DocumentEditor;
class WorkContext;

namespace Templates {
struct Listed;
}

// A patient's data in a template's text put back as placeholders ("陈建华" → "{姓名}"), so that a
// template shows, and later fills in, whoever it is used for.
namespace TemplateMasking {

// Which occurrences of a value are the patient's data.
enum class Boundary
{
    Anywhere,      // every occurrence
    NotInsideCode, // not part of a longer run of letters and digits ("1001" in "10012" is not)
    Standalone,    // a word of its own: no letter or digit on either side ("男" but not "男性")
};

struct Mask
{
    QString value;
    QString placeholder;
    Boundary boundary = Boundary::Anywhere;
};

// The values a template stored with its text, every occurrence: name, number, department,
// attending doctor, hospital (not when it is "系统"), sex and age, in that order.
QList<Mask> storedValues(const Templates::Listed& stored);

// The current patient's data for a record saved as a template: name, number, department,
// attending doctor, hospital, sex, age and the personal details that identify him (identity
// number, birth date, addresses, telephones, contact, work unit). Longer values come first, so
// that one value inside another is never cut apart.
QList<Mask> patientData(const WorkContext& ctx, const QString& hospitalName);

// The calls of ReplaceAll (find, replacement) that replace exactly the occurrences of the mask's
// value in `text` its boundary admits. An occurrence at the start or end of a paragraph admits
// no context, so it is replaced only when every occurrence with its other neighbour qualifies.
QList<QPair<QString, QString>> replacements(const QString& text, const Mask& mask);

// Masks the editor's active sheet, its header and footer included, without revision marks.
void apply(DocumentEditor& editor, const QList<Mask>& masks);

} // namespace TemplateMasking
