#pragma once

#include "data/PatientTree.h"

#include <QTreeWidget>

// The patient tree: patients as roots, each with its record directory. Items remember which
// patient and which directory entry they stand for.
//
// The selection shows the node the program works on (the open record, or the patient), so it
// follows the program, never the mouse or the keys on their own: they move the current item, and
// a click or Enter on it (itemClicked) asks the owner to choose it, which may refuse.
class PatientTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit PatientTreeWidget(QWidget* parent = nullptr);

    void setPatients(const QList<PatientTree::Patient>& patients);
    const QList<PatientTree::Patient>& patients() const { return m_patients; }

    // The patient index of an item (its own or its parent's), or -1.
    int patientIndex(const QTreeWidgetItem* item) const;
    // The directory entry index of a child item; -1 for a patient item.
    static int entryIndex(const QTreeWidgetItem* item);

    QTreeWidgetItem* patientItem(int patientIndex) const;
    // The first patient item whose text equals text, or null.
    QTreeWidgetItem* findPatientItem(const QString& text) const;
    // Selects, focuses and expands a patient item; collapses everything else first.
    void selectPatient(QTreeWidgetItem* item);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyboardSearch(const QString& search) override;

private:
    QList<PatientTree::Patient> m_patients;
};
