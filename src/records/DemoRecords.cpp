#include "records/DemoRecords.h"

#include "core/DateTimeText.h"
#include "data/Records.h"
#include "data/Sql.h"
#include "editor/DocumentXml.h"
#include "editor/EditController.h"
#include "editor/EditorDocument.h"
#include "records/TraceRules.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <map>
#include <optional>
#include <span>
#include <vector>

// Documents are built on the editor's document model and edit controller, the parts the editor
// widget itself writes and tracks with: the database is also created by the command-line set-up,
// where no widget may exist.

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// ---------------------------------------------------------------------------------------------
// Pages

enum class Kind
{
    Title,     // the hospital line and the record's name
    Patient,   // who the record is about
    Fields,    // "label：value" lines laid out two to a row
    Heading,   // a centred bold line
    Section,   // bold label, then text
    Text,      // indented paragraphs; `key` names them for a record's own text
    Stamp,     // the bold date line progress notes begin with
    Vitals,    // the vital-signs table
    Diagnoses, // bold label, then the four admission diagnoses
    Signature, // right-aligned
};

struct Item
{
    Kind kind;
    const char* key; // the label for sections, a name for the others
    const char* text;
};

// In bodies, a line beginning with '@' is a date line of its own (later entries of a note).

// clang-format off
constexpr Item kAdmission[] = {
    {Kind::Title, "", "入院记录"},
    {Kind::Patient, "", ""},
    {Kind::Fields, "基本信息", "姓名：{姓名}\n出生地：{出生地省}{出生地市}\n性别：{性别}\n民族：{民族}\n年龄：{年龄}\n职业：{职业}\n婚姻：{婚姻}\n入院时间：{入院日期}\n病史陈述者：本人\n可靠程度：可靠"},
    {Kind::Section, "主诉：", "{主诉}"},
    {Kind::Section, "现病史：", "患者于    前无明显诱因出现……（起病时间及诱因，主要症状的部位、性质、持续时间、程度、缓解或加重因素，伴随症状，院外诊治经过及效果，发病以来精神、饮食、睡眠、大小便及体重变化）。门诊以“{门急诊诊断}”收入我科。"},
    {Kind::Section, "既往史：", "平素健康状况一般。否认高血压、糖尿病、冠心病病史，否认肝炎、结核等传染病病史，否认手术、外伤及输血史，否认食物、药物过敏史，预防接种史随当地进行。"},
    {Kind::Section, "个人史：", "生于{出生地省}{出生地市}，久居当地，无疫区、疫水接触史，无毒物、放射性物质接触史，无吸烟、饮酒嗜好。"},
    {Kind::Section, "婚育史：", "{婚姻}，配偶及子女体健。"},
    {Kind::Section, "月经史：", "（女性患者）初潮  岁，经期  天，周期  天，末次月经    年  月  日，经量中等，无痛经。"},
    {Kind::Section, "家族史：", "父母体健，否认家族中类似疾病史，否认家族遗传病及传染病病史。"},
    {Kind::Heading, "", "体 格 检 查"},
    {Kind::Vitals, "生命体征", ""},
    {Kind::Text, "一般情况", "发育正常，营养中等，神志清楚，精神可，自主体位，查体合作。全身皮肤黏膜无黄染及出血点，浅表淋巴结未触及肿大。头颅无畸形，双侧瞳孔等大等圆，对光反射灵敏。颈软，气管居中，甲状腺未触及肿大，颈静脉无怒张。"},
    {Kind::Text, "胸腹", "胸廓对称，双肺呼吸音清，未闻及干湿性啰音。心界不大，心率  次/分，律齐，各瓣膜听诊区未闻及病理性杂音。腹平软，无压痛及反跳痛，肝脾肋下未触及，移动性浊音阴性，肠鸣音正常。脊柱四肢无畸形，双下肢无水肿。生理反射存在，病理反射未引出。"},
    {Kind::Section, "专科检查：", "（按专科要求记录）"},
    {Kind::Section, "辅助检查：", "（入院前及入院后24小时内的重要检查结果，注明检查日期及医疗机构）"},
    {Kind::Diagnoses, "初步诊断：", ""},
    {Kind::Signature, "签名", "医师签名：×××医师　　记录时间：    年  月  日  时  分"},
};

constexpr Item kFirstCourse[] = {
    {Kind::Title, "", "首次病程记录"},
    {Kind::Patient, "", ""},
    {Kind::Stamp, "时间", "    年  月  日  时  分"},
    {Kind::Text, "开头", "患者{姓名}，{性别}，{年龄}，因“{主诉}”于{入院日期}入院。"},
    {Kind::Section, "一、病例特点：", ""},
    {Kind::Text, "病例特点", "1. 病史：……\n2. 体格检查：T   ℃，P   次/分，R   次/分，BP    /   mmHg。……\n3. 辅助检查：……"},
    {Kind::Section, "二、拟诊讨论：", ""},
    {Kind::Text, "诊断依据", "1. 诊断依据：（根据病史、体征及辅助检查进行归纳分析）"},
    {Kind::Text, "鉴别诊断", "2. 鉴别诊断：（列出需要鉴别的疾病及鉴别要点）"},
    {Kind::Diagnoses, "三、初步诊断：", ""},
    {Kind::Section, "四、诊疗计划：", ""},
    {Kind::Text, "诊疗计划", "1. 完善血常规、尿常规、粪常规、肝肾功能、电解质、凝血功能、心电图、胸部X线等检查。\n2. （针对病情的治疗措施）\n3. 向患者及家属交代病情，签署相关知情同意书。"},
    {Kind::Signature, "签名", "医师签名：×××医师"},
};

constexpr Item kDailyCourse[] = {
    {Kind::Title, "", "日常病程记录"},
    {Kind::Patient, "", ""},
    {Kind::Stamp, "时间", "    年  月  日  时  分"},
    {Kind::Text, "病程", "患者今日……（症状变化，睡眠、饮食、大小便，查体所见，新回报的检查结果及分析，病情变化与处理，医嘱调整及理由，向患者及家属交代的情况）"},
    {Kind::Signature, "签名", "医师签名：×××医师"},
};

constexpr Item kSuperiorRound[] = {
    {Kind::Title, "", "上级医师查房记录"},
    {Kind::Patient, "", ""},
    {Kind::Stamp, "时间", "    年  月  日  时  分　　×××主任医师查房记录"},
    {Kind::Section, "病情：", "（患者症状、体征变化，新的检查结果）"},
    {Kind::Section, "查房意见：", "×××主任医师查房后指出：1. 诊断及诊断依据……2. 鉴别诊断……3. 诊疗意见……"},
    {Kind::Section, "执行情况：", "遵上级医师指示执行。"},
    {Kind::Signature, "签名", "记录医师：×××医师　　审核医师：×××主任医师"},
};

constexpr Item kDifficultCase[] = {
    {Kind::Title, "", "疑难病例讨论记录"},
    {Kind::Patient, "", ""},
    {Kind::Fields, "讨论信息", "讨论时间：    年  月  日  时  分\n讨论地点：医生办公室\n主持人：×××主任医师\n记录人：×××医师"},
    {Kind::Section, "参加人员：", "（姓名及专业技术职称）"},
    {Kind::Section, "病历摘要：", "（经治医师汇报病史、诊疗经过及目前情况）"},
    {Kind::Section, "讨论目的：", "明确诊断，制定下一步诊疗方案。"},
    {Kind::Section, "讨论意见：", "（按发言顺序记录发言者的姓名、职称及具体意见）"},
    {Kind::Section, "主持人小结：", ""},
    {Kind::Signature, "签名", "记录者：×××医师　　主持人签名：×××主任医师"},
};

constexpr Item kConsultation[] = {
    {Kind::Title, "", "会诊记录"},
    {Kind::Patient, "", ""},
    {Kind::Section, "会诊类型：", "□普通会诊（48小时内完成）　□急会诊（10分钟内到达）"},
    {Kind::Section, "邀请科室：", ""},
    {Kind::Section, "病历摘要：", "患者{姓名}，{性别}，{年龄}，因“{主诉}”入院。（简要病情、主要检查结果及诊疗经过）"},
    {Kind::Section, "目前诊断：", "{诊断1}"},
    {Kind::Section, "会诊目的：", ""},
    {Kind::Signature, "申请", "申请医师：×××医师　　申请时间：    年  月  日  时  分"},
    {Kind::Heading, "", "会 诊 意 见"},
    {Kind::Section, "会诊意见：", "（会诊医师对病情的分析、诊断意见及诊疗建议）"},
    {Kind::Signature, "签名", "会诊科室：        会诊医师：×××医师　　会诊时间：    年  月  日  时  分"},
};

