#pragma once

#include "data/DiseaseCodes.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>
#include <optional>

class DataGrid;
class QLineEdit;
class RowsModel;

// "疾病编码": looks a disease up in EH_Jbbm. The list narrows while the user types any part of the
// ICD code, the pinyin initials, the hospital's own code or the name. Choosing an entry (Enter,
// a double click, "确定") puts the name and code at the caret of the open record when it takes
// them, else on the clipboard, and closes the window. The window only reads the table.
class DiseaseCodeWindow : public QDialog
{
    Q_OBJECT
public:
    // insertAtCaret puts a text into the open record through the record's own edit check and says
    // whether it went in.
    DiseaseCodeWindow(QSqlDatabase db, std::function<bool(const QString&)> insertAtCaret,
                      QWidget* parent = nullptr);

    // What choosing an entry puts into the record: "急性心肌梗死（I21）".
    static QString choiceText(const DiseaseCode& code);
    static inline const QString CopiedMessage =
        QStringLiteral("没有可以写入的病历，疾病名称和编码已复制，可在需要的地方粘贴。");

    QLineEdit* searchEdit() const { return m_search; }
    DataGrid* grid() const { return m_grid; }

    // The entry under the cursor of the list, if any.
    std::optional<DiseaseCode> currentCode() const;
    // Chooses the current entry; nothing happens while the list is empty.
    void choose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(const QString& text);
    void moveCurrent(int step);
    // Escape: a search is cleared first and every code shown again; a second Escape closes.
    void escape();

    std::function<bool(const QString&)> m_insertAtCaret;
    QLineEdit* m_search;
    DataGrid* m_grid;
    RowsModel* m_model;
};
