/*
 * Fills the demo ward database and then the demo templates dated kToday, once per database engine.
 * It checks that own, department and hospital lists each hold templates, and that every department
 * template loads into a DocumentEditor, shows text and is dated before kToday. Each reference
 * template is then masked with its own stored values, so the stored patient name must give way to
 * the {姓名} placeholder.
 */
#include "support/DemoWardDb.h"
#include "support/QtPrinters.h"

#include "data/Templates.h"
#include "data/Users.h"
#include "editor/DocumentEditor.h"
#include "templates/DemoTemplates.h"
#include "templates/TemplateMasking.h"

class DemoTemplatesTest : public DemoWardDbTest
{
protected:
    void fill(const QSqlDatabase& db) override
    {
        DemoWardDbTest::fill(db);
        // The templates go in after the ward's rows, under the same kToday that the creation dates
        // are checked against below.
        DemoTemplates::insert(db, kToday);
    }
};

TEST_P(DemoTemplatesTest, every_owner_has_templates_that_open)
{
    const QString cardio = QStringLiteral("心血管内科");
    const auto list = [&](Templates::Scope s, const QString& user, const QString& office) {
        return Templates::list(db(), s, user, office);
    };
    EXPECT_GE(list(Templates::Scope::Own, QStringLiteral("周雨婷"), cardio).size(), 1);
    EXPECT_GE(list(Templates::Scope::Department, QStringLiteral("周雨婷"), cardio).size(), 1);
    EXPECT_GE(list(Templates::Scope::Department, {}, QStringLiteral("妇产科")).size(), 1);
    const QList<Templates::Listed> hospital = list(Templates::Scope::Hospital, {}, {});
    const QList<Templates::Listed> references = Templates::references(db());
    // The hospital list also holds the reference templates, so this difference is the number of
    // plain hospital templates.
    EXPECT_GE(hospital.size() - references.size(), 3);
    EXPECT_GE(references.size(), 2);
    for (const QString& office : Users::departments(db())) {
        for (const Templates::Listed& l : list(Templates::Scope::Department, {}, office)) {
            SCOPED_TRACE(l.name.toStdString());
            const Templates::Template t = Templates::read(db(), l.no);
            DocumentEditor e;
            ASSERT_EQ(e.LoadFromText(t.note), 0);
            EXPECT_FALSE(e.GetPlainText().trimmed().isEmpty());
            EXPECT_LT(l.createDate, kToday) << "dated before the demo's day";
        }
    }
    // A reference template's stored values stand in its text, so that it shows them masked.
    for (const Templates::Listed& l : references) {
        SCOPED_TRACE(l.name.toStdString());
        DocumentEditor e;
        ASSERT_EQ(e.LoadFromText(Templates::read(db(), l.no).note), 0);
        TemplateMasking::apply(e, TemplateMasking::storedValues(l));
        // A reference with no stored name is skipped, since an empty name would be "contained" in
        // any text.
        if (!l.xm.isEmpty()) {
            EXPECT_FALSE(e.GetPlainText().contains(l.xm));
            EXPECT_TRUE(e.GetPlainText().contains(QStringLiteral("{姓名}")));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoTemplatesTest, testing::ValuesIn(allEngines()), EngineName());
