#pragma once

#include "data/OrderSheets.h"
#include "data/SystemParams.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class OrderSheetDocument;
class QComboBox;
class QLineEdit;
class QRadioButton;

// "出院医嘱查询": a discharged patient's order sheet, read from the hospital's order database.
// The user types the in-hospital number, picks one of the admission dates the order database
// holds for it and the kind of sheet; "确定" shows the sheet in a preview.
class OrderSheetWindow : public QDialog
{
    Q_OBJECT
public:
    // orders gives the order database's connection and throws DbError when it cannot.
    OrderSheetWindow(const PatIdRules& rules, QString hospitalName,
                     std::function<QSqlDatabase()> orders, QWidget* parent = nullptr);

    QLineEdit* patIdEdit() const { return m_patId; }
    QComboBox* inDateBox() const { return m_inDate; }
    QRadioButton* longTermButton() const { return m_longTerm; }
    QRadioButton* temporaryButton() const { return m_temporary; }

    // Pads the typed number and lists the admission dates of the order database for it; false
    // when the order database could not be read (the error has been shown).
    bool loadDates();
    // "确定".
    void confirm();

    // Shows the sheet; a modal preview by default.
    using ShowSheet = std::function<void(const OrderSheetDocument&)>;
    void setShowSheet(ShowSheet show) { m_showSheet = std::move(show); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    OrderSheets::Kind kind() const;

    PatIdRules m_rules;
    QString m_hospitalName;
    std::function<QSqlDatabase()> m_orders;
    ShowSheet m_showSheet;
    QLineEdit* m_patId;
    QComboBox* m_inDate;
    QRadioButton* m_longTerm;
    QRadioButton* m_temporary;
    QString m_listedFor; // the number whose dates the list holds
};