constexpr Item kPreoperativeSummary[] = {
    {Kind::Title, "", "术前小结"},
    {Kind::Patient, "", ""},
    {Kind::Section, "简要病情：", ""},
    {Kind::Section, "术前诊断：", "{诊断1}"},
    {Kind::Section, "手术指征：", ""},
    {Kind::Section, "拟施手术：", ""},
    {Kind::Section, "拟施麻醉：", ""},
    {Kind::Section, "术前准备：", "术前检查已完善，未见明显手术禁忌；已备皮，术前禁食、禁饮。"},
    {Kind::Section, "注意事项：", ""},
    {Kind::Section, "手术者术前查看患者情况：", ""},
    {Kind::Signature, "签名", "医师签名：×××医师　　记录时间：    年  月  日  时  分"},
};

constexpr Item kPreoperativeDiscussion[] = {
    {Kind::Title, "", "术前讨论记录"},
    {Kind::Patient, "", ""},
    {Kind::Fields, "讨论信息", "讨论时间：    年  月  日  时  分\n讨论地点：医生办公室\n主持人：×××主任医师\n记录人：×××医师"},
    {Kind::Section, "参加人员：", "（姓名及专业技术职称）"},
    {Kind::Section, "术前诊断：", "{诊断1}"},
    {Kind::Section, "手术指征：", ""},
    {Kind::Section, "拟施手术方式及麻醉方式：", ""},
    {Kind::Section, "术中、术后可能出现的风险及防范措施：", ""},
    {Kind::Section, "讨论意见：", ""},
    {Kind::Section, "主持人小结：", ""},
    {Kind::Signature, "签名", "记录者：×××医师　　主持人签名：×××主任医师"},
};

constexpr Item kConsent[] = {
    {Kind::Title, "", "手术知情同意书"},
    {Kind::Patient, "", ""},
    {Kind::Section, "术前诊断：", "{诊断1}"},
    {Kind::Section, "拟施手术名称：", ""},
    {Kind::Section, "手术目的：", ""},
    {Kind::Section, "替代医疗方案：", ""},
    {Kind::Section, "手术风险及可能出现的并发症：", "1. 麻醉意外，严重者可致心跳呼吸骤停；\n2. 术中、术后出血，必要时输血或再次手术；\n3. 感染：切口感染、腹腔感染、肺部感染等；\n4. 邻近器官、血管、神经损伤；\n5. 术后血栓形成及栓塞，严重者危及生命；\n6. 其他难以预料的意外情况。"},
    {Kind::Text, "声明", "医师已向我详细告知上述内容，我已充分理解手术的必要性及风险，经慎重考虑，同意接受该手术，并授权医师在术中根据实际情况作相应处理。"},
    {Kind::Signature, "患者", "患者签名：          签名日期：    年  月  日"},
    {Kind::Signature, "委托人", "授权委托人签名：          与患者关系：          签名日期：    年  月  日"},
    {Kind::Signature, "签名", "医师签名：×××医师　　签名日期：    年  月  日"},
};

constexpr Item kOperation[] = {
    {Kind::Title, "", "手术记录"},
    {Kind::Patient, "", ""},
    {Kind::Fields, "手术信息", "手术日期：    年  月  日\n手术时间：  时  分至  时  分\n术前诊断：{诊断1}\n术中诊断：\n手术名称：\n手术者：\n助手：\n麻醉方式：\n麻醉医师：\n器械护士："},
    {Kind::Section, "手术经过：", "（患者体位，消毒铺巾，切口部位及长度，术中所见，病灶处理及手术步骤，止血，引流放置，清点器械敷料，关闭切口）"},
    {Kind::Section, "术中情况：", "术中出血约  ml，输血  ml，尿量  ml。"},
    {Kind::Section, "标本处理：", "切除标本已示家属，送病理检查。"},
    {Kind::Section, "术后处理：", ""},
    {Kind::Signature, "签名", "手术者签名：×××医师　　记录时间：    年  月  日  时  分"},
};

constexpr Item kPostoperativeCourse[] = {
    {Kind::Title, "", "术后首次病程记录"},
    {Kind::Patient, "", ""},
    {Kind::Stamp, "时间", "    年  月  日  时  分"},
    {Kind::Section, "手术时间：", ""},
    {Kind::Section, "麻醉方式：", ""},
    {Kind::Section, "手术方式：", ""},
    {Kind::Section, "术中诊断：", ""},
    {Kind::Section, "手术简要经过：", ""},
    {Kind::Section, "术后处理措施：", "1. 心电监护、吸氧；2. 禁食、补液；3. 预防感染；4. 观察切口及引流情况。"},
    {Kind::Section, "术后注意事项：", "密切观察生命体征、切口渗血及引流液的量与性状，警惕出血、感染等并发症。"},
    {Kind::Signature, "签名", "医师签名：×××医师"},
};

constexpr Item kHandover[] = {
    {Kind::Title, "", "交接班记录"},
    {Kind::Patient, "", ""},
    {Kind::Section, "交班时间：", "    年  月  日  时  分"},
    {Kind::Section, "主诉：", "{主诉}"},
    {Kind::Section, "入院情况：", ""},
    {Kind::Section, "入院诊断：", "{诊断1}"},
    {Kind::Section, "诊疗经过：", ""},
    {Kind::Section, "目前情况：", ""},
    {Kind::Section, "目前诊断：", ""},
    {Kind::Section, "交班注意事项：", ""},
    {Kind::Signature, "交班", "交班医师：×××医师"},
    {Kind::Heading, "", "接 班 记 录"},
    {Kind::Section, "接班诊疗计划：", ""},
    {Kind::Signature, "签名", "接班医师：×××医师　　接班时间：    年  月  日  时  分"},
};

constexpr Item kStageSummary[] = {
    {Kind::Title, "", "阶段小结"},
    {Kind::Patient, "", ""},
    {Kind::Section, "入院时间：", "{入院日期}"},
    {Kind::Section, "小结时间：", "    年  月  日"},
    {Kind::Section, "主诉：", "{主诉}"},
    {Kind::Section, "入院情况：", ""},
    {Kind::Section, "入院诊断：", "{诊断1}"},
    {Kind::Section, "诊疗经过：", ""},
    {Kind::Section, "目前情况：", ""},
    {Kind::Section, "目前诊断：", ""},
    {Kind::Section, "诊疗计划：", ""},
    {Kind::Signature, "签名", "医师签名：×××医师"},
};

constexpr Item kRescue[] = {
    {Kind::Title, "", "抢救记录"},
    {Kind::Patient, "", ""},
    {Kind::Stamp, "时间", "    年  月  日  时  分"},
    {Kind::Section, "病情变化：", ""},
    {Kind::Section, "抢救时间：", "  时  分至  时  分"},
    {Kind::Section, "抢救措施：", ""},
    {Kind::Section, "参加抢救人员：", "（姓名及专业技术职称）"},
    {Kind::Section, "抢救结果：", ""},
    {Kind::Text, "补记", "（因抢救未能及时书写的，应在抢救结束后6小时内据实补记，并注明补记时间。）"},
    {Kind::Signature, "签名", "医师签名：×××医师"},
};

constexpr Item kCriticalNotice[] = {
    {Kind::Title, "", "病危（重）通知书"},
    {Kind::Patient, "", ""},
    {Kind::Section, "患者家属：", ""},
    {Kind::Text, "通知", "患者{姓名}因“{主诉}”于{入院日期}入住我院{住院科室}，目前诊断：{诊断1}。患者目前病情危重，虽经积极救治，仍可能随时出现病情恶化，危及生命。医护人员将全力救治，特此通知，请家属理解并配合治疗。"},
    {Kind::Signature, "家属", "家属签名：          与患者关系：          "},
    {Kind::Signature, "签名", "医师签名：×××医师　　通知时间：    年  月  日  时  分"},
};

constexpr Item kDischarge[] = {
    {Kind::Title, "", "出院记录"},
    {Kind::Patient, "", ""},
    {Kind::Fields, "住院信息", "入院时间：{入院日期}\n出院时间：    年  月  日\n住院天数：  天"},
    {Kind::Section, "入院情况：", ""},
    {Kind::Diagnoses, "入院诊断：", ""},
    {Kind::Section, "诊疗经过：", ""},
    {Kind::Section, "出院诊断：", ""},
    {Kind::Section, "出院情况：", ""},
    {Kind::Section, "出院医嘱：", "1. 注意休息，合理饮食；\n2. 出院带药：……\n3. 定期门诊复查，如有不适及时就诊。"},
    {Kind::Signature, "签名", "医师签名：×××医师"},
};

constexpr Item kDeath[] = {
    {Kind::Title, "", "死亡记录"},
    {Kind::Patient, "", ""},
    {Kind::Fields, "住院信息", "入院时间：{入院日期}\n死亡时间：    年  月  日  时  分\n住院天数：  天"},
    {Kind::Section, "入院情况：", ""},
    {Kind::Diagnoses, "入院诊断：", ""},
    {Kind::Section, "诊疗经过：", "（重点记录病情演变及抢救经过）"},
    {Kind::Section, "死亡原因：", ""},
    {Kind::Section, "死亡诊断：", ""},
    {Kind::Signature, "签名", "医师签名：×××医师"},
};
// clang-format on

