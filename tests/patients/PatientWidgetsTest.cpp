/*
 * Widget tests that check what the patient column draws on screen: whether the card lines fit with
 * the age whole, whether a selected patient's icon is still visible on the selection bar, and
 * whether the information panel fits its pager without a scroll bar. They create real widgets and
 * grab pixels, so they need a display. The icon test points the program's data directory at a
 * temporary one that holds its own pictures, and puts the old directory back at the end.
 */
#include "support/QtPrinters.h"

#include "core/AppPaths.h"
#include "data/PatientTree.h"
#include "patients/PatientCardView.h"
#include "patients/PatientPanel.h"
#include "patients/PatientTreeWidget.h"

#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using PatientTree::Patient;

// What the patient column shows, looked at as pixels and drawn text.
namespace {

// The long diagnosis is meant to overflow the card so it gets elided.
Patient patient(const char* id, const char* sex, const char* age)
{
    Patient p;
    p.PatId = p.cardPatId = QString::fromUtf8(id);
    p.PatName = p.cardPatName = QStringLiteral("赵建军");
    p.BedNumber = p.cardBedNumber = QStringLiteral("9");
    p.Sex = QString::fromUtf8(sex);
    p.Age = QString::fromUtf8(age);
    p.AgeUnit = QStringLiteral("岁");
    p.cardInDate = QStringLiteral("2026-12-07 11:05:00");
    p.Diagnosis1 = QStringLiteral("冠状动脉粥样硬化性心脏病，不稳定型心绞痛，心功能Ⅱ级");
    return p;
}

} // namespace

TEST(PatientWidgetsTest, a_card_shows_the_whole_age_selected_or_not)
{
    // Ages of one, two and three digits, each drawn unselected and selected. The age line must be
    // drawn whole and no line before the diagnosis may contain "…" (U+2026).
    for (const char* age : {"5", "69", "101"}) {
        for (bool selected : {false, true}) {
            SCOPED_TRACE(std::string(age) + (selected ? " selected" : ""));
            const QStringList lines =
                PatientCardView::drawnLines(patient("00186510", "女", age), selected);
            ASSERT_EQ(lines.size(), 6);
            EXPECT_EQ(lines[2], QStringLiteral("  性别：女  年龄：") + QString::fromUtf8(age) +
                                    QStringLiteral("岁"));
            for (int i = 0; i < 5; ++i)
                EXPECT_FALSE(lines[i].contains(QChar(0x2026))) << lines[i].toStdString();
            // A diagnosis longer than the card still ends in an ellipsis.
            EXPECT_TRUE(lines[5].endsWith(QChar(0x2026))) << lines[5].toStdString();
        }
    }
}

TEST(PatientWidgetsTest, the_selected_patients_icon_stands_out_from_the_selection_bar)
{
    // The figures in the colours of the program's own: a blue man, a rose woman.
    QTemporaryDir data;
    // Saved so the data directory can be put back after the test.
    const QString previousData = AppPaths::dataDir();
    AppPaths::setDataDir(data.path());
    ASSERT_TRUE(QDir().mkpath(AppPaths::pictureDir()));
    // Draws two 16×16 figures, a round head over a rounded body, and saves them under the file
    // names the tree uses for male and female patients.
    for (const auto& [name, colour] : {std::pair{"tree_patient_male.png", "#2F7FC6"},
                                       std::pair{"tree_patient_female.png", "#D4607C"}}) {
        QImage figure(16, 16, QImage::Format_ARGB32_Premultiplied);
        figure.fill(Qt::transparent);
        QPainter p(&figure);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(QString::fromLatin1(colour)));
        p.drawEllipse(QRect(5, 1, 6, 6));
        p.drawRoundedRect(QRect(2, 8, 12, 7), 3, 3);
        p.end();
        ASSERT_TRUE(
            figure.save(AppPaths::pictureDir() + QLatin1Char('/') + QString::fromLatin1(name)));
    }
    PatientTreeWidget tree;
    tree.resize(220, 200);
    // One male and one female patient, so each of the two pictures is checked on the bar.
    tree.setPatients({patient("00186521", "男", "55"), patient("00186523", "女", "67")});
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    // The selection bar's colour, which the icon pixels are compared against.
    const QColor bar = tree.palette().color(QPalette::Highlight);
    // Sum of the red, green and blue differences, from 0 to 765.
    auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        QTreeWidgetItem* item = tree.topLevelItem(row);
        tree.setCurrentItem(item);
        item->setSelected(true);
        // The row is grabbed once with its icon and once with a transparent icon in its place.
        // Pixels that differ between the two grabs belong to the icon.
        const QImage shot = tree.viewport()->grab().toImage();
        // The icon's pixels are those that change when it is made transparent.
        const QIcon icon = item->icon(0);
        QPixmap nothing(16, 16);
        nothing.fill(Qt::transparent);
        item->setIcon(0, QIcon(nothing));
        const QImage bare = tree.viewport()->grab().toImage();
        // The real icon is restored before the next row is checked.
        item->setIcon(0, icon);
        int iconPixels = 0, standingOut = 0;
        const QRect rowRect = tree.visualItemRect(item);
        // Only the selected row's rectangle is scanned, across the full width of the viewport.
        for (int y = rowRect.top(); y <= rowRect.bottom(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixel(x, y) == bare.pixel(x, y))
                    continue;
                ++iconPixels;
                if (distance(shot.pixelColor(x, y), bar) > 250)
                    ++standingOut;
            }
        }
        // Fewer than 51 changed pixels would mean no icon was drawn. More than a quarter of the
        // icon pixels must differ from the bar by over 250.
        ASSERT_GT(iconPixels, 50);
        EXPECT_GT(standingOut, iconPixels / 4) << standingOut << " of " << iconPixels;
    }
    AppPaths::setDataDir(previousData);
}

TEST(PatientWidgetsTest, the_panel_shows_every_line_down_to_the_admission_date)
{
    // The panel sits in a pager 220 pixels high under the tree, at every screen size.
    QTabWidget pager;
    // The pager takes ownership of the panel.
    auto* panel = new PatientPanel;
    pager.addTab(panel, QStringLiteral("病人信息"));
    pager.setFixedSize(221, 220);
    // The text has the same shape as the output of PatientTexts::panel.
    panel->setPlainText(QStringLiteral(
        "【主治医师：】孙浩然\r\n【住院号：】00186510\r\n【病人姓名：】杨淑芬\r\n【性别：】女\r\n"
        "【年龄：】69\r\n【民族：】汉族\r\n【科室：】心血管内科\r\n【籍贯：】江苏省南京市\r\n"
        "【职业：】农民\r\n【床位号：】5床\r\n【入院日期：】\r\n2026-12-01 08:50:00"));
    pager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pager));
    QApplication::processEvents();
    // No scroll bar, a document no taller than the viewport, the last line present, and setting
    // the text does not count as a change.
    EXPECT_FALSE(panel->verticalScrollBar()->isVisible());
    EXPECT_LE(panel->document()->size().height(), panel->viewport()->height());
    EXPECT_TRUE(panel->toPlainText().endsWith(QStringLiteral("2026-12-01 08:50:00")));
    EXPECT_FALSE(panel->document()->isModified());
}
