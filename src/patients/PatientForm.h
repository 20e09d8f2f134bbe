#pragma once

#include "data/PatientRows.h"
#include "patients/PatientRules.h"

#include <QComboBox>
#include <QHash>
#include <QSqlDatabase>
#include <QWidget>
#include <functional>

class QLineEdit;

// A list that is filled when it drops down: `beforePopup` refills it and may refuse (returns
// false), and then the list does not open.
class CascadeBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<bool()> beforePopup;
    void showPopup() override;
};

// The fields of an admission as the registration, change and deletion windows lay them out, with
// the rules that live in the fields themselves: the order Enter moves the focus in, the address
// lists that fill on drop-down, the birthplace copied into the other addresses and the detailed
// address composed from the current one.
class PatientForm : public QWidget
{
    Q_OBJECT
public:
    enum class Mode
    {
        Register, // date pickers; the age unit offers "小时"
        Change,   // masked date fields, the admission time read-only
        Delete,   // masked date fields, for display
    };

    PatientForm(Mode mode, QSqlDatabase db, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    QWidget* field(PatientField f) const { return m_fields.value(int(f)); }
    QLineEdit* lineEdit(PatientField f) const;
    QComboBox* comboBox(PatientField f) const;
    // The unlabelled ward list beside the admission time; its value is not stored.
    QComboBox* wardList() const { return m_wardList; }

    QString value(PatientField f) const;
    // Sets a field as the program does: no rule of the fields reacts.
    void setValue(PatientField f, const QString& value);
    PatientData values() const;
    void setValues(const PatientData& data);
    // Empties every field and list text (list items stay).
    void clear();
    void setItems(PatientField f, const QStringList& items);
    void setWardItems(const QStringList& items);

    // Runs when Enter is pressed in the field, before the focus moves on; returning false keeps
    // the focus where it is.
    void setEnterHook(PatientField f, std::function<bool()> hook);
    // Where Enter in a field moves the focus; nullopt for fields without an entry.
    std::optional<PatientField> enterTarget(PatientField from) const;

    // The fields that take text typed by hand, for the input-method chooser: those that get
    // the chosen method (names, addresses, diagnoses), and the rest.
    QList<QWidget*> inputMethodFields() const;
    QList<QWidget*> otherTextFields() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Cell
    {
        PatientField field;
        int span;
    };
    void build();
    QWidget* makeField(PatientField f);
    QList<QList<Cell>> rows() const;
    void buildEnterOrder();
    void setUpCascade(AddressRules::Group group, PatientField parent, PatientField child,
                      AddressRules::Level level);
    void userChanged(PatientField f);
    void copyBirthplace();
    void composeAddress(bool countySuffix);

    Mode m_mode;
    QSqlDatabase m_db;
    QHash<int, QWidget*> m_fields;
    QHash<const QObject*, PatientField> m_fieldOf;
    QHash<int, PatientField> m_enterOrder;
    QHash<int, std::function<bool()>> m_enterHooks;
    QComboBox* m_wardList = nullptr;
    bool m_setting = false;
};
