#pragma once

#include "charts/TemperatureChart.h"

#include <QDialog>
#include <QImage>
#include <QSqlDatabase>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class WorkContext;

// The chart window "体温单": one week of the current patient's chart at a time, printed on A4
// as the paper form.
class ChartWindow : public QDialog
{
    Q_OBJECT
public:
    ChartWindow(QSqlDatabase db, const WorkContext& ctx, QWidget* parent = nullptr);

    // Opens the window modally over parent; a patient without time points gets "没有体温数据!"
    // instead.
    static void open(QSqlDatabase db, const WorkContext& ctx, QWidget* parent);

    // Builds the week list and draws week 1; false (after saying so) when there is nothing to
    // draw or the database failed.
    bool start();
    // Draws the week, 1 to the number of weeks.
    void showWeek(int week);
    // "打印空白页" draws the empty form before previewing it.
    void drawBlankForm();

    QComboBox* weekBox() const { return m_weeks; }
    // The chart bitmap as shown, under the two title lines.
    const QImage& bitmap() const { return m_bitmap; }
    QString hospitalLine() const;
    bool titlesVisible() const;
    QLineEdit* field(const QString& caption) const;

    // Paints the print area on a printer prepared by ChartPrint::preparePrinter.
    bool printTo(QPrinter& printer) const;

    inline static const QString NoData = QStringLiteral("没有体温数据!");

private:
    void preview();
    void showBitmap();

    QSqlDatabase m_db;
    ChartHeader m_header;
    QComboBox* m_weeks = nullptr;
    QLabel* m_hospital = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_chart = nullptr;
    QList<std::pair<QString, QLineEdit*>> m_fields;
    QImage m_bitmap;
};
