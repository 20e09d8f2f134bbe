#pragma once

#include "data/RecordStates.h"

#include <QString>

class WorkContext;

// Whether the open record may be printed, and what printing writes: the last printer and time,
// and for most trace modes a new trace generation, so that later edits carry a new label.
namespace PrintRules {

// Empty when printing may go on; otherwise what to tell the user.
QString refusal(const WorkContext& ctx);

struct Mark
{
    bool print = false;              // false: an unknown trace mode prints and writes nothing
    QString newMarkState;            // empty: the generation stays
    bool contextLastPrinter = false; // the context's LastPrnName becomes the operator
    QString revisionState;           // empty: unchanged
    QString error;                   // the generation is not a number
};

Mark markFor(RecordStates::TraceMode traceMode, const QString& traceSeq);

// Continuation printing prints the band between the two positions (0.1 mm on the page): a change
// of the upper one puts the lower one 60 mm below it.
constexpr int BandHeight = 600;
inline int lowerFor(int upper)
{
    return upper + BandHeight;
}

} // namespace PrintRules
