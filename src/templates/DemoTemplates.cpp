/*
 * Loads the bundled template list from a Qt resource and inserts one Templates::Row per usable
 * entry. The entry's owner sets who holds the template. The creation time is placed some days
 * before today. The note is a page written through DocumentEditor by page(), and the stored
 * patient fields are copied as given.
 */
#include "templates/DemoTemplates.h"

#include "core/DateTimeText.h"
#include "core/DbError.h"
#include "data/Templates.h"
#include "data/Users.h"
#include "editor/DocumentEditor.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString text(const QJsonObject& o, const char* key)
{
    // A missing key or a non-string value gives an empty string.
    return o.value(QLatin1String(key)).toString();
}

// The page as a doctor would lay it out: a centred title, bold headings and lead words, body
// text in 小四.
QString page(const QJsonArray& paragraphs)
{
    DocumentEditor e;
    // The lead is always bold and the body only when asked; bold is switched off after the break
    // so the next paragraph starts plain. Alignment 1 is used for the title and headings, 0 for
    // body lines.
    const auto line = [&](const QString& lead, const QString& body, bool bold, int align,
                          double size) {
        e.SetAlignment(align);
        e.SetFontSize(size);
        if (!lead.isEmpty()) {
            e.SetBold(true);
            e.InsertText(lead);
        }
        e.SetBold(bold);
        e.InsertText(body);
        e.InsertParagraphBreak();
        e.SetBold(false);
    };
    for (const QJsonValue& v : paragraphs) {
        const QJsonObject p = v.toObject();
        const QString kind = text(p, "kind");
        // Any other kind, including a missing one, is written as a plain body line.
        if (kind == QLatin1String("title"))
            line({}, text(p, "text"), true, 1, -6); // 小三
        else if (kind == QLatin1String("heading"))
            line({}, text(p, "text"), true, 1, -8); // 小四
        else if (kind == QLatin1String("section"))
            line(text(p, "key"), text(p, "text"), false, 0, -8);
        else
            line({}, text(p, "text"), false, 0, -8);
    }
    return e.SaveToText();
}

} // namespace

namespace DemoTemplates {

void insert(const QSqlDatabase& db, const QString& today)
{
    QFile file(QStringLiteral(":/demo-templates/templates.json"));
    // A missing resource is reported as a DbError, like the database failures the header lists.
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("演示模板数据缺失。"));
    // Malformed JSON or a missing "templates" key gives an empty array, so nothing is inserted and
    // no error is raised.
    const QJsonArray list = QJsonDocument::fromJson(file.readAll())
                                .object()
                                .value(QLatin1String("templates"))
                                .toArray();
    const QDateTime now = DateTimeText::parse(today);
    int n = 0;
    for (const QJsonValue& v : list) {
        const QJsonObject t = v.toObject();
        const QString owner = text(t, "owner");
        const QString department = text(t, "department");
        Templates::Row row;
        row.name = text(t, "name");
        row.type = text(t, "type");
        // For doctor and department templates the writer must be a user of that department. A
        // doctor's template is held under the writer's name, a department's under the department.
        // Every other owner, "reference" included, gives a whole-hospital template written by
        // Manager.
        if (owner == QLatin1String("doctor") || owner == QLatin1String("department")) {
            row.operatorName = text(t, "writer");
            if (Users::find(db, department, row.operatorName).isEmpty())
                continue;
            row.holdOperator = owner == QLatin1String("doctor") ? row.operatorName : department;
        } else {
            row.operatorName = QStringLiteral("Manager");
            row.holdOperator = Templates::WholeHospital;
            row.reference = owner == QLatin1String("reference");
        }
        // Written at a quiet hour some time ago; the seconds keep every number apart.
        const QDateTime created = QDateTime(
            now.date().addDays(-t.value(QLatin1String("daysAgo")).toInt()), QTime(16, 30, n++));
        // n advances only for entries that get this far, so the first inserted template is made at
        // 16:30:00 and the second at 16:30:01.
        row.no = Templates::numberFor(created);
        row.createDate = DateTimeText::format(created);
        row.note = page(t.value(QLatin1String("paragraphs")).toArray());
        // A missing "stored" object leaves all these fields empty.
        const QJsonObject stored = t.value(QLatin1String("stored")).toObject();
        row.xm = text(stored, "xm");
        row.zyh = text(stored, "zyh");
        row.zyks = text(stored, "zyks");
        row.zzys = text(stored, "zzys");
        row.hsName = text(stored, "hsName");
        row.xb = text(stored, "xb");
        row.nl = text(stored, "nl");
        Templates::insertRow(db, row);
    }
}

} // namespace DemoTemplates
