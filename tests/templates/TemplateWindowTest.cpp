/*
 * Drives TemplateWindow and TemplatePanel as a user would, on the TemplateWard data. The steps are
 * choosing scopes and tabs, clicking grid rows, searching, replacing text in the editor, using a
 * template, and adding or removing the panel's template sheet. Rows and labels are clicked with
 * QTest at their on-screen positions, so they go through the widgets' own mouse handling. The
 * window keeps its search between openings as static state, which tests clear with
 * setRememberedSearch so that one test's search does not filter another's lists.
 */
#include "TemplateWard.h"

#include "templates/TemplatePanel.h"
#include "templates/TemplateSheets.h"
#include "templates/TemplateWindow.h"
#include "ui/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// The row of the grid showing `text` in `column`, or -1.
int rowOf(DataGrid* grid, int column, const QString& text)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->shownText(row, column) == text)
            return row;
    return -1;
}

// A click on the row, where the user clicks.
void clickRow(DataGrid* grid, int row)
{
    // A negative row fails the test but returns only from this helper; the caller carries on.
    ASSERT_GE(row, 0);
    // Column 1 is where the tests read template names.
    const QModelIndex index = grid->model()->index(row, 1);
    // Scrolls first, so the centre of the cell's rectangle lies inside the viewport when clicked.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

} // namespace

class TemplateWindowTest : public TemplateWard
{
protected:
    std::unique_ptr<TemplateWindow> openWindow()
    {
        // Needs loginOnRecord first, since it dereferences ctx and record.
        auto w = std::make_unique<TemplateWindow>(db(), *ctx, *record);
        w->show();
        // Waits until the window is on screen, so that later clicks and visibility checks reach
        // real widgets.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
};

TEST_P(TemplateWindowTest, a_template_clicked_and_used_becomes_the_record)
{
    // Clears any search kept from an earlier window, which would otherwise filter these lists.
    TemplateWindow::setRememberedSearch({});
    loginOnRecord(QStringLiteral("吴医生"));
    auto w = openWindow();
    using Tab = TemplateWindow::Tab;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("模板管理  电子病历书写系统"));
    EXPECT_FALSE(w->editor()->isVisible());
    EXPECT_FALSE(w->contentBar()->isVisible());
    // The window opens on the hospital scope, so the Own tab's grid first shows the 全院 templates.
    EXPECT_TRUE(w->scopeButton(Templates::Scope::Hospital)->isChecked());
    DataGrid* own = w->grid(Tab::Own);
    EXPECT_EQ(own->rowCount(), 2); // the hospital's: 全院模板 and 参考模板

    w->scopeButton(Templates::Scope::Own)->click();
    ASSERT_EQ(own->rowCount(), 1);
    // Clicking a row loads that template into the editor and makes the editor visible.
    clickRow(own, 0);
    ASSERT_TRUE(w->editor()->isVisible());
    EXPECT_EQ(w->editor()->GetPlainText(), QStringLiteral("吴的模板：{姓名}，{性别}"));

    // Use fills the placeholders from the patient into the record and closes the window.
    w->tool(TemplateWindow::Tool::Use)->trigger();
    EXPECT_FALSE(w->isVisible()) << "the window closes after using";
    EXPECT_EQ(record->GetPlainText(), QStringLiteral("吴的模板：陈建华，男"));
    EXPECT_EQ(messages.last(), QStringLiteral("模板使用成功！！"));
}

TEST_P(TemplateWindowTest, lists_search_and_the_search_kept_for_the_next_opening)
{
    TemplateWindow::setRememberedSearch({});
    loginOnRecord(QStringLiteral("吴医生"));
    using Tab = TemplateWindow::Tab;
    {
        auto w = openWindow();
        // The department scope shows 科室模板, owned by 心血管内科.
        w->scopeButton(Templates::Scope::Department)->click();
        EXPECT_EQ(w->grid(Tab::Own)->shownText(0, 1), QStringLiteral("科室模板"));
        w->tabs()->setCurrentIndex(int(Tab::Reference));
        DataGrid* refs = w->grid(Tab::Reference);
        EXPECT_EQ(refs->rowCount(), 1);
        EXPECT_EQ(refs->footerText(0), QStringLiteral("总计："));
        EXPECT_EQ(refs->footerText(1), QStringLiteral("1"));
        // Switches the reference search to match on type, so 会诊 finds nothing and 入院 finds the
        // 入院记录 template.
        w->referenceByType()->click();
        w->searchBox(Tab::Reference)->setText(QStringLiteral("会诊"));
        EXPECT_EQ(refs->rowCount(), 0);
        w->searchBox(Tab::Reference)->setText(QStringLiteral("入院"));
        EXPECT_EQ(refs->rowCount(), 1);
        // Clicking a reference template shows it masked.
        clickRow(refs, 0);
        // The patient details stored in the reference template appear as the placeholders {姓名},
        // {性别} and {年龄}.
        EXPECT_EQ(w->editor()->GetPlainText(), QStringLiteral("参考：{姓名}，{性别}，{年龄}"));
        w->tool(TemplateWindow::Tool::Quit)->trigger();
    }
    // The last search typed is kept after the window closes.
    EXPECT_EQ(TemplateWindow::rememberedSearch(), QStringLiteral("入院"));
    // A new window starts with the kept search in the Own tab's box as well.
    auto w = openWindow();
    EXPECT_EQ(w->searchBox(Tab::Own)->text(), QStringLiteral("入院"));
    EXPECT_EQ(w->grid(Tab::Own)->rowCount(), 0) << "no hospital template's name holds 入院";
    // Clears the kept search so that later tests start without it.
    TemplateWindow::setRememberedSearch({});
}

