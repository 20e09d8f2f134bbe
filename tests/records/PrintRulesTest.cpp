/*
 * Tests PrintRules as pure functions: refusal reads a WorkContext and returns an empty text when
 * printing is allowed or the reason it is not, and markFor turns a trace mode and mark sequence
 * into whether to print and what mark, revision state and context update follow.
 */
#include "support/QtPrinters.h"

#include "core/WorkContext.h"
#include "records/PrintRules.h"

#include <gtest/gtest.h>

TEST(PrintRulesTest, who_may_print_what)
{
    struct Case
    {
        const char* operatorName;
        const char* ownLevel;
        const char* mode;
        const char* saveFlag;
        const char* refusal;
    };
    // The attending doctor is always 吴医生 at level 7. A same-level colleague is refused only in
    // modes 1, 3, 5 and 6, and an unsaved or empty save flag is refused even for the attending
    // doctor.
    const Case cases[] = {
        {"吴医生", "7", "1", "已保存", ""},                  // the attending doctor
        {"周主任", "9", "1", "已保存", ""},                  // a higher level
        {"郑同事", "7", "1", "已保存", "您无权打印此病历!"}, // same level, traced mode
        {"郑同事", "7", "3", "已保存", "您无权打印此病历!"},
        {"郑同事", "7", "5", "已保存", "您无权打印此病历!"},
        {"郑同事", "7", "6", "已保存", "您无权打印此病历!"},
        {"郑同事", "7", "2", "已保存", ""},
        {"郑同事", "7", "4", "已保存", ""},
        {"郑同事", "7", "全部留痕", "已保存", ""},
        {"新医生", "6", "2", "已保存", ""},
        {"吴医生", "7", "1", "未保存", "请保存后再进行打印操作"},
        {"周主任", "9", "1", "", "请保存后再进行打印操作"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operatorName) + " mode " + c.mode);
        WorkContext ctx;
        ctx.MedType = QStringLiteral("入院记录");
        ctx.Operator = QString::fromUtf8(c.operatorName);
        ctx.OperatorLevel = QString::fromUtf8(c.ownLevel);
        ctx.setMainDoctor(QStringLiteral("吴医生"));
        ctx.MainDoctorLevel = QStringLiteral("7");
        ctx.TraceMode = QString::fromUtf8(c.mode);
        ctx.SaveFlag = QString::fromUtf8(c.saveFlag);
        EXPECT_EQ(PrintRules::refusal(ctx), QString::fromUtf8(c.refusal));
    }
    WorkContext none;
    EXPECT_EQ(PrintRules::refusal(none), QStringLiteral("没有选择病历类型,没有文书需要打印"));
    WorkContext lost;
    lost.MedType = QStringLiteral("入院记录");
    lost.Operator = QStringLiteral("郑同事");
    lost.OperatorLevel = QStringLiteral("7");
    // The main doctor's level stays empty here, and the refusal then mentions the attending
    // physician.
    lost.setMainDoctor(QStringLiteral("外科医生")); // not a user of this department: no level
    lost.TraceMode = QStringLiteral("1");
    EXPECT_TRUE(PrintRules::refusal(lost).contains(QStringLiteral("主治医师")));
}

TEST(PrintRulesTest, what_printing_writes_by_trace_mode)
{
    struct Case
    {
        const char* mode;
        const char* seq;
        bool print;
        const char* newMark;
        bool lastPrinter;
        const char* revisionState;
    };
    // A new mark is the sequence plus one, so mode 6 with seq 9 gives 10. Modes 2 and 3 print with
    // no new mark, mode 8 does not print, and a non-numeric sequence stops printing in mode 1.
    const Case cases[] = {
        {"1", "1", true, "2", true, "修订中"},   {"2", "1", true, "", false, "未修订中"},
        {"3", "4", true, "", false, "未修订中"}, {"4", "2", true, "3", false, "修订中"},
        {"5", "1", true, "2", true, ""},         {"6", "9", true, "10", true, ""},
        {"7", "1", true, "2", true, ""},         {"8", "1", false, "", false, ""},
        {"1", "x", false, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + " seq " + c.seq);
        const PrintRules::Mark m = PrintRules::markFor(
            RecordStates::traceMode(QString::fromUtf8(c.mode)), QString::fromUtf8(c.seq));
        EXPECT_EQ(m.print, c.print);
        EXPECT_EQ(m.newMarkState, QString::fromUtf8(c.newMark));
        EXPECT_EQ(m.contextLastPrinter, c.lastPrinter);
        EXPECT_EQ(m.revisionState, QString::fromUtf8(c.revisionState));
    }
    // In this mode a non-numeric sequence also fills error.
    EXPECT_FALSE(PrintRules::markFor(RecordStates::TraceMode::SuperiorsTraced, QStringLiteral("x"))
                     .error.isEmpty());
    // An upper band edge of 400 gives a default lower edge of 1000.
    EXPECT_EQ(PrintRules::lowerFor(400), 1000);
}
