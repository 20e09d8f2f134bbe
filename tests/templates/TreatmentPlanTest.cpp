/*
 * Tests the treatment-plan library and its viewer. Plans are kept scrambled in EH_ClinicProgram by
 * kind, unit and disease, shown as a tree of units and diseases for one kind at a time, and
 * imported from a folder laid out as kind/unit/disease.txt. store scrambles text with the
 * treatment-plan key, which the viewer reads back as plain text. storeRaw writes content exactly
 * as given, for the unreadable cases. storedContent and plans query the table directly to check
 * what an import wrote. Import is refused to operators outside 信息科, and asAdministrator switches
 * the fixture's context to such an operator.
 */
#include "WritingAidsFixture.h"

#include "core/ScramblerKeys.h"
#include "data/Sql.h"
#include "data/TextScrambler.h"
#include "templates/TreatmentPlanLibrary.h"
#include "templates/TreatmentPlanViewer.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

// The tree as lines: units, and their diseases indented by a tab.
QStringList lines(const QTreeWidget* tree)
{
    // One line per unit, followed by its diseases, each prefixed with a tab.
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* unit = tree->topLevelItem(i);
        out << unit->text(0);
        for (int j = 0; j < unit->childCount(); ++j)
            out << QLatin1Char('\t') + unit->child(j)->text(0);
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates the missing kind and unit folders before writing the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TreatmentPlanTest : public WritingAidsTest
{
protected:
    void store(const QString& kind, const QString& unit, const QString& disease,
               const QString& text)
    {
        TreatmentPlanRows::insert(
            db(), {{kind, unit, disease, ScrambleText(text, ScramblerKeys::treatmentPlans())}});
    }
    void storeRaw(const QString& unit, const QString& disease, const QString& content)
    {
        // Always kind 西医; the content is not scrambled.
        TreatmentPlanRows::insert(db(), {{QStringLiteral("西医"), unit, disease, content}});
    }
    void asAdministrator()
    {
        // Operator and office of an administrator, who may import.
        ctx.Operator = QStringLiteral("Manager");
        ctx.OperatorOffice = QStringLiteral("信息科");
    }
    QString storedContent(const QString& unit, const QString& disease)
    {
        return Sql::scalar(db(),
                           QStringLiteral("SELECT Content FROM EH_ClinicProgram WHERE UnitName = ? "
                                          "AND JiBingMingCheng = ?"),
                           {unit, disease})
            .toString();
    }
    int plans()
    {
        return Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM EH_ClinicProgram")).toInt();
    }
    // A temporary folder, empty until a test writes files into it.
    QTemporaryDir folder;
};

TEST_P(TreatmentPlanTest, the_viewer_reads_plans_by_kind_unit_and_disease)
{
    store(QStringLiteral("西医"), QStringLiteral("心血管内科"), QStringLiteral("高血压"),
          QStringLiteral("心内科的方案"));
    store(QStringLiteral("西医"), QStringLiteral("妇产科"), QStringLiteral("高血压"),
          QStringLiteral("产科的方案"));
    // A disease named like its unit is still a disease.
    store(QStringLiteral("西医"), QStringLiteral("肿瘤科"), QStringLiteral("肿瘤科"),
          QStringLiteral("同名的方案"));
    store(QStringLiteral("中医"), QStringLiteral("呼吸内科"), QStringLiteral("咳嗽"),
          QStringLiteral("中医的方案"));
    TreatmentPlanViewer viewer(db(), ctx);
    // The fixture's own operator may not import, so the import action is hidden.
    EXPECT_FALSE(viewer.importAction()->isVisible());
    EXPECT_EQ(viewer.kindBox()->currentText(), QStringLiteral("西医"));
    QTreeWidget* tree = viewer.tree();
    const QStringList western = lines(tree);
    // Three units, each with one disease. Only five distinct lines are checked, since 高血压 appears
    // under two units.
    EXPECT_EQ(western.size(), 6);
    for (const char* line : {"心血管内科", "\t高血压", "妇产科", "肿瘤科", "\t肿瘤科"})
        EXPECT_TRUE(western.contains(QString::fromUtf8(line))) << line;

    struct Case
    {
        const char* unit;
        int disease; // -1: the unit node itself
        const char* shown;
    };
    const Case cases[] = {
        {"心血管内科", 0, "心内科的方案"}, {"妇产科", 0, "产科的方案"}, {"心血管内科", -1, ""},
        {"肿瘤科", 0, "同名的方案"},       {"肿瘤科", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        QTreeWidgetItem* unit = tree->findItems(QString::fromUtf8(c.unit), Qt::MatchExactly)[0];
        // The text box is preset so a click can be seen changing it: a disease shows its plan, and
        // a unit node clears the box.
        viewer.textBox()->setPlainText(QStringLiteral("之前的"));
        viewer.clickNode(c.disease < 0 ? unit : unit->child(c.disease));
        EXPECT_EQ(viewer.textBox()->toPlainText(), QString::fromUtf8(c.shown));
    }
    // Changing the kind rebuilds the tree with only that kind's plans and empties the text box.
    viewer.kindBox()->setCurrentText(QStringLiteral("中医"));
    EXPECT_EQ(lines(tree), (QStringList{QStringLiteral("呼吸内科"), QStringLiteral("\t咳嗽")}));
    EXPECT_TRUE(viewer.textBox()->toPlainText().isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_P(TreatmentPlanTest, an_unreadable_plan_is_reported_and_the_text_box_kept)
{
    // An empty value, short strings and plain text, none of which reads as a scrambled plan.
    const QStringList damaged = {QString(), QStringLiteral("A"), QStringLiteral("A0B"),
                                 QStringLiteral("XYXY"), QStringLiteral("诊疗方案")};
    for (int i = 0; i < damaged.size(); ++i)
        storeRaw(QStringLiteral("心血管内科"), QStringLiteral("坏的%1").arg(i), damaged[i]);
    TreatmentPlanViewer viewer(db(), ctx);
    QTreeWidgetItem* unit = viewer.tree()->topLevelItem(0);
    ASSERT_EQ(unit->childCount(), damaged.size());
    for (int i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(damaged[i].toStdString());
        viewer.textBox()->setPlainText(QStringLiteral("之前的"));
        messages.shown.clear();
        viewer.clickNode(unit->child(i));
        // The previous text stays, and exactly one warning names the damage.
        EXPECT_EQ(viewer.textBox()->toPlainText(), QStringLiteral("之前的"));
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].kind, QStringLiteral("warn"));
        EXPECT_EQ(messages.last(), QStringLiteral("此诊疗方案的内容无法读取，可能已经损坏。"));
    }
}

TEST_P(TreatmentPlanTest, the_administrator_imports_a_folder_stored_scrambled_and_replaces_plans)
{
    const QString text = QStringLiteral("【治疗方案】\n1. 休息；\n2. 对症治疗。\n");
    writeFile(folder.filePath(QStringLiteral("西医/心血管内科/高血压.txt")), text.toUtf8());
    // A byte order mark and Windows line ends are common in files from elsewhere.
    writeFile(folder.filePath(QStringLiteral("中医/呼吸内科/咳嗽（风寒袭肺证）.txt")),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("疏风散寒\r\n宣肺止咳").toUtf8());
    // Quotes in the unit and disease names test quoting in the stored values; one byte of content
    // is enough.
    writeFile(folder.filePath(QStringLiteral("西医/O'Brien科/病's.txt")), QByteArrayLiteral("x"));
    // A .doc file and a kind folder other than 西医 and 中医 are passed over, so the import counts
    // three plans.
    writeFile(folder.filePath(QStringLiteral("西医/心血管内科/说明.doc")), QByteArrayLiteral("?"));
    writeFile(folder.filePath(QStringLiteral("其他/科室/病.txt")), QByteArrayLiteral("?"));

    // Those who administer the ward's tables may import, nobody else.
    const struct
    {
        const char* office;
        const char* user;
        bool may;
    } who[] = {
        {"信息科", "Manager", true}, {"信息科", "林工", true}, {"心血管内科", "周雨婷", false}};
    for (const auto& w : who) {
        SCOPED_TRACE(w.user);
        WorkContext other;
        other.OperatorOffice = QString::fromUtf8(w.office);
        other.Operator = QString::fromUtf8(w.user);
        // Permission and the viewer's import action agree for each operator: 信息科 yes, another
        // office no.
        EXPECT_EQ(TreatmentPlanLibrary(db(), other).mayImport(), w.may);
        EXPECT_EQ(TreatmentPlanViewer(db(), other).importAction()->isVisible(), w.may);
    }
    TreatmentPlanLibrary library(db(), ctx);
    // The fixture's operator is refused, and nothing is stored.
    EXPECT_FALSE(library.importFolder(folder.path()));
    EXPECT_EQ(messages.last(), QStringLiteral("您无权导入诊疗方案,信息科操作员有此权限！"));
    EXPECT_EQ(plans(), 0);

    asAdministrator();
    ASSERT_TRUE(library.importFolder(folder.path()));
    EXPECT_EQ(messages.last(), QStringLiteral("已导入诊疗方案 3 个（新增 3 个，替换 0 个）。"));
    const QString stored = storedContent(QStringLiteral("心血管内科"), QStringLiteral("高血压"));
    // The stored content is scrambled, so the plain word is absent; plan() unscrambles it back to
    // the file's text.
    EXPECT_FALSE(stored.contains(QStringLiteral("治疗")));
    EXPECT_EQ(library.plan(QStringLiteral("西医"), QStringLiteral("心血管内科"),
                           QStringLiteral("高血压")),
              text);
    // The byte order mark is dropped and CR LF becomes LF.
    EXPECT_EQ(library.plan(QStringLiteral("中医"), QStringLiteral("呼吸内科"),
                           QStringLiteral("咳嗽（风寒袭肺证）")),
              QStringLiteral("疏风散寒\n宣肺止咳"));
    EXPECT_EQ(
        library.plan(QStringLiteral("西医"), QStringLiteral("O'Brien科"), QStringLiteral("病's")),
        QStringLiteral("x"));

    // Only this file changes, but the second import replaces all three existing plans and adds
    // none.
    writeFile(folder.filePath(QStringLiteral("西医/心血管内科/高血压.txt")),
              QStringLiteral("新方案").toUtf8());
    ASSERT_TRUE(library.importFolder(folder.path()));
    EXPECT_EQ(messages.last(), QStringLiteral("已导入诊疗方案 3 个（新增 0 个，替换 3 个）。"));
    EXPECT_EQ(plans(), 3);
    EXPECT_EQ(library.plan(QStringLiteral("西医"), QStringLiteral("心血管内科"),
                           QStringLiteral("高血压")),
              QStringLiteral("新方案"));
    // No error was shown at any point in the test.
    EXPECT_FALSE(messages.hasError());
}

TEST_P(TreatmentPlanTest, a_folder_with_a_bad_file_imports_nothing_and_names_the_file)
{
    asAdministrator();
    TreatmentPlanLibrary library(db(), ctx);
    // An empty folder is refused with its own message.
    EXPECT_FALSE(library.importFolder(folder.path()));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("文件夹中没有诊疗方案。")));

    writeFile(folder.filePath(QStringLiteral("西医/心血管内科/高血压.txt")),
              QStringLiteral("方案").toUtf8());
    writeFile(folder.filePath(QStringLiteral("西医/心血管内科/心衰.txt")),
              QByteArray("\xD0\xC4\xCB\xA5")); // GBK, not UTF-8
    // A file holding only a blank and a newline counts as empty.
    writeFile(folder.filePath(QStringLiteral("中医/心血管内科/胸痹.txt")),
              QByteArrayLiteral(" \n"));
    EXPECT_FALSE(library.importFolder(folder.path()));
    // Each bad file is listed with its path relative to the folder and the reason.
    EXPECT_EQ(messages.last(), QStringLiteral("以下文件不能导入，未导入任何诊疗方案：\n"
                                              "西医/心血管内科/心衰.txt：不是 UTF-8 编码的文本\n"
                                              "中医/心血管内科/胸痹.txt：内容为空"));
    // The valid 高血压 file is not stored either: one bad file stops the whole import.
    EXPECT_EQ(plans(), 0);
}

// One run of the suite per engine.
INSTANTIATE_TEST_SUITE_P(Engines, TreatmentPlanTest, testing::ValuesIn(allEngines()), EngineName());