// The national time limits are kept where there is one; the others have no limit (no hours).
struct TypeEntry
{
    const char* name;
    const char* traces;
    const char* limit;
    int hours; // 0: none
    const char* interfaceCode;
    const char* comment;
    std::span<const Item> page;
};

// clang-format off
const TypeEntry kTypes[] = {
    {"入院记录", "1", "1", 24, "RYJL", "入院后24小时内完成", kAdmission},
    {"首次病程记录", "6", "1", 8, "SCBCJL", "入院后8小时内完成", kFirstCourse},
    {"日常病程记录", "2", "0", 0, "RCBCJL", "病危每天、病重至少每2天、病情稳定至少每3天记录一次", kDailyCourse},
    {"上级医师查房记录", "4", "1", 48, "SJYSCFJL", "主治医师首次查房在入院后48小时内完成", kSuperiorRound},
    {"疑难病例讨论记录", "7", "0", 0, "YNBLTLJL", "提交后由上级医师审阅修改", kDifficultCase},
    {"会诊记录", "3", "1", 48, "HZJL", "普通会诊48小时内完成，急会诊10分钟内到场", kConsultation},
    {"术前小结", "1", "0", 0, "SQXJ", "手术前完成", kPreoperativeSummary},
    {"术前讨论记录", "7", "0", 0, "SQTLJL", "手术前完成，提交后由上级医师审阅", kPreoperativeDiscussion},
    {"手术知情同意书", "5", "0", 0, "SSZQTYS", "术前签署", kConsent},
    {"手术记录", "1", "1", 24, "SSJL", "术后24小时内由手术者完成", kOperation},
    {"术后首次病程记录", "6", "0", 0, "SHSCBCJL", "术后即时完成", kPostoperativeCourse},
    {"交接班记录", "2", "0", 0, "JJBJL", "交班前由交班医师书写，接班后24小时内由接班医师完成接班记录", kHandover},
    {"阶段小结", "2", "0", 0, "JDXJ", "住院时间较长者每月一次", kStageSummary},
    {"抢救记录", "1", "1", 6, "QJJL", "抢救结束后6小时内据实补记", kRescue},
    {"病危（重）通知书", "5", "0", 0, "BWTZS", "病情危重时及时告知家属", kCriticalNotice},
    {"出院记录", "5", "1", 24, "CYJL", "出院后24小时内完成", kDischarge},
    {"死亡记录", "1", "1", 24, "SWJL", "死亡后24小时内完成", kDeath},
};
// clang-format on

// ---------------------------------------------------------------------------------------------
// Writing a page

struct Vitals
{
    const char* t = "    ";
    const char* p = "    ";
    const char* r = "    ";
    const char* bp = "   /   ";
};

// A record's own text: replaces the page's text of the same key; an empty text drops the item.
struct Content
{
    std::map<QString, QString> texts;
    Vitals vitals;
};

QTextCharFormat bodyFormat(double size = 12, bool bold = false)
{
    QTextCharFormat f;
    f.setFontFamilies({u("宋体")});
    f.setFontPointSize(size);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

QTextBlockFormat blockFormat(Qt::Alignment align = Qt::AlignLeft, double indent = 0)
{
    QTextBlockFormat b;
    b.setAlignment(align);
    b.setTextIndent(indent);
    b.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    return b;
}

constexpr double kIndent = 24; // two characters of 12 pt

class PageWriter
{
public:
    explicit PageWriter(QTextDocument* sheet) : cursor_(sheet) {}

    void render(std::span<const Item> page, const Content* content)
    {
        for (const Item& item : page) {
            QString text = u(item.text);
            if (content) {
                const auto it = content->texts.find(u(item.key));
                if (it != content->texts.end()) {
                    if (it->second.isEmpty())
                        continue;
                    text = it->second;
                }
            }
            const Vitals vitals = content ? content->vitals : Vitals{};
            switch (item.kind) {
            case Kind::Title:
                title(text);
                break;
            case Kind::Patient:
                patient();
                break;
            case Kind::Fields:
                fields(text);
                break;
            case Kind::Heading:
                paragraph(blockFormat(Qt::AlignHCenter), text, bodyFormat(12, true));
                break;
            case Kind::Section:
                section(u(item.key), text);
                break;
            case Kind::Text:
                lines(text);
                break;
            case Kind::Stamp:
                paragraph(blockFormat(), text, bodyFormat(12, true));
                break;
            case Kind::Vitals:
                vitalSigns(vitals);
                break;
            case Kind::Diagnoses:
                diagnoses(u(item.key));
                break;
            case Kind::Signature:
                paragraph(blockFormat(Qt::AlignRight), text, bodyFormat());
                break;
            }
        }
    }

private:
    // The first paragraph of a sheet exists already; later ones are added.
    void paragraph(const QTextBlockFormat& block, const QString& text,
                   const QTextCharFormat& format)
    {
        if (started_)
            cursor_.insertBlock(block, format);
        else {
            cursor_.setBlockFormat(block);
            cursor_.setBlockCharFormat(format);
            started_ = true;
        }
        cursor_.insertText(text, format);
    }

    void title(const QString& name)
    {
        QTextBlockFormat b = blockFormat(Qt::AlignHCenter);
        b.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
        paragraph(b, u("[YYMC]院"), bodyFormat(18, true));
        QTextCharFormat f = bodyFormat(16, true);
        f.setFontLetterSpacingType(QFont::PercentageSpacing);
        f.setFontLetterSpacing(130);
        b.setTopMargin(6);
        b.setBottomMargin(6);
        paragraph(b, name, f);
    }

    // Cells are filled through their own cursors; the writing cursor moves on below the table.
    QTextTable* table(int rows, int columns, bool ruled, const QList<double>& widths)
    {
        paragraph(blockFormat(), QString(), bodyFormat(ruled ? 12 : 10.5));
        QTextTableFormat t;
        t.setBorder(ruled ? 1 : 0);
        t.setBorderBrush(Qt::black);
        t.setBorderCollapse(true);
        t.setCellPadding(ruled ? 4 : 1);
        t.setCellSpacing(0);
        t.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QList<QTextLength> w;
        for (double p : widths)
            w << QTextLength(QTextLength::PercentageLength, p);
        t.setColumnWidthConstraints(w);
        QTextTable* tbl = cursor_.insertTable(rows, columns, t);
        cursor_ = tbl->lastCursorPosition();
        cursor_.movePosition(QTextCursor::NextBlock);
        started_ = false;
        return tbl;
    }

    static void cell(QTextTable* t, int row, int column, const QString& text,
                     const QTextCharFormat& format, Qt::Alignment align = Qt::AlignLeft)
    {
        QTextCursor c = t->cellAt(row, column).firstCursorPosition();
        QTextBlockFormat b;
        b.setAlignment(align);
        c.setBlockFormat(b);
        c.setBlockCharFormat(format);
        c.insertText(text, format);
    }

    void patient()
    {
        const QTextCharFormat f = bodyFormat(10.5);
        QTextTable* t = table(2, 4, false, {22, 18, 20, 40});
        const char* cells[2][4] = {
            {"姓名：{姓名}", "性别：{性别}", "年龄：{年龄}", "住院号：{住院号}"},
            {"科室：{住院科室}", "床号：{床号}", "", "入院日期：{入院日期}"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                cell(t, r, c, u(cells[r][c]), f);
    }

    void fields(const QString& text)
    {
        const QStringList entries = text.split(QLatin1Char('\n'));
        const int rows = int((entries.size() + 1) / 2);
        QTextTable* t = table(rows, 2, false, {50, 50});
        for (int i = 0; i < entries.size(); ++i)
            cell(t, i / 2, i % 2, entries[i], bodyFormat());
    }

    void section(const QString& label, const QString& text)
    {
        const QStringList parts = text.split(QLatin1Char('\n'));
        paragraph(blockFormat(), label, bodyFormat(12, true));
        cursor_.insertText(parts.first(), bodyFormat());
        lines(parts.mid(1).join(QLatin1Char('\n')));
    }

    void lines(const QString& text)
    {
        if (text.isEmpty())
            return;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('@')))
                paragraph(blockFormat(), line.mid(1), bodyFormat(12, true));
            else
                paragraph(blockFormat(Qt::AlignLeft, kIndent), line, bodyFormat());
        }
    }

    void vitalSigns(const Vitals& v)
    {
        QTextTable* t = table(2, 4, true, {25, 25, 25, 25});
        const QTextCharFormat head = bodyFormat(12, true);
        const QString heads[] = {u("体温 T"), u("脉搏 P"), u("呼吸 R"), u("血压 BP")};
        const QString values[] = {u(v.t) + u(" ℃"), u(v.p) + u(" 次/分"), u(v.r) + u(" 次/分"),
                                  u(v.bp) + u(" mmHg")};
        for (int c = 0; c < 4; ++c) {
            cell(t, 0, c, heads[c], head, Qt::AlignHCenter);
            cell(t, 1, c, values[c], bodyFormat(), Qt::AlignHCenter);
        }
    }

    void diagnoses(const QString& label)
    {
        paragraph(blockFormat(), label, bodyFormat(12, true));
        for (int i = 1; i <= 4; ++i) {
            QTextBlockFormat b = blockFormat();
            b.setLeftMargin(220);
            paragraph(b, QStringLiteral("%1. {诊断%1}").arg(i), bodyFormat());
        }
    }

    QTextCursor cursor_;
    bool started_ = false;
};

