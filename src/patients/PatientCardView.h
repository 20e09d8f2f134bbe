#pragma once

#include "data/PatientTree.h"

#include <QListWidget>
#include <QPixmap>

// The patient cards laid over the editor page: one 199 x 102 card per listed patient, on a tiled
// background, with the patient's six lines in red.
class PatientCardView : public QListWidget
{
    Q_OBJECT
public:
    explicit PatientCardView(QWidget* parent = nullptr);

    void setPatients(const QList<PatientTree::Patient>& patients);
    const PatientTree::Patient* patientAt(int row) const;
    // The six lines a card shows, as drawn: fitted to the card, "…" where even that cannot be.
    static QStringList drawnLines(const PatientTree::Patient& patient, bool selected);

    // Selects the first card of this in-hospital number; false when there is none.
    bool locate(const QString& patId);

    struct Pictures
    {
        QPixmap background, male, female, maleSelected, femaleSelected;
    };
    const Pictures& pictures() const { return m_pictures; }

signals:
    void cardClicked(int row);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<PatientTree::Patient> m_patients;
    Pictures m_pictures;
};
