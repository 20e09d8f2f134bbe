#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QTableWidget;

// The symbol picker: three grids of symbols and a large preview of the one clicked.
class SymbolPicker : public QDialog
{
    Q_OBJECT
public:
    explicit SymbolPicker(QWidget* parent = nullptr);

    // The symbol to insert when the dialog closed with "确定" (empty when none was clicked);
    // nullopt on "取消".
    static std::optional<QString> ask(QWidget* parent);

    QString preview() const;
    QTableWidget* grid(int tab) const;
    void choose(int tab, int row, int column);

private:
    QTableWidget* makeGrid(const QStringList& symbols, int rows, int pixelSize);

    QLabel* m_preview;
    QList<QTableWidget*> m_grids;
};
