#pragma once

#include "data/PatientTree.h"

class WorkContext;

// What a click in the patient tree writes into the work context, and what the window must do next.
namespace TreeSelection {

struct PatientClick
{
    bool locateCard = false;       // the editor page is active: show the cards and mark this one
    bool showReturnedNote = false; // a returned patient clicked under the "退回" filter
};

PatientClick clickPatient(WorkContext& ctx, const PatientTree::Patient& patient,
                          bool editorPageActive, PatientTree::Filter filter);

enum class ChildAction
{
    None,            // the document is already open, or an order entry
    OpenedDocument,  // the open request changed, so its handler opened the document
    ShowTemperature, // switch the work area to the temperature page
};

ChildAction clickChild(WorkContext& ctx, const PatientTree::Patient& patient,
                       const PatientTree::DirectoryEntry& entry);

// "姓名:" + name + "住院号:" + number + "病历类型:" + type.
QString openRequestText(const PatientTree::DirectoryEntry& entry);

// Whether choosing a node leaves the record the work context has open: every node does but that
// record's own (another record, a patient, an order or chart entry). `entry` is null for a
// patient node.
bool leavesOpenRecord(const WorkContext& ctx, const PatientTree::DirectoryEntry* entry);

} // namespace TreeSelection