// A document being written, with the editor's own tracking.
struct Draft
{
    EditorDocument doc;
    EditController edit{&doc};

    QString text() const { return DocumentXml::write(doc); }

    // Edits are made as of `when`, under `label`, tracked or not.
    void as(const QString& label, bool tracking, const QDateTime& when)
    {
        edit.setUserName(label);
        edit.setTracking(tracking);
        edit.setClock([when] { return when; });
    }
};

QString pageText(std::span<const Item> page)
{
    Draft d;
    PageWriter(d.doc.activeSheet()).render(page, nullptr);
    return d.text();
}

// ---------------------------------------------------------------------------------------------
// Records of demo patients

// Tokens of the record texts below, resolved per patient before writing: the people around the
// patient and dates counted from admission ({D+1} is the day after admission).
struct People
{
    QString doctor, superior, superiorTitle, consultant;
    bool corrects = false;      // superior ranks above the doctor
    QStringList colleagues;     // name and headship of the department's other doctors
    QStringList colleagueNames; // the same, names only
};

enum class EditKind
{
    InsertAfter, // text goes right after the anchor
    Replace,     // the anchor goes, text comes instead
};

struct Edit
{
    EditKind kind;
    const char* anchor;
    const char* text;
};

struct Round
{
    int minutes = 0; // after admission
    std::span<const Edit> edits;
};

struct RecordEntry
{
    const char* type;
    int createdMinutes;           // row creation, after admission
    std::optional<Content> saved; // none: "无内容"
    int savedMinutes = 0;
    int printedMinutes = 0; // 0: not printed; printed by the attending doctor
    Round superior;         // the superior's traced corrections, after the print if any
    Round reply;            // the attending doctor's traced answer to them
};

struct CaseEntry
{
    const char* diagnosis; // Diagnosis1 of the patient
    const char* sex;
    std::vector<RecordEntry> records;
};

// Tables of clinical text, laid out to be read.
// clang-format off

const Edit kInfarctionCorrections[] = {
    {EditKind::InsertAfter, "送至我院急诊。", "急诊已予阿司匹林300mg、替格瑞洛180mg嚼服。"},
    {EditKind::Replace, "偶饮酒", "饮酒20余年，每日约白酒100g"},
    {EditKind::InsertAfter, "Ⅰ、aVL导联ST段压低", "，V4R导联ST段抬高0.1mV"},
};
const Edit kInfarctionReply[] = {
    {EditKind::InsertAfter, "Killip分级Ⅰ级。", "血压偏低，结合右胸导联心电图，考虑合并右心室梗死，避免使用硝酸酯类药物。"},
};

const Edit kRoundAdditions[] = {
    {EditKind::InsertAfter, "72小时内行冠状动脉造影", "，造影后暂停二甲双胍48小时并复查肾功能"},
};

const Edit kCopdCorrections[] = {
    {EditKind::InsertAfter, "低流量吸氧（1～2L/min）", "，目标SpO₂ 88%～92%"},
    {EditKind::Replace, "必要时无创正压通气", "复查血气PaCO₂仍升高且pH＜7.35时尽早行无创正压通气"},
};
const Edit kCopdReply[] = {
    {EditKind::InsertAfter, "留取痰培养及药敏后调整", "（已于入院当日留取痰培养）"},
};

const Edit kOperationCorrections[] = {
    {EditKind::InsertAfter, "显露胆囊管及胆囊动脉", "，达到“关键安全视野”"},
    {EditKind::Replace, "术中出血约20ml", "术中出血约10ml"},
    {EditKind::InsertAfter, "监测血糖", "；注意有无发热、腹痛及黄疸，警惕胆漏"},
};
const Edit kOperationReply[] = {
    {EditKind::InsertAfter, "标本已示家属", "并签字确认"},
};

Content content(std::initializer_list<std::pair<const char*, const char*>> texts, Vitals v = {})
{
    Content c;
    for (const auto& [key, text] : texts)
        c.texts[u(key)] = u(text);
    c.vitals = v;
    return c;
}

