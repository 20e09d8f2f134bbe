/*
 * Holds the shared session state and runs the owner's handler inside each guarded setter. A setter
 * does nothing when the value is unchanged. Otherwise it stores the value, runs the handler, which
 * already sees the new value, and for PatId and OpenRequest then emits the signal. Listeners
 * therefore observe whatever the handler also wrote.
 */
#include "core/WorkContext.h"

WorkContext::WorkContext(QObject* parent) : QObject(parent)
{
    // DatabaseType starts as SQL and both type fields start as the no-type marker, not empty.
    DatabaseType = QStringLiteral("SQL");
    MedType = NoTypeSelected;
    SelMedType = NoTypeSelected;
}

void WorkContext::setPatId(const QString& value)
{
    // The equality check means a handler that writes the same value back does not run again.
    if (value == m_patId)
        return;
    m_patId = value;
    if (m_patIdHandler)
        m_patIdHandler(*this);
    emit patIdChanged();
}

void WorkContext::setMainDoctor(const QString& value)
{
    if (value == m_mainDoctor)
        return;
    m_mainDoctor = value;
    if (m_mainDoctorHandler)
        m_mainDoctorHandler(*this);
}

void WorkContext::setOpenRequest(const QString& value)
{
    if (value == m_openRequest)
        return;
    m_openRequest = value;
    if (m_openRequestHandler)
        m_openRequestHandler(*this);
    emit openRequestChanged();
}

void WorkContext::clearPatientPart()
{
    for (QString* f : {&InDate,
                       &MedOffice,
                       &Sex,
                       &Age,
                       &Folk,
                       &Occupation,
                       &Marriage,
                       &IDNumber,
                       &Native,
                       &NativeCity,
                       &NativeCounty,
                       &NativePlaceProvince,
                       &NativePlaceCity,
                       &CurrAddressProvince,
                       &CurrAddressCity,
                       &CurrAddressCounty,
                       &CurrAddressTel,
                       &CurrAddressZip,
                       &DetailedAddress,
                       &RegAddressProvince,
                       &RegAddressCity,
                       &RegAddressCounty,
                       &RegAddressZip,
                       &WorkAddress,
                       &WorkTel,
                       &WorkZip,
                       &Linkman,
                       &LinkmanRelation,
                       &LinkmanTel,
                       &LinkmanAddress,
                       &Room,
                       &BedNumber,
                       &MainNarrative,
                       &Outpatientdiagnosis,
                       &Diagnosis1,
                       &Diagnosis2,
                       &Diagnosis3,
                       &Diagnosis4,
                       &InDateYear,
                       &InDateMonth,
                       &InDateDay,
                       &InDateHour,
                       &InDateMinute,
                       &BirthDate})
        f->clear();
    // MainDoctor goes through its setter, so its handler runs if it was non-empty; the loop above
    // calls no handlers.
    setMainDoctor(QString());
}

void WorkContext::clearDocumentPart()
{
    // TraceSeq, SuperiorDoc, SaveFlag and MainDoctorLevel are left as they are here.
    for (QString* f : {&TraceMode, &RevisionState, &LastPrnName, &SubmitFlag, &Limit, &Rw})
        f->clear();
}

void WorkContext::splitInDate()
{
    // Fixed positions of canonical text: year at 0, month at 5, day at 8, hour at 11 and minute at
    // 14. Seconds are dropped, and a short or empty InDate gives partial or empty parts.
    InDateYear = InDate.mid(0, 4);
    InDateMonth = InDate.mid(5, 2);
    InDateDay = InDate.mid(8, 2);
    InDateHour = InDate.mid(11, 2);
    InDateMinute = InDate.mid(14, 2);
}
