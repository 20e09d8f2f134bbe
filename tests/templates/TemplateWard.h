/*
 * Seeds a small ward in SetUp for each engine, and gives tests a logged-in context plus an editor
 * holding patient 1001's stored record. Tests call loginOnRecord before using ctx or record, which
 * are null until then. choosePatientNode then changes that same context, and TearDown releases the
 * editor and the context before DbTest tears down the database. addTemplate inserts the four
 * templates numbered 20260101080001 to …04: one each owned by 吴医生, by 心血管内科 and by 全院, and a 全院
 * reference template.
 */
#pragma once

#include "../data/Fixtures.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/TestDatabase.h"

#include "core/WorkContext.h"
#include "data/Templates.h"
#include "data/Users.h"
#include "data/WorkContextLoader.h"
#include "editor/DocumentEditor.h"

#include <memory>

// A small ward for the template tests, on each engine: in 心血管内科 the attending doctor 吴医生
// (7), his superior 周主任 (9) and colleague 郑同事 (7), the administrator; patient 1001 陈建华
// of 吴医生 with a saved 入院记录; and templates of each owner.
class TemplateWard : public DbTest
{
protected:
    static inline const QString Cardio = QStringLiteral("心血管内科");
    static inline const QString Admission = QStringLiteral("入院记录");

    void SetUp() override
    {
        DbTest::SetUp();
        // When DbTest::SetUp has skipped the test, nothing is seeded.
        if (IsSkipped())
            return;
        Fixtures::addUser(db(), Cardio, QStringLiteral("吴医生"), QString(), QStringLiteral("7"));
        Fixtures::addUser(db(), Cardio, QStringLiteral("周主任"), QString(), QStringLiteral("9"));
        Fixtures::addUser(db(), Cardio, QStringLiteral("郑同事"), QString(), QStringLiteral("7"));
        Fixtures::addUser(db(), Users::InformationOffice, QStringLiteral("Manager"), QString(),
                          QStringLiteral("9"));
        Fixtures::addPatient(db(), QStringLiteral("1001"), QStringLiteral("陈建华"), Cardio,
                             QStringLiteral("吴医生"), QStringLiteral("0"));
        // The type's initial page has a placeholder, which is different from the record text
        // below.
        Fixtures::addType(db(), Admission, QStringLiteral("1"),
                          Fixtures::documentText(QStringLiteral("入院记录初始页面 {姓名}")));
        // Tests check for the text 病历原文 to show that the record itself was left untouched.
        Fixtures::addRecord(db(), QStringLiteral("1001"), Admission, QStringLiteral("1"),
                            Fixtures::documentText(QStringLiteral("病历原文")),
                            QStringLiteral("2099-01-01 00:00:00"));
        addTemplate(QStringLiteral("20260101080001"), QStringLiteral("吴的模板"),
                    QStringLiteral("吴医生"), QStringLiteral("吴医生"),
                    QStringLiteral("吴的模板：{姓名}，{性别}"));
        addTemplate(QStringLiteral("20260101080002"), QStringLiteral("科室模板"), Cardio,
                    QStringLiteral("周主任"), QStringLiteral("科室模板：{姓名}"));
        addTemplate(QStringLiteral("20260101080003"), QStringLiteral("全院模板"),
                    QStringLiteral("全院"), QStringLiteral("Manager"),
                    QStringLiteral("全院模板：{姓名}"));
        // A reference template's text already carries a patient's details, and its row stores the
        // same values in xm, xb and nl.
        addTemplate(QStringLiteral("20260101080004"), QStringLiteral("参考模板"),
                    QStringLiteral("全院"), QStringLiteral("Manager"),
                    QStringLiteral("参考：刘建国，男，67岁"), true);
    }

    void TearDown() override
    {
        // The context's handlers hold the connection; they go before the database does.
        record.reset();
        ctx.reset();
        DbTest::TearDown();
    }

    void addTemplate(const QString& no, const QString& name, const QString& owner,
                     const QString& creator, const QString& text, bool reference = false)
    {
        Templates::Row row;
        row.no = no;
        row.name = name;
        row.type = Admission;
        // Empty text is stored as the placeholder 无内容 rather than as a document.
        row.note = text.isEmpty() ? QStringLiteral("无内容") : Fixtures::documentText(text);
        row.operatorName = creator;
        row.holdOperator = owner;
        row.createDate = QStringLiteral("2026-01-01 08:00:00");
        row.reference = reference;
        if (reference) {
            row.xm = QStringLiteral("刘建国");
            row.xb = QStringLiteral("男");
            row.nl = QStringLiteral("67岁");
            row.hsName = QStringLiteral("系统");
        }
        Templates::insertRow(db(), row);
    }

    // Logs in and chooses patient 1001, his record of `type` open in the main editor as it is
    // stored.
    void loginOnRecord(const QString& user, const QString& office = Cardio,
                       const QString& type = Admission)
    {
        // Fresh objects on each call, so a test that logs in again, or loops over cases, starts
        // from the stored record. The earlier objects are destroyed by the assignment.
        ctx = std::make_unique<WorkContext>();
        record = std::make_unique<DocumentEditor>();
        // install gets the database before loadOperator loads the user of `office` into the
        // context.
        WorkContextLoader::install(*ctx, db());
        WorkContextLoader::loadOperator(*ctx, db(), office, user);
        ctx->setPatId(QStringLiteral("1001"));
        ctx->PatName = QStringLiteral("陈建华");
        ctx->ParentNode = QStringLiteral("1001：陈建华_12");
        ctx->SelPatId = QStringLiteral("1001");
        // Selecting the record's type makes a record, not the patient node, the current choice.
        ctx->SelMedType = ctx->MedType = ctx->SelectedNode = type;
        ctx->DocumentKind = QStringLiteral("医");
        ctx->setOpenRequest(QStringLiteral("姓名:陈建华住院号:1001病历类型:") + type);
        const auto stored = Sql::scalar(
            db(), QStringLiteral("SELECT MedNote FROM EH_MedNote WHERE PatId = ? AND MedType = ?"),
            {QStringLiteral("1001"), type});
        // The editor holds the record as stored in EH_MedNote for this patient and type.
        record->LoadFromText(stored.toString());
        // Marks the loaded content as saved, so only later changes count as edits.
        record->NotifySaved();
    }

    // Chooses the patient's node instead of a record.
    void choosePatientNode()
    {
        // The reverse of what loginOnRecord set: no type, the patient node selected, no document
        // kind and no open request.
        ctx->MedType = WorkContext::NoTypeSelected;
        ctx->SelectedNode = ctx->ParentNode;
        ctx->DocumentKind.clear();
        ctx->setOpenRequest(QString());
    }

    // The stored note of template `no`, used to load a template or to compare an editor against
    // it.
    QString note(const QString& no) { return Templates::read(db(), no).note; }

    // Null until loginOnRecord; reset in TearDown before the context.
    std::unique_ptr<WorkContext> ctx;
    std::unique_ptr<DocumentEditor> record;
    // Collects every message shown and gives the replies queued in answers.
    RecordingMessages messages;
};