std::vector<CaseEntry> cases()
{
    std::vector<CaseEntry> out;

    out.push_back({"急性ST段抬高型心肌梗死（下壁）", "男", {
        {"入院记录", 20, content({
            {"现病史：", "患者于入院前6小时在家中休息时突发胸骨后压榨样疼痛，范围约手掌大小，向左肩背部放射，伴大汗、恶心，无呕吐、晕厥，含服“硝酸甘油”0.5mg两次后不缓解，由家属呼叫“120”送至我院急诊。急诊心电图示Ⅱ、Ⅲ、aVF导联ST段弓背向上抬高0.2～0.3mV，以“{门急诊诊断}”收入我科。发病以来精神差，未进食，大小便正常。"},
            {"既往史：", "高血压病史5年，最高血压170/100mmHg，服用“硝苯地平控释片”30mg每日一次，血压控制情况不详。发现血脂升高2年，未规律治疗。否认糖尿病病史，否认肝炎、结核等传染病病史，否认手术、外伤及输血史，否认食物、药物过敏史。"},
            {"个人史：", "生于原籍，久居当地。吸烟30余年，每日约20支，未戒烟；偶饮酒。无疫区、疫水接触史。"},
            {"婚育史：", "已婚，育有1子1女，配偶及子女体健。"},
            {"月经史：", ""},
            {"家族史：", "父亲患高血压病，母亲体健，否认家族遗传病史。"},
            {"一般情况", "发育正常，营养中等，神志清楚，急性痛苦面容，平卧位，全身大汗，查体合作。全身皮肤黏膜无黄染，浅表淋巴结未触及肿大。双侧瞳孔等大等圆，对光反射灵敏。颈软，颈静脉无怒张。"},
            {"胸腹", "双肺呼吸音清，双肺底未闻及湿性啰音。心界不大，心率58次/分，律齐，心音低钝，各瓣膜听诊区未闻及病理性杂音，未闻及心包摩擦音。腹平软，无压痛，肝脾肋下未触及。双下肢无水肿。生理反射存在，病理反射未引出。"},
            {"专科检查：", "心率58次/分，律齐，心音低钝，未闻及奔马律及杂音；双肺无湿性啰音，Killip分级Ⅰ级。"},
            {"辅助检查：", "心电图（本院急诊）：窦性心律，Ⅱ、Ⅲ、aVF导联ST段抬高0.2～0.3mV，Ⅰ、aVL导联ST段压低。高敏肌钙蛋白I 2.36ng/ml（参考值＜0.03ng/ml），CK-MB 48U/L。血常规、电解质大致正常。"},
            {"签名", "医师签名：{医师}　　记录时间：{T+390}"},
        }, {"36.5", "58", "18", "96/62"}), 400, 0, {600, kInfarctionCorrections}, {780, kInfarctionReply}},
        {"首次病程记录", 20, content({
            {"时间", "{T+50}"},
            {"开头", "患者{姓名}，{性别}，{年龄}，因“{主诉}”于{入院日期}经急诊入院。"},
            {"病例特点", "1. 中年男性，急性起病，有高血压病史5年、吸烟史30余年。\n2. 突发胸骨后压榨样疼痛6小时，向左肩背部放射，伴大汗，含服硝酸甘油不缓解。\n3. 体格检查：T 36.5℃，P 58次/分，R 18次/分，BP 96/62mmHg。急性痛苦面容，双肺未闻及湿性啰音，心率58次/分，律齐，心音低钝。\n4. 辅助检查：心电图示Ⅱ、Ⅲ、aVF导联ST段弓背向上抬高；高敏肌钙蛋白I 2.36ng/ml。"},
            {"诊断依据", "1. 诊断依据：典型缺血性胸痛持续30分钟以上不缓解，心电图下壁导联ST段抬高，心肌损伤标志物明显升高，急性ST段抬高型心肌梗死（下壁）诊断明确；双肺无湿性啰音，Killip分级Ⅰ级。"},
            {"鉴别诊断", "2. 鉴别诊断：① 主动脉夹层：多为撕裂样剧痛，双上肢血压可不对称，心电图一般无ST段抬高，必要时行主动脉CTA排除；② 急性肺栓塞：可有胸痛、呼吸困难及低氧血症，D-二聚体升高，本例不支持；③ 急性心包炎：胸痛与体位、呼吸有关，心电图多导联ST段凹面向上抬高，本例不符。"},
            {"诊疗计划", "1. 心内科护理常规，一级护理，报病危，绝对卧床，持续心电、血压、血氧监护。\n2. 开通胸痛绿色通道，行急诊冠状动脉造影及经皮冠状动脉介入治疗，已向家属交代手术风险并签署知情同意书。\n3. 双联抗血小板、抗凝及强化他汀治疗；血压偏低，暂缓β受体阻滞剂。\n4. 动态复查心电图及心肌损伤标志物，完善心脏彩超、血脂、血糖、肝肾功能等检查。"},
            {"签名", "医师签名：{医师}"},
        }), 70},
        {"病危（重）通知书", 25, content({
            {"患者家属：", "{联系人}"},
            {"通知", "患者{姓名}因“{主诉}”于{入院日期}入住我院{住院科室}，目前诊断：{诊断1}。患者目前病情危重，随时可能出现恶性心律失常、心源性休克、心脏破裂甚至猝死等危及生命的情况。医护人员将全力救治，特此通知，请家属理解并配合治疗。"},
            {"家属", "家属签名：{联系人}　　与患者关系：{关系}"},
            {"签名", "医师签名：{医师}　　通知时间：{T+40}"},
        }), 45},
        {"日常病程记录", 25, std::nullopt},
    }});

    out.push_back({"冠状动脉粥样硬化性心脏病 不稳定型心绞痛", "男", {
        {"入院记录", 20, content({
            {"现病史：", "患者3年前开始于快步行走或上楼时出现胸骨后闷痛，范围约拳头大小，可向左上肢内侧放射，持续3～5分钟，休息或含服“硝酸甘油”后可缓解，未系统诊治。2天前胸闷、胸痛发作较前频繁，轻微活动甚至静息时亦有发作，每次持续10～15分钟，伴出汗，无晕厥、咯血，为进一步诊治来我院，门诊以“{门急诊诊断}”收入我科。发病以来精神、睡眠欠佳，饮食可，大小便正常，体重无明显变化。"},
            {"既往史：", "高血压病史8年，最高180/100mmHg，服用“氨氯地平”5mg每日一次；2型糖尿病病史5年，服用“二甲双胍”0.5g每日三次，血糖控制一般；发现血脂升高3年，未规律服药。否认肝炎、结核等传染病病史，否认手术、外伤及输血史，否认食物、药物过敏史。"},
            {"个人史：", "生于原籍，久居当地。吸烟20余年，每日约10支，已戒烟2年；少量饮酒。"},
            {"婚育史：", "已婚，育有1子，配偶及儿子体健。"},
            {"月经史：", ""},
            {"家族史：", "母亲患冠心病，父亲患高血压病，否认家族遗传病史。"},
            {"胸腹", "双肺呼吸音清，未闻及干湿性啰音。心率76次/分，律齐。腹平软，无压痛，肝脾肋下未触及。双下肢无水肿。生理反射存在，病理反射未引出。"},
            {"专科检查：", "心前区无隆起，心尖搏动位于左侧第5肋间锁骨中线内0.5cm，未触及震颤，心界不大，心率76次/分，律齐，A2＞P2，各瓣膜听诊区未闻及杂音及心包摩擦音。"},
            {"辅助检查：", "心电图（本院门诊）：窦性心律，V4～V6导联ST段水平型压低0.1mV，T波倒置。高敏肌钙蛋白I 0.01ng/ml。空腹血糖8.6mmol/L，低密度脂蛋白胆固醇3.82mmol/L。"},
            {"签名", "医师签名：{医师}　　记录时间：{T+280}"},
        }, {"36.4", "76", "18", "152/88"}), 300, 1500},
        {"上级医师查房记录", 20, content({
            {"时间", "{D+1} 10:00　　{上级}{上级职称}查房记录"},
            {"病情：", "患者入院第2天，无静息胸痛发作，偶有活动后胸闷。查体：BP 138/82mmHg，心率72次/分，律齐，双肺无啰音。心电图较入院时无动态变化，两次肌钙蛋白均阴性。"},
            {"查房意见：", "{上级}{上级职称}查房后指出：1. 患者有高血压、糖尿病、高脂血症、吸烟等多项危险因素，近期胸痛发作频率增加并出现静息发作，心电图ST-T改变，肌钙蛋白阴性，不稳定型心绞痛诊断成立，GRACE评分属中危。2. 需与急性非ST段抬高型心肌梗死、主动脉夹层、肺栓塞鉴别，目前证据不支持。3. 在强化药物治疗基础上，72小时内行冠状动脉造影，根据结果决定血运重建方式。"},
            {"执行情况：", "遵上级医师指示执行，已向患者及家属交代冠状动脉造影的必要性及风险。"},
            {"签名", "记录医师：{医师}　　审核医师：{上级}"},
        }), 1560, 0, {1680, kRoundAdditions}},
        {"日常病程记录", 20, content({
            {"时间", "{D+2} 09:00"},
            {"病程", "患者入院后未再发作静息胸痛，夜间睡眠可。查体：BP 136/80mmHg，双肺呼吸音清，心率70次/分，律齐。复查心肌损伤标志物仍阴性。继续双联抗血小板、他汀、β受体阻滞剂及降压、降糖治疗，拟明日行冠状动脉造影。\n@{D+3} 16:00\n患者今日于局麻下经右桡动脉行冠状动脉造影：左前降支近中段狭窄约85%，回旋支及右冠状动脉未见明显狭窄，于前降支植入支架1枚，术程顺利。术后右腕部穿刺处无渗血，桡动脉搏动良好，无胸闷、胸痛。嘱多饮水，继续双联抗血小板治疗，监测肾功能。"},
            {"签名", "医师签名：{医师}"},
        }), 4800},
    }});

    out.push_back({"慢性阻塞性肺疾病急性加重期", "男", {
        {"首次病程记录", 20, content({
            {"时间", "{T+60}"},
            {"开头", "患者{姓名}，{性别}，{年龄}，因“{主诉}”于{入院日期}经急诊入院。"},
            {"病例特点", "1. 老年男性，慢性病程，急性加重，吸烟40余年。\n2. 反复咳嗽、咳痰20年，每年发作持续3个月以上；1周前受凉后咳嗽加重，咳黄脓痰，活动后气喘明显，夜间不能平卧。\n3. 体格检查：T 37.8℃，P 102次/分，R 26次/分，BP 145/85mmHg，SpO₂ 86%（未吸氧）。口唇发绀，桶状胸，双肺叩诊过清音，呼吸音减低，可闻及散在哮鸣音及双下肺湿性啰音。双下肢轻度凹陷性水肿。\n4. 辅助检查：血气分析（未吸氧）pH 7.32，PaCO₂ 62mmHg，PaO₂ 52mmHg；血常规白细胞12.6×10⁹/L，中性粒细胞84%；胸部CT示双肺气肿，双下肺散在斑片影。"},
            {"诊断依据", "1. 诊断依据：长期吸烟，慢性咳嗽、咳痰20年，有肺气肿体征，本次受凉后咳嗽、咳痰、气喘加重，慢性阻塞性肺疾病急性加重期诊断成立；PaO₂＜60mmHg伴PaCO₂＞50mmHg，符合Ⅱ型呼吸衰竭；双下肢水肿，结合长期肺部病史，考虑慢性肺源性心脏病。"},
            {"鉴别诊断", "2. 鉴别诊断：① 支气管哮喘：多幼年起病，发作性喘息，可自行或经治疗缓解，本例不符；② 左心衰竭：可有端坐呼吸、双肺底湿性啰音，需完善心脏彩超及BNP鉴别；③ 肺结核：可有低热、盗汗、咯血，胸部CT及痰找抗酸杆菌可资鉴别。"},
            {"诊疗计划", "1. 呼吸内科护理常规，一级护理，低流量吸氧（1～2L/min），监测血氧饱和度。\n2. 抗感染：哌拉西林他唑巴坦静脉滴注，留取痰培养及药敏后调整。\n3. 解痉平喘：布地奈德、异丙托溴铵雾化吸入，必要时无创正压通气。\n4. 化痰、营养支持，维持水电解质平衡，复查血气分析。\n5. 完善心脏彩超、BNP，病情稳定后行肺功能检查。"},
            {"签名", "医师签名：{医师}"},
        }), 90, 600, {1400, kCopdCorrections}, {1500, kCopdReply}},
        {"会诊记录", 2700, content({
            {"会诊类型：", "■普通会诊（48小时内完成）　□急会诊（10分钟内到达）"},
            {"邀请科室：", "心血管内科"},
            {"病历摘要：", "患者{姓名}，{性别}，{年龄}，因“{主诉}”入院。入院后双下肢水肿，BNP 860pg/ml，心脏彩超示右心房、右心室增大，肺动脉收缩压52mmHg，左心室射血分数60%。"},
            {"目前诊断：", "{诊断1}；{诊断2}；{诊断3}"},
            {"会诊目的：", "协助评估心功能，指导利尿治疗。"},
            {"申请", "申请医师：{医师}　　申请时间：{D+2} 09:30"},
            {"会诊意见：", "患者老年男性，慢性阻塞性肺疾病基础上出现右心增大、肺动脉高压及体循环淤血表现，左心室收缩功能正常，考虑慢性肺源性心脏病、右心功能不全。建议：1. 积极控制肺部感染、改善通气是治疗关键；2. 呋塞米20mg每日一次联合螺内酯20mg每日一次口服，监测电解质及尿量；3. 避免使用非选择性β受体阻滞剂；4. 必要时复查心脏彩超，我科随诊。"},
            {"签名", "会诊科室：心血管内科　　会诊医师：{会诊医师}　　会诊时间：{D+2} 14:20"},
        }), 3300},
        {"疑难病例讨论记录", 4300, content({
            {"讨论信息", "讨论时间：{D+3} 15:00\n讨论地点：医生办公室\n主持人：{上级}{上级职称}\n记录人：{医师}"},
            {"参加人员：", "{科室医师}"},
            {"病历摘要：", "{医师}汇报病史：患者{姓名}，{性别}，{年龄}，因“{主诉}”入院。入院后予抗感染、解痉平喘、低流量吸氧及无创通气治疗，咳嗽、咳痰减轻，但仍有明显活动后气喘，复查血气PaCO₂ 58mmHg；痰培养示铜绿假单胞菌；心脏彩超示肺动脉收缩压52mmHg，右心增大。"},
            {"讨论目的：", "患者高碳酸血症改善不明显，讨论下一步抗感染及呼吸支持方案。"},
            {"讨论意见：", "{同事1}：痰培养为铜绿假单胞菌，对哌拉西林他唑巴坦敏感，目前抗感染方案合理，建议疗程10～14天，注意复查痰培养。\n{同事2}：患者存在慢性高碳酸血症，建议出院后继续家庭无创通气及长期家庭氧疗，每日吸氧时间不少于15小时。\n{同事3}：合并慢性肺源性心脏病、右心功能不全，可适当利尿减轻水肿，注意监测电解质，避免低钾、低氯加重代谢性碱中毒。"},
            {"主持人小结：", "同意以上意见。继续目前抗感染方案，加强无创通气及呼吸康复训练；病情稳定后行肺功能检查，评估长期吸入治疗方案，做好家庭无创通气的宣教。"},
            {"签名", "记录者：{医师}　　主持人签名：{上级}"},
        }), 4700},
        {"出院记录", 4300, std::nullopt},
    }});

    out.push_back({"胆囊结石伴慢性胆囊炎急性发作", "女", {
        {"入院记录", 20, content({
            {"现病史：", "患者2年前进食油腻食物后出现右上腹胀痛，可向右肩背部放射，持续数小时后自行缓解，外院B超提示“胆囊结石”，未予治疗，此后类似症状反复发作。2天前进食后再次出现右上腹持续性胀痛，阵发性加剧，伴恶心、呕吐胃内容物2次，无畏寒、发热，无皮肤、巩膜黄染，门诊以“{门急诊诊断}”收入我科。病程中精神、睡眠欠佳，食欲下降，大小便正常，体重无明显变化。"},
            {"既往史：", "发现脂肪肝、血脂升高3年，未规律治疗；2型糖尿病病史2年，口服“二甲双胍”0.5g每日两次，血糖控制可。否认高血压、冠心病病史，否认肝炎、结核等传染病病史，否认手术、外伤及输血史，否认食物、药物过敏史。"},
            {"婚育史：", "已婚，育有1女，配偶及女儿体健。"},
            {"月经史：", "初潮14岁，经期5天，周期28～30天，50岁绝经，绝经后无异常阴道流血。"},
            {"胸腹", "双肺呼吸音清，未闻及干湿性啰音。心率84次/分，律齐，各瓣膜听诊区未闻及病理性杂音。腹部情况见专科检查。脊柱四肢无畸形，双下肢无水肿。生理反射存在，病理反射未引出。"},
            {"专科检查：", "腹平坦，未见胃肠型及蠕动波。腹软，右上腹压痛，无反跳痛及肌紧张，Murphy征阳性，胆囊未触及，肝脾肋下未触及，肝区叩痛阴性，移动性浊音阴性，肠鸣音4次/分。"},
            {"辅助检查：", "腹部B超（本院）：胆囊大小约9.2cm×3.8cm，壁厚0.5cm，毛糙，腔内可见多个强回声，最大约1.5cm，后伴声影，随体位移动；胆总管内径0.6cm，未见结石。血常规：白细胞10.8×10⁹/L，中性粒细胞78%。肝功能：总胆红素18μmol/L，ALT 42U/L。血淀粉酶正常。"},
            {"签名", "医师签名：{医师}　　记录时间：{T+280}"},
        }, {"37.2", "84", "18", "128/78"}), 300, 1440},
        {"术前小结", 20, content({
            {"简要病情：", "患者{姓名}，{性别}，{年龄}，因“{主诉}”入院。查体右上腹压痛，Murphy征阳性。B超示胆囊结石、胆囊壁增厚，胆总管未见扩张。入院后予抗感染、解痉、补液治疗，腹痛减轻。"},
            {"术前诊断：", "{诊断1}；{诊断2}；{诊断3}；{诊断4}"},
            {"手术指征：", "胆囊结石反复发作胆绞痛，本次急性发作，经保守治疗症状缓解，有手术指征，无明显手术禁忌。"},
            {"拟施手术：", "腹腔镜胆囊切除术（必要时中转开腹）"},
            {"拟施麻醉：", "气管插管全身麻醉"},
            {"术前准备：", "血常规、凝血功能、肝肾功能、心电图、胸部X线检查未见明显异常；空腹血糖6.8mmol/L。术前禁食8小时、禁饮2小时，术晨停用二甲双胍，术前30分钟预防性使用抗菌药物。"},
            {"注意事项：", "术中仔细解剖胆囊三角，辨清胆囊管、肝总管及胆总管关系，避免胆道损伤；胆囊三角粘连严重时及时中转开腹。术后监测血糖。"},
            {"手术者术前查看患者情况：", "{上级}{上级职称}于术前查看患者，同意手术方案。"},
            {"签名", "医师签名：{医师}　　记录时间：{T+370}"},
        }), 380},
        {"手术知情同意书", 20, content({
            {"拟施手术名称：", "腹腔镜胆囊切除术（必要时中转开腹）"},
            {"手术目的：", "切除病变胆囊，解除反复发作的胆绞痛，预防急性胆囊炎、胆源性胰腺炎等并发症。"},
            {"替代医疗方案：", "继续抗炎、解痉等保守治疗，或口服溶石药物，但结石难以根除，症状易复发。"},
            {"手术风险及可能出现的并发症：", "1. 麻醉意外，严重者可致心跳呼吸骤停；\n2. 术中、术后出血，必要时输血或再次手术；\n3. 感染：切口感染、腹腔感染、肺部感染等；\n4. 胆漏、胆总管损伤，必要时再次手术；\n5. 术后残余结石或胆总管结石；\n6. 术后血栓形成及栓塞，严重者危及生命；\n7. 其他难以预料的意外情况。"},
            {"患者", "患者签名：{姓名}　　签名日期：{D+0}"},
            {"委托人", "授权委托人签名：{联系人}　　与患者关系：{关系}　　签名日期：{D+0}"},
            {"签名", "医师签名：{医师}　　签名日期：{D+0}"},
        }), 400},
        {"手术记录", 1500, content({
            {"手术信息", "手术日期：{D+1}\n手术时间：09时10分至10时20分\n术前诊断：{诊断1}\n术中诊断：胆囊结石伴慢性胆囊炎急性发作\n手术名称：腹腔镜胆囊切除术\n手术者：{上级}\n助手：{医师}、{同事名1}\n麻醉方式：气管插管全身麻醉\n麻醉医师：钱永红\n器械护士：李娜"},
            {"手术经过：", "患者取仰卧位，全麻成功后常规消毒铺巾。于脐下缘作1cm弧形切口，建立CO₂气腹，压力维持在12mmHg，置入10mm Trocar及腹腔镜。探查见：肝脏色泽略黄，表面光滑；胆囊大小约9cm×4cm，充血水肿，壁厚约0.5cm，与大网膜轻度粘连；胆总管无增粗；胃、十二指肠及横结肠未见异常。于剑突下、右肋缘下分别置入10mm、5mm Trocar。分离胆囊周围粘连，解剖胆囊三角，显露胆囊管及胆囊动脉，确认与肝总管、胆总管关系后，分别以生物夹夹闭后离断。顺行剥离胆囊，电凝止血，胆囊床无渗血及胆漏。将胆囊装入标本袋自剑突下切口取出。冲洗术野，于文氏孔放置引流管一根自右肋缘下切口引出。清点器械、纱布无误，解除气腹，缝合各切口。"},
            {"术中情况：", "术中出血约20ml，未输血，补液1000ml，尿量200ml。麻醉满意，术中生命体征平稳，术毕安返病房。"},
            {"标本处理：", "剖开胆囊见多枚混合性结石，最大约1.5cm×1.2cm，胆囊黏膜充血水肿。标本已示家属，送病理检查。"},
            {"术后处理：", "1. 全麻术后护理常规，一级护理，心电监护、吸氧；2. 禁食6小时后进流质饮食；3. 头孢呋辛预防感染，补液、护胃；4. 观察腹腔引流液量及性状，监测血糖。"},
            {"签名", "手术者签名：{上级}　　记录者：{医师}　　记录时间：{D+1} 11:30"},
        }), 1560, 0, {1800, kOperationCorrections}, {1900, kOperationReply}},
        {"术后首次病程记录", 1500, std::nullopt},
        {"术前讨论记录", 380, std::nullopt},
    }});

    out.push_back({"孕2产0 孕39+2周 头位 先兆临产", "女", {
        {"入院记录", 20, content({
            {"现病史：", "患者平素月经规律，末次月经{末次月经}，预产期{预产期}。停经40余天查尿妊娠试验阳性，孕早期无明显早孕反应，无阴道流血及毒物、放射线接触史。孕4月余自觉胎动至今。孕期在我院定期产检，孕24周行OGTT示空腹血糖5.3mmol/L，诊断“妊娠期糖尿病”，经饮食控制及运动，血糖控制满意；孕期血红蛋白最低98g/L，口服铁剂治疗。4小时前出现不规则下腹痛，间隔10～15分钟，持续约20秒，无阴道流血、流液，自觉胎动正常，门诊以“{门急诊诊断}”收入院。"},
            {"既往史：", "既往体健，否认高血压、心脏病、糖尿病病史，否认肝炎、结核等传染病病史，否认手术、外伤及输血史，否认食物、药物过敏史。"},
            {"婚育史：", "已婚，孕2产0，2年前孕7周因胚胎停育行人工流产1次。配偶体健。"},
            {"月经史：", "初潮13岁，经期5～6天，周期28～30天，经量中等，无痛经。"},
            {"胸腹", "双肺呼吸音清，心率82次/分，律齐，未闻及杂音。腹部膨隆，见专科检查。双下肢无水肿。"},
            {"专科检查：", "产科检查：宫高34cm，腹围100cm，胎方位LOA，胎心率140次/分，先露头，已入盆，可触及不规则宫缩，持续约20秒，间隔10～15分钟，强度弱。骨盆外测量：髂棘间径24cm，髂嵴间径27cm，骶耻外径19cm，坐骨结节间径9cm。阴道检查：宫颈管消退70%，宫口未开，先露S-2，胎膜未破。"},
            {"辅助检查：", "产科B超（{D-3}，本院）：单胎，头位，双顶径9.3cm，股骨长7.2cm，羊水指数11.2cm，胎盘Ⅱ级，脐带绕颈一周。血常规：血红蛋白102g/L。胎心监护：NST反应型。"},
            {"签名", "医师签名：{医师}　　记录时间：{T+200}"},
        }, {"36.6", "82", "20", "118/72"}), 240},
        {"首次病程记录", 20, std::nullopt},
    }});

    // Saved soon after admission but never finished: past its eight hours it locks when opened.
    out.push_back({"病态窦房结综合征", "女", {
        {"首次病程记录", 15, content({
            {"时间", "{T+30}"},
            {"开头", "患者{姓名}，{性别}，{年龄}，因“{主诉}”入院。"},
            {"一、病例特点：", ""}, {"病例特点", ""}, {"二、拟诊讨论：", ""}, {"诊断依据", ""},
            {"鉴别诊断", ""}, {"三、初步诊断：", ""}, {"四、诊疗计划：", ""}, {"诊疗计划", ""},
            {"签名", ""},
        }), 50},
        {"入院记录", 15, std::nullopt},
    }});

    return out;
}
// clang-format on

