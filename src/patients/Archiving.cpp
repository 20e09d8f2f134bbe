/*
 * Looks up a number's admissions for one direction and then switches the status of the chosen
 * admission. confirm does not reuse an earlier lookup; it runs load again, passing the chosen time
 * as `keep`, so it always acts on current rows. The right to act is checked first, then the status
 * is written, and notices are appended in the order they arise.
 */
#include "patients/Archiving.h"

#include "core/DbError.h"
#include "data/PatientRows.h"
#include "data/Patients.h"

// The operator name is trimmed once here, and confirm compares the trimmed doctor against it.
Archiving::Archiving(QSqlDatabase db, const PatIdRules& rules, const QString& operatorName,
                     Direction direction)
    : m_db(std::move(db)), m_rules(rules), m_operator(operatorName.trimmed()),
      m_direction(direction)
{}

Archiving::Lookup Archiving::load(const QString& typed, const QString& keep) const
{
    Lookup l;
    l.number = m_rules.pad(typed.trimmed());
    const bool archive = m_direction == Direction::Archive;
    const QList<PatientRows::Admission> rows = PatientRows::admissions(
        m_db, l.number, archive ? std::nullopt : std::optional<QString>(AdmissionStatus::Archived));
    if (rows.isEmpty()) {
        l.notices << Notice::info(QStringLiteral("无此病人,请重新输入！"));
        // The number is emptied so that the window clears its field.
        l.number.clear();
        return l;
    }
    l.found = true;
    // Archiving acts on the latest admission; un-archiving offers every archived one, latest
    // first.
    const PatientData& shown = rows.last().data;
    l.name = shown[PatientField::PatName];
    l.office = shown[PatientField::MedOffice];
    l.doctor = shown[PatientField::MainDoctor];
    if (archive) {
        l.inDates << shown[PatientField::InDate];
    } else {
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            l.inDates << it->data[PatientField::InDate];
    }
    // For example, with archived times [B (latest), A] and `keep` = A, A stays chosen; if `keep`
    // is empty or gone, B is chosen.
    l.chosen = l.inDates.contains(keep) ? keep : l.inDates.first();
    return l;
}

Archiving::Done Archiving::confirm(const QString& typed, const QString& chosenInDate) const
{
    Done d;
    // A DbError thrown by this load is not caught below, so it leaves confirm.
    d.lookup = load(typed, chosenInDate);
    d.notices = d.lookup.notices;
    if (d.lookup.doctor.trimmed() != m_operator) {
        d.notices << Notice::info(QStringLiteral("你无权归档此病人的病历！"));
        return d;
    }
    const bool archive = m_direction == Direction::Archive;
    const QString failed =
        archive ? QStringLiteral("病历归档失败！") : QStringLiteral("病历撤销归档失败！");
    try {
        const int changed = PatientRows::setStatus(m_db, d.lookup.number, d.lookup.chosen.trimmed(),
                                                   archive ? AdmissionStatus::Archived
                                                           : AdmissionStatus::InHospital);
        // A status write that matched no row counts as a failure, not a success.
        if (changed == 0) {
            d.notices << Notice::info(failed);
            return d;
        }
    } catch (const DbError& e) {
        // The database text comes first, then the direction's failure notice.
        d.notices << Notice::error(e.text()) << Notice::info(failed);
        return d;
    }
    d.done = true;
    d.notices << Notice::info(archive ? QStringLiteral("病历归档成功！")
                                      : QStringLiteral("病历撤销归档成功！"));
    return d;
}