TEST_P(TemplateWindowTest, the_replace_bars_change_the_editor_only)
{
    loginOnRecord(QStringLiteral("吴医生"));
    auto w = openWindow();
    w->scopeButton(Templates::Scope::Own)->click();
    clickRow(w->grid(TemplateWindow::Tab::Own), 0);
    QLabel* find = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("查找") && l->isVisible())
            find = l;
    ASSERT_TRUE(find);
    // Double-clicking the visible 查找 label opens the content bar.
    QTest::mouseDClick(find, Qt::LeftButton);
    EXPECT_TRUE(w->contentBar()->isVisible());
    // With no original text entered, the result reports that no replacement was made.
    w->replaceContent();
    EXPECT_EQ(w->replaceResult()->text(), QStringLiteral("未进行替换操作"));
    w->originalText()->setText(QStringLiteral("吴的模板"));
    w->replacementBox()->setEditText(QStringLiteral("{姓名}，{性别}，{年龄}"));
    w->replaceContent();
    EXPECT_EQ(w->replaceResult()->text(), QStringLiteral("替换成功"));
    EXPECT_EQ(w->editor()->GetPlainText(),
              QStringLiteral("{姓名}，{性别}，{年龄}：{姓名}，{性别}"));
    // The stored template is unchanged; only the editor holds the replacement.
    EXPECT_NE(note(QStringLiteral("20260101080001")), w->editor()->SaveToText());
    // Leaving asks before the edit is dropped.
    messages.answers = {false};
    // A no to the question keeps the window open, and a yes closes it.
    w->tool(TemplateWindow::Tool::Quit)->trigger();
    EXPECT_TRUE(w->isVisible());
    messages.answers = {true};
    w->tool(TemplateWindow::Tool::Quit)->trigger();
    EXPECT_FALSE(w->isVisible());
}

TEST_P(TemplateWindowTest, the_panel_adds_and_removes_the_template_sheet)
{
    loginOnRecord(QStringLiteral("郑同事"));
    TemplatePanel panel(db(), *ctx, *record);
    panel.resize(500, 600);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // The panel starts folded in; clicking its handle brings it out.
    EXPECT_FALSE(panel.isOut());
    QTest::mouseClick(panel.handle(), Qt::LeftButton);
    ASSERT_TRUE(panel.isOut());
    // The default owner 全院 lists 全院模板 and 参考模板; 本科 lists only 科室模板.
    EXPECT_EQ(panel.ownerBox()->currentText(), QStringLiteral("全院"));
    EXPECT_EQ(panel.grid()->rowCount(), 2);
    panel.ownerBox()->setCurrentText(QStringLiteral("本科"));
    ASSERT_EQ(panel.grid()->rowCount(), 1);
    // No owner: the list stays, and a click says what is missing.
    panel.ownerBox()->setCurrentIndex(0);
    ASSERT_EQ(panel.grid()->rowCount(), 1);
    clickRow(panel.grid(), 0);
    EXPECT_EQ(messages.last(), QStringLiteral("请选择模板拥有者"));
    EXPECT_EQ(record->GetSheetNames(), QStringList{QStringLiteral("sheet1")});

    panel.ownerBox()->setCurrentText(QStringLiteral("本科"));
    // Two clicks on the same row still leave exactly one template sheet.
    clickRow(panel.grid(), 0);
    clickRow(panel.grid(), 0);
    EXPECT_EQ(record->GetSheetNames(),
              (QStringList{QStringLiteral("sheet1"), TemplateSheets::SheetName}));
    EXPECT_EQ(record->GetPlainText(), QStringLiteral("科室模板：陈建华"));
    // The cancel button removes the template sheet and shows the record's own text again.
    QTest::mouseClick(panel.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(record->GetSheetNames(), QStringList{QStringLiteral("sheet1")});
    EXPECT_EQ(record->GetPlainText(), QStringLiteral("病历原文"));
}

// One run of the suite per engine.
INSTANTIATE_TEST_SUITE_P(Engines, TemplateWindowTest, testing::ValuesIn(allEngines()),
                         EngineName());