// ---------------------------------------------------------------------------------------------
// Writing the records

struct Patient
{
    QSqlRecord row;
    QDateTime inDate;
    QString field(const char* column) const { return Sql::text(row, u(column)); }
};

QString minuteText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// What the placeholder fill puts in when the attending doctor saves.
QList<QPair<QString, QString>> placeholderValues(const Patient& p)
{
    auto f = [&](const char* column) { return p.field(column); };
    const QString admitted = minuteText(p.inDate);
    return {
        {u("{住院科室}"), f("MedOffice")},
        {u("{住院号}"), f("PatId")},
        {u("{姓名}"), f("PatName")},
        {u("{年龄}"), f("Age") + f("AgeUnit")},
        {u("{性别}"), f("Sex")},
        {u("{民族}"), f("Folk")},
        {u("{职业}"), f("Occupation")},
        {u("{婚姻}"), f("Marriage")},
        {u("{出生地省}"), f("Birthplace")},
        {u("{出生地市}"), f("BirthplaceCity")},
        {u("{联系人}"), f("Linkman")},
        {u("{关系}"), f("LinkmanRelation")},
        {u("{床号}"), f("BedNumber")},
        {u("{主诉}"), f("MainNarrative")},
        {u("{门急诊诊断}"), f("OutpatientDiagnosis")},
        {u("{诊断1}"), f("Diagnosis1")},
        {u("{诊断2}"), f("Diagnosis2")},
        {u("{诊断3}"), f("Diagnosis3")},
        {u("{诊断4}"), f("Diagnosis4")},
        {u("{入院日期}"), admitted},
        {u("{入院时间}"), admitted},
    };
}

