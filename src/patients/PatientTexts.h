#pragma once

#include "data/PatientTree.h"

#include <QSqlRecord>
#include <QStringList>

class WorkContext;

// The texts shown for a patient outside the tree: the six lines of a card and the patient panel.
namespace PatientTexts {

struct CardLine
{
    int x;
    int y;
    QString text;
};

// The card's lines at their offsets from the card's top-left corner (unselected card).
QList<CardLine> cardLines(const PatientTree::Patient& p);

// The patient panel: twelve lines from the admission row and the context's attending doctor.
QString panel(const QSqlRecord& row, const QString& mainDoctor);

} // namespace PatientTexts
