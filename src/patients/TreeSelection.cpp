/*
 * Turns clicks in the patient tree into writes to the shared WorkContext. A patient click copies
 * the patient's identity into both the current and the selected fields, clears the document type
 * and kind, sets the node level to "0" and clears the open request. A child click copies the same
 * fields from the entry and sets level "1". It then decides whether to switch to the temperature
 * page or to store a new open request. Open requests are compared as the text openRequestText
 * builds, so an unchanged text means that document is already open.
 */
#include "patients/TreeSelection.h"

#include "core/WorkContext.h"
#include "data/Patients.h"

namespace TreeSelection {

using PatientTree::DirectoryEntry;
using PatientTree::Patient;

PatientClick clickPatient(WorkContext& ctx, const Patient& p, bool editorPageActive,
                          PatientTree::Filter filter)
{
    PatientClick result;
    ctx.ParentNode = p.nodeText();
    ctx.PatName = p.PatName;
    ctx.setPatId(p.PatId);
    ctx.InDate = p.InDate;
    ctx.BedNumber = p.BedNumber;
    ctx.MedType = WorkContext::NoTypeSelected;
    ctx.SelPatId = p.PatId;
    ctx.SelPatName = p.PatName;
    ctx.SelBedNumber = p.BedNumber;
    result.locateCard = editorPageActive;
    // The note appears only when both hold: the tree shows the Returned filter and this patient's
    // tag is Returned. A returned patient under any other filter gets no note.
    result.showReturnedNote =
        filter == PatientTree::Filter::Returned && p.PigeonholeTag == AdmissionStatus::Returned;
    ctx.SelectedNode = p.nodeText();
    ctx.SelMedType = WorkContext::NoTypeSelected;
    ctx.DocumentKind.clear();
    ctx.MedType = WorkContext::NoTypeSelected;
    ctx.NodeLevel = QStringLiteral("0");
    // A later click on a document node opens it again, even the one that was open.
    ctx.setOpenRequest(QString());
    return result;
}

QString openRequestText(const DirectoryEntry& e)
{
    return QStringLiteral("姓名:") + e.PatName + QStringLiteral("住院号:") + e.PatId +
           QStringLiteral("病历类型:") + e.MedType;
}

bool leavesOpenRecord(const WorkContext& ctx, const DirectoryEntry* entry)
{
    // A null entry (a patient node), a fixed entry or any entry whose request text differs from
    // the stored one gives true. Only the open record's own non-fixed entry gives false.
    return !entry || entry->isFixedEntry() || openRequestText(*entry) != ctx.OpenRequest();
}

ChildAction clickChild(WorkContext& ctx, const Patient& patient, const DirectoryEntry& e)
{
    ctx.ParentNode = patient.nodeText();
    ctx.PatName = e.PatName;
    ctx.setPatId(e.PatId);
    ctx.InDate = e.InDate;
    ctx.BedNumber = e.BedNumber;
    ctx.SelPatId = e.PatId;
    ctx.SelPatName = e.PatName;
    ctx.SelBedNumber = e.BedNumber;
    ctx.SelMedType = e.MedType;
    ctx.MedType = e.MedType;
    ctx.DocumentKind = e.DocNurse;
    ctx.SelectedNode = e.MedType;
    ChildAction action = ChildAction::None;
    // The temperature entry never touches the open request. It resets MedType, although SelMedType
    // keeps the temperature key.
    if (e.MedType == PatientTree::TemperatureKey) {
        ctx.MedType = WorkContext::NoTypeSelected;
        action = ChildAction::ShowTemperature;
    } else if (!e.isFixedEntry()) {
        const QString request = openRequestText(e);
        if (request != ctx.OpenRequest()) {
            ctx.setOpenRequest(request);
            action = ChildAction::OpenedDocument;
        }
    }
    ctx.NodeLevel = QStringLiteral("1");
    return action;
}

} // namespace TreeSelection