struct Doctor
{
    QString name, headship;
    int level = 0;
};

QList<Doctor> doctorsOf(const QSqlDatabase& db, const QString& office)
{
    QList<Doctor> out;
    for (const QSqlRecord& r :
         Sql::rows(db,
                   QStringLiteral("SELECT UserName, Headship, Distinction FROM EH_User "
                                  "WHERE MedOffice = ? AND DocNurseType = ? ORDER BY id"),
                   {office, u("医生")}))
        out.append({Sql::text(r, QStringLiteral("UserName")),
                    Sql::text(r, QStringLiteral("Headship")),
                    Sql::text(r, QStringLiteral("Distinction")).toInt()});
    return out;
}

// The attending doctor, the most senior doctor above him (who corrects his records), the others.
People peopleOf(const QSqlDatabase& db, const Patient& p)
{
    People out;
    out.doctor = p.field("MainDoctor");
    const QList<Doctor> doctors = doctorsOf(db, p.field("MedOffice"));
    int level = 0;
    for (const Doctor& d : doctors)
        if (d.name == out.doctor)
            level = d.level;
    for (const Doctor& d : doctors)
        if (out.superior.isEmpty() && d.level > level) {
            out.superior = d.name;
            out.superiorTitle = d.headship;
        }
    out.corrects = !out.superior.isEmpty();
    // Without anybody above him, the most senior of his colleagues leads rounds and discussions;
    // only a superior's corrections are traced into his records.
    for (const Doctor& d : doctors)
        if (out.superior.isEmpty() && d.name != out.doctor && d.level >= level) {
            out.superior = d.name;
            out.superiorTitle = d.headship;
        }
    for (const Doctor& d : doctors)
        if (d.name != out.doctor && d.name != out.superior) {
            out.colleagues << d.name + d.headship;
            out.colleagueNames << d.name;
        }
    for (const Doctor& d : doctorsOf(db, u("心血管内科")))
        if (out.consultant.isEmpty() && d.level == 8)
            out.consultant = d.name;
    return out;
}

