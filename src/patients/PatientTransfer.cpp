/*
 * Backs the transfer window in two steps. load() looks up the latest admission for a typed number
 * and returns the patient to show. transfer() checks that lookup against the current fields and
 * the operator's right before handing a Transfers::Request to Transfers::perform. The caller keeps
 * the looked-up Patient between the two calls and passes it back, so transfer() works on what was
 * shown rather than reading the admission again.
 */
#include "patients/PatientTransfer.h"

#include "core/DateTimeText.h"
#include "data/Transfers.h"
#include "patients/PatientEditing.h"

PatientTransfer::PatientTransfer(QSqlDatabase db, const PatIdRules& rules,
                                 const QString& operatorName, const QString& office)
    : m_db(std::move(db)), m_rules(rules), m_operator(operatorName.trimmed()),
      m_office(office.trimmed())
{}

PatientTransfer::Lookup PatientTransfer::load(const QString& typed) const
{
    Lookup l;
    // The number is padded before the lookup and is returned even when nothing is found, so the
    // field can show the padded form.
    l.number = m_rules.pad(typed.trimmed());
    const std::optional<LoadedAdmission> a = latestAdmission(m_db, l.number);
    if (!a) {
        l.notices << Notice::info(QStringLiteral("无此病人,请重新输入！"));
        return l;
    }
    const PatientData& d = a->data;
    // Age and its unit are joined into one string, for example 45 and 岁 give 45岁.
    l.patient = Patient{l.number,
                        d[PatientField::PatName],
                        d[PatientField::Sex],
                        d[PatientField::Age] + d[PatientField::AgeUnit],
                        d[PatientField::MedOffice],
                        d[PatientField::MainDoctor]};
    return l;
}

PatientTransfer::Done PatientTransfer::transfer(const QString& typed,
                                                const std::optional<Patient>& looked,
                                                const QString& toOffice,
                                                const QString& toDoctor) const
{
    Done d;
    // Without a lookup every field of p is empty, so the completeness check below fails on the
    // name.
    const Patient p = looked.value_or(Patient{});
    for (const QString& v : {p.name, typed, p.office, p.doctor, toOffice, toDoctor}) {
        if (v.trimmed().isEmpty()) {
            d.notices << Notice::info(QStringLiteral("信息不全,请重新录入！"));
            d.focusNumber = true;
            return d;
        }
    }
    // The statements use the number in the field, the right and the log row the patient looked
    // up: both must be the same patient.
    if (m_rules.pad(typed.trimmed()) != p.number) {
        d.notices << Notice::info(QStringLiteral("住院号不正确！"));
        d.focusNumber = true;
        return d;
    }
    Transfers::Request r;
    // The system switch decides whose right is checked: the attending doctor's when it is on, the
    // department's otherwise.
    r.rule = SystemParams::isOn(m_db, SystemParams::RestrictTransferDoctor)
                 ? Transfers::Rule::Doctor
                 : Transfers::Rule::Department;
    if (r.rule == Transfers::Rule::Department && p.office.trimmed() != m_office) {
        d.notices << Notice::info(QStringLiteral("您无权对此病人转科！\r<") + p.office +
                                  QStringLiteral(">") +
                                  QStringLiteral("医师可对此病人进行转科操作！"));
        return d;
    }
    if (r.rule == Transfers::Rule::Doctor && p.doctor.trimmed() != m_operator) {
        d.notices << Notice::info(QStringLiteral("您无权对此病人转科！1\r<") + p.doctor +
                                  QStringLiteral(">") +
                                  QStringLiteral("医师可对此病人进行转科操作！"));
        return d;
    }
    // Every request field is trimmed, and the number is p.number, already padded in load().
    r.patId = p.number;
    r.patName = p.name.trimmed();
    r.sex = p.sex.trimmed();
    r.age = p.age.trimmed();
    r.fromOffice = p.office.trimmed();
    r.fromDoctor = p.doctor.trimmed();
    r.toOffice = toOffice.trimmed();
    r.toDoctor = toDoctor.trimmed();
    r.when = DateTimeText::now();
    Transfers::perform(m_db, r);
    // transferred is set only once perform has returned without throwing.
    d.transferred = true;
    d.notices << Notice::info(QStringLiteral("转科操作成功！"));
    return d;
}