QString resolveTokens(QString text, const Patient& p, const People& people)
{
    static const QRegularExpression relative(QStringLiteral("\\{([DT])([+-]\\d+)\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = relative.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int n = m.captured(2).toInt();
        out += text.mid(last, m.capturedStart() - last);
        out += m.captured(1) == QLatin1String("D")
                   ? DateTimeText::formatDate(p.inDate.date().addDays(n))
                   : minuteText(p.inDate.addSecs(qint64(n) * 60));
        last = m.capturedEnd();
    }
    text = out + text.mid(last);

    const QString unknown = u("×××");
    auto orUnknown = [&](const QString& s) { return s.isEmpty() ? unknown : s; };
    text.replace(u("{医师}"), orUnknown(people.doctor));
    text.replace(u("{上级}"), orUnknown(people.superior));
    text.replace(u("{上级职称}"), people.superiorTitle);
    text.replace(u("{会诊医师}"), orUnknown(people.consultant));
    QStringList everyone;
    if (!people.superior.isEmpty())
        everyone << people.superior + people.superiorTitle;
    everyone << people.colleagues;
    text.replace(u("{科室医师}"), everyone.join(u("、")));
    for (int i = 0; i < 3; ++i) {
        text.replace(u("{同事%1}").arg(i + 1), orUnknown(people.colleagues.value(i)));
        text.replace(u("{同事名%1}").arg(i + 1), orUnknown(people.colleagueNames.value(i)));
    }
    // A term pregnancy counted back from the gestational age in the first diagnosis.
    static const QRegularExpression weeks(u("孕(\\d+)\\+(\\d)周"));
    const QRegularExpressionMatch g = weeks.match(p.field("Diagnosis1"));
    if (g.hasMatch()) {
        const QDate lmp =
            p.inDate.date().addDays(-(g.captured(1).toInt() * 7 + g.captured(2).toInt()));
        text.replace(u("{末次月经}"), DateTimeText::formatDate(lmp));
        text.replace(u("{预产期}"), DateTimeText::formatDate(lmp.addDays(280)));
    }
    return text;
}

Content resolved(const Content& c, const Patient& p, const People& people)
{
    Content out = c;
    for (auto& [key, text] : out.texts)
        text = resolveTokens(text, p, people);
    return out;
}

void applyEdits(Draft& d, std::span<const Edit> edits)
{
    for (const Edit& e : edits) {
        const QString anchor = u(e.anchor);
        if (e.kind == EditKind::Replace) {
            d.edit.replaceAll(anchor, u(e.text), Qt::CaseSensitive);
            continue;
        }
        QTextCursor c = d.doc.activeSheet()->find(anchor);
        if (c.isNull())
            throw DbError(QStringLiteral("演示病历中找不到修改位置“%1”。").arg(anchor));
        c.setPosition(c.selectionEnd());
        d.edit.insertText(c, u(e.text));
    }
}

const TypeEntry& typeNamed(const QString& name)
{
    for (const TypeEntry& t : kTypes)
        if (u(t.name) == name)
            return t;
    throw DbError(QStringLiteral("演示病历类型“%1”不存在。").arg(name));
}

struct Version
{
    QString text;
    QString by;
    QDateTime at;
    bool superior;
};

void insertTypes(const QSqlDatabase& db)
{
    int medId = 0;
    for (const TypeEntry& t : kTypes)
        Sql::exec(
            db,
            QStringLiteral(
                "INSERT INTO EH_MedType (MedId, MedType, Flag, Traces, HoldOperator, \"Limit\", "
                "CompletionTime, InterfaceCode, Comment, SelFlag, InitialPage) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {++medId, u(t.name), u("1"), u(t.traces), u("公用"), u(t.limit),
             t.hours > 0 ? QVariant(t.hours) : QVariant(QMetaType(QMetaType::Int)),
             u(t.interfaceCode), u(t.comment), 0, pageText(t.page)});
}

class RecordWriter
{
public:
    RecordWriter(const QSqlDatabase& db, const QDateTime& now, const Patient& p)
        : db_(db), now_(now), p_(p), people_(peopleOf(db, p))
    {}

    void write(const RecordEntry& entry)
    {
        const TypeEntry& type = typeNamed(u(entry.type));
        std::vector<Version> versions;
        QString markState = QStringLiteral("1");
        QString printedBy, printedAt;
        if (entry.saved) {
            Draft d;
            const QString author = TraceRules::revisionLabel(people_.doctor, markState);
            d.as(author, false, at(entry.savedMinutes));
            const Content c = resolved(*entry.saved, p_, people_);
            PageWriter(d.doc.activeSheet()).render(type.page, &c);
            for (const auto& [placeholder, value] : placeholderValues(p_))
                d.edit.replaceAll(placeholder, value, Qt::CaseSensitive);
            versions.push_back({d.text(), people_.doctor, at(entry.savedMinutes), false});

            if (entry.printedMinutes > 0) {
                markState = QStringLiteral("2");
                printedBy = people_.doctor;
                printedAt = DateTimeText::format(at(entry.printedMinutes));
            }
            if (!entry.superior.edits.empty() && people_.corrects) {
                const QString label = TraceRules::revisionLabel(people_.superior, markState);
                d.as(label, true, at(entry.superior.minutes));
                colour(d, label, type);
                applyEdits(d, entry.superior.edits);
                versions.push_back({d.text(), people_.superior, at(entry.superior.minutes), true});
                if (!entry.reply.edits.empty()) {
                    const QString own = TraceRules::revisionLabel(people_.doctor, markState);
                    d.as(own, true, at(entry.reply.minutes));
                    colour(d, own, type);
                    applyEdits(d, entry.reply.edits);
                    versions.push_back({d.text(), people_.doctor, at(entry.reply.minutes), false});
                }
            }
        }
        store(entry, type, versions, markState, printedBy, printedAt);
    }

private:
    // Times of the ward's past, never later than now.
    QDateTime at(int minutesAfterAdmission) const
    {
        return std::min(p_.inDate.addSecs(qint64(minutesAfterAdmission) * 60), now_.addSecs(-60));
    }

    // Traced edits show in the trace colour; a mode that traces everybody keeps insertions black.
    static void colour(Draft& d, const QString& label, const TypeEntry& type)
    {
        if (u(type.traces) == QLatin1String("4")) {
            d.doc.revisions().setInsertColor(label, 0);
            return;
        }
        d.doc.revisions().setDeleteColor(label, TraceRules::TraceColour);
        d.doc.revisions().setInsertColor(label, TraceRules::TraceColour);
    }

    void store(const RecordEntry& entry, const TypeEntry& type,
               const std::vector<Version>& versions, const QString& markState,
               const QString& printedBy, const QString& printedAt)
    {
        QString authorAt, superior, superiorAt;
        for (const Version& v : versions) {
            if (v.superior) {
                superior = v.by;
                superiorAt = DateTimeText::format(v.at);
            } else {
                authorAt = DateTimeText::format(v.at);
            }
        }
        auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        const QString text = versions.empty() ? Records::NoContent : versions.back().text;
        Sql::exec(
            db_,
            QStringLiteral(
                "INSERT INTO EH_MedNote (PatId, PatName, MedType, DocNurse, Traces, InDate, "
                "MedNote, Operator, RegDate, MainDoctor, MainNarrative, MarkState, LastDateTime, "
                "SuperiorDoc, SupSaveDataTime, LastPrnName, LastPrnDataTime, SaveSeq) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {p_.field("PatId"), p_.field("PatName"), u(type.name), u("医"), u(type.traces),
             DateTimeText::format(p_.inDate), text, people_.doctor,
             DateTimeText::format(at(entry.createdMinutes)), people_.doctor,
             p_.field("MainNarrative"), markState, orNull(authorAt), orNull(superior),
             orNull(superiorAt), orNull(printedBy), orNull(printedAt), int(versions.size())});
        if (versions.empty())
            return;
        // Every save kept the text it replaced.
        const QVariant patNo = Sql::scalar(
            db_, QStringLiteral("SELECT PatNo FROM EH_MedNote WHERE PatId = ? AND MedType = ?"),
            {p_.field("PatId"), u(type.name)});
        for (size_t i = 0; i < versions.size(); ++i)
            Sql::exec(db_,
                      QStringLiteral(
                          "INSERT INTO EH_MedNoteHistory (PatNo, PatId, MedType, MedNote, SaveSeq, "
                          "ReplacedBy, ReplacedAt, Reason) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {patNo, p_.field("PatId"), u(type.name),
                       i == 0 ? Records::NoContent : versions[i - 1].text, int(i), versions[i].by,
                       DateTimeText::format(versions[i].at),
                       versions[i].superior ? QStringLiteral("superior save")
                                            : QStringLiteral("author save")});
    }

    QSqlDatabase db_;
    QDateTime now_;
    const Patient& p_;
    People people_;
};

// The first patient in hospital of the case, in order of in-hospital number; one whose attending
// doctor has a superior in the department is preferred, so that corrections can be shown.
std::optional<Patient> patientOf(const QSqlDatabase& db, const QList<QSqlRecord>& inHospital,
                                 const CaseEntry& c)
{
    std::optional<Patient> first;
    for (const QSqlRecord& r : inHospital) {
        if (Sql::text(r, QStringLiteral("Diagnosis1")) != u(c.diagnosis) ||
            Sql::text(r, QStringLiteral("Sex")) != u(c.sex))
            continue;
        const Patient p{
            r, DateTimeText::parse(DateTimeText::canonical(r.value(QStringLiteral("InDate"))))};
        if (peopleOf(db, p).corrects)
            return p;
        if (!first)
            first = p;
    }
    return first;
}

} // namespace

namespace DemoRecords {

void insert(const QSqlDatabase& db, const QString& today)
{
    Transaction t(db);
    insertWithinTransaction(db, today);
    t.commit();
}

void insertWithinTransaction(const QSqlDatabase& db, const QString& today)
{
    const QDateTime now = DateTimeText::parse(today);
    if (!now.isValid())
        throw DbError(QStringLiteral("演示病历的日期无效：%1").arg(today));
    insertTypes(db);
    const QList<QSqlRecord> inHospital = Sql::rows(
        db, QStringLiteral("SELECT * FROM EH_PatBasInf WHERE PigeonholeTag = '0' ORDER BY PatId"));
    for (const CaseEntry& c : cases()) {
        const std::optional<Patient> p = patientOf(db, inHospital, c);
        if (!p)
            continue;
        RecordWriter writer(db, now, *p);
        for (const RecordEntry& r : c.records)
            writer.write(r);
    }
}

} // namespace DemoRecords
