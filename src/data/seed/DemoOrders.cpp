/*
 * Builds demo order sheets in the separate orders database from the admissions of the ward
 * database. insert picks each admission with PigeonholeTag "9" whose first diagnosis matches one
 * of the fixed courses, turns the course's long-term and temporary orders into OrderSheets rows
 * timed from the admission, and writes all of them in one transaction on the orders database,
 * creating its tables when they are absent. createDemoDatabase opens the configured orders
 * database under its own connection name, fills it only when it has no order table yet, and closes
 * that connection on success and on failure.
 */
#include "data/seed/DemoOrders.h"

#include "core/DateTimeText.h"
#include "data/Database.h"
#include "data/OrderDatabase.h"
#include "data/OrderSheets.h"
#include "data/Sql.h"

#include <QFileInfo>
#include <algorithm>
#include <span>

namespace {

// Hours are counted from the admission; a long-term order without a stop hour runs until the
// patient is discharged, when every order still running is stopped.
struct LongOrder
{
    const char* text;
    int startHour;
    int stopHour = -1;
};

struct TempOrder
{
    const char* text;
    int hour;
};

// longTerm and temporary view the constexpr tables below, which live for the whole program.
struct Course
{
    const char* diagnosis; // found in the admission's first diagnosis
    int stayDays;
    std::span<const LongOrder> longTerm;
    std::span<const TempOrder> temporary;
};

// clang-format off

constexpr LongOrder kHeartFailureLong[] = {
    {"内科护理常规", 0},
    {"一级护理", 0, 72},
    {"二级护理", 72},
    {"低盐饮食", 0},
    {"半卧位", 0, 72},
    {"持续心电、血压、血氧饱和度监测", 0, 72},
    {"鼻导管吸氧 2L/min", 0, 96},
    {"记24小时出入量", 0},
    {"测体重 每日一次", 0},
    {"呋塞米注射液 20mg 静脉注射 每日两次", 0, 96},
    {"呋塞米片 20mg 口服 每日一次", 96},
    {"螺内酯片 20mg 口服 每日一次", 0},
    {"沙库巴曲缬沙坦钠片 50mg 口服 每日两次", 24},
    {"琥珀酸美托洛尔缓释片 23.75mg 口服 每日一次", 48},
    {"达格列净片 10mg 口服 每日一次", 48},
    {"利伐沙班片 15mg 口服 每日一次", 24},
    {"氯化钾缓释片 1g 口服 每日两次", 0, 96},
};

constexpr TempOrder kHeartFailureTemp[] = {
    {"血常规", 0},
    {"尿常规", 0},
    {"粪常规+隐血", 0},
    {"肝功能、肾功能、电解质", 0},
    {"血脂全套", 0},
    {"空腹血糖", 0},
    {"N末端B型钠尿肽原", 0},
    {"心肌损伤标志物", 0},
    {"凝血功能+D-二聚体", 0},
    {"甲状腺功能", 0},
    {"十二导联心电图", 0},
    {"呋塞米注射液 40mg 静脉注射 立即", 0},
    {"床旁胸部正位片", 1},
    {"心脏彩超", 20},
    {"血气分析", 2},
    {"呋塞米注射液 20mg 静脉注射 立即", 8},
    {"复查电解质", 24},
    {"双下肢血管彩超", 26},
    {"动态心电图（24小时）", 28},
    {"胸部CT平扫", 30},
    {"复查电解质", 48},
    {"复查肾功能", 48},
    {"腹部彩超", 50},
    {"糖化血红蛋白", 52},
    {"尿微量白蛋白/肌酐比值", 52},
    {"复查电解质", 72},
    {"氯化钾注射液 1g 加入 0.9%氯化钠注射液 250ml 静脉滴注 立即（血钾3.3mmol/L）", 74},
    {"复查电解质", 96},
    {"复查N末端B型钠尿肽原", 96},
    {"复查肝功能、肾功能、电解质", 120},
    {"复查血常规", 120},
    {"复查心脏彩超", 144},
    {"复查十二导联心电图", 144},
    {"复查电解质", 168},
    {"出院带药：沙库巴曲缬沙坦钠片 50mg 每日两次、螺内酯片 20mg 每日一次、琥珀酸美托洛尔缓释片 "
     "23.75mg 每日一次、达格列净片 10mg 每日一次、利伐沙班片 15mg 每日一次，各14天量", 190},
    {"明日出院", 192},
};

constexpr LongOrder kCopdLong[] = {
    {"内科护理常规", 0},
    {"二级护理", 0},
    {"普食", 0},
    {"鼻导管吸氧 1-2L/min", 0, 120},
    {"0.9%氯化钠注射液 100ml + 头孢曲松钠 2.0g 静脉滴注 每日一次", 0, 168},
    {"盐酸氨溴索注射液 30mg 静脉注射 每日两次", 0, 120},
    {"吸入用布地奈德混悬液 1mg 雾化吸入 每日两次", 0},
    {"吸入用异丙托溴铵溶液 500μg 雾化吸入 每日两次", 0},
    {"甲泼尼龙琥珀酸钠 40mg 静脉注射 每日一次", 0, 96},
    {"多索茶碱片 0.2g 口服 每日两次", 24},
    {"噻托溴铵粉吸入剂 18μg 吸入 每日一次", 144},
};

constexpr TempOrder kCopdTemp[] = {
    {"血常规", 0},
    {"C反应蛋白", 0},
    {"降钙素原", 0},
    {"动脉血气分析", 0},
    {"肝功能、肾功能、电解质", 0},
    {"凝血功能+D-二聚体", 0},
    {"痰培养+药敏", 0},
    {"痰涂片找抗酸杆菌", 0},
    {"十二导联心电图", 0},
    {"胸部CT平扫", 3},
    {"复查动脉血气分析", 24},
    {"心脏彩超", 30},
    {"复查血常规", 72},
    {"复查C反应蛋白", 72},
    {"肺功能检查", 150},
    {"明日出院", 192},
};

constexpr LongOrder kGallstonesLong[] = {
    {"外科护理常规", 0},
    {"二级护理", 0, 44},
    {"低脂饮食", 0, 36},
    {"禁食", 36, 54},
    {"术后护理常规", 44},
    {"一级护理", 44, 92},
    {"二级护理", 92},
    {"持续心电、血压、血氧饱和度监测", 44, 68},
    {"鼻导管吸氧 3L/min", 44, 56},
    {"低脂流质饮食", 54, 92},
    {"低脂半流质饮食", 92},
    {"0.9%氯化钠注射液 100ml + 头孢呋辛钠 1.5g 静脉滴注 每12小时一次", 44, 92},
    {"5%葡萄糖氯化钠注射液 500ml + 维生素C注射液 2g 静脉滴注 每日一次", 44, 92},
};

constexpr TempOrder kGallstonesTemp[] = {
    {"血常规", 0},
    {"尿常规", 0},
    {"肝功能、肾功能、电解质", 0},
    {"凝血功能", 0},
    {"血型鉴定", 0},
    {"乙肝五项、丙肝抗体、梅毒抗体、HIV抗体", 0},
    {"十二导联心电图", 0},
    {"胸部正位片", 2},
    {"腹部彩超（肝、胆、胰、脾）", 3},
    {"上腹部CT平扫+增强", 20},
    {"拟明日在全麻下行腹腔镜胆囊切除术", 28},
    {"术前禁食禁饮", 30},
    {"术区备皮", 30},
    {"头孢呋辛钠皮试", 30},
    {"今日在全麻下行腹腔镜胆囊切除术", 44},
    {"盐酸哌替啶注射液 50mg 肌内注射 立即", 50},
    {"复查血常规", 68},
    {"复查肝功能", 68},
    {"伤口换药", 92},
    {"明日出院", 140},
};

constexpr LongOrder kRuptureLong[] = {
    {"产科护理常规", 0},
    {"二级护理", 0},
    {"普食", 0},
    {"听胎心 每4小时一次", 0, 20},
    {"抬高臀位卧床", 0, 20},
    {"会阴擦洗 每日两次", 0},
    {"0.9%氯化钠注射液 100ml + 头孢呋辛钠 1.5g 静脉滴注 每12小时一次", 2, 48},
    {"产后护理常规", 20},
    {"观察子宫收缩及阴道流血", 20, 44},
    {"母乳喂养指导", 20},
};

constexpr TempOrder kRuptureTemp[] = {
    {"血常规", 0},
    {"C反应蛋白", 0},
    {"尿常规", 0},
    {"凝血功能", 0},
    {"肝功能、肾功能", 0},
    {"血型鉴定", 0},
    {"乙肝五项、丙肝抗体、梅毒抗体、HIV抗体", 0},
    {"阴道分泌物检查", 0},
    {"胎心监护", 0},
    {"产科彩超", 1},
    {"0.9%氯化钠注射液 500ml + 缩宫素注射液 2.5U 静脉滴注（引产）", 6},
    {"今日阴道分娩一活女婴", 20},
    {"缩宫素注射液 10U 肌内注射 立即", 20},
    {"复查血常规", 44},
    {"明日出院", 68},
};

constexpr LongOrder kOvarianLong[] = {
    {"妇科护理常规", 0},
    {"二级护理", 0, 44},
    {"普食", 0, 36},
    {"禁食", 36, 50},
    {"术后护理常规", 44},
    {"一级护理", 44, 68},
    {"二级护理", 68},
    {"留置导尿", 44, 60},
    {"会阴擦洗 每日两次", 44, 72},
    {"半流质饮食", 50, 72},
    {"普食", 72},
    {"0.9%氯化钠注射液 100ml + 头孢呋辛钠 1.5g 静脉滴注 每12小时一次", 44, 72},
};

constexpr TempOrder kOvarianTemp[] = {
    {"血常规", 0},
    {"尿常规", 0},
    {"肝功能、肾功能、电解质", 0},
    {"凝血功能", 0},
    {"血型鉴定", 0},
    {"乙肝五项、丙肝抗体、梅毒抗体、HIV抗体", 0},
    {"CA125、CA199、人附睾蛋白4", 0},
    {"十二导联心电图", 0},
    {"妇科彩超", 2},
    {"胸部正位片", 2},
    {"拟明日在全麻下行腹腔镜下左侧卵巢囊肿剥除术", 26},
    {"术前禁食禁饮", 30},
    {"阴道擦洗", 30},
    {"今日在全麻下行腹腔镜下左侧卵巢囊肿剥除术", 44},
    {"复查血常规", 68},
    {"明日出院", 92},
};

// courseFor checks these in this order, so a diagnosis containing two of the substrings gets the
// earlier course.
constexpr Course kCourses[] = {
    {"心力衰竭", 9, kHeartFailureLong, kHeartFailureTemp},
    {"慢性阻塞性肺疾病", 9, kCopdLong, kCopdTemp},
    {"胆囊", 7, kGallstonesLong, kGallstonesTemp},
    {"胎膜早破", 4, kRuptureLong, kRuptureTemp},
    {"卵巢囊肿", 5, kOvarianLong, kOvarianTemp},
};

// clang-format on

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

const Course* courseFor(const QString& diagnosis)
{
    // The match is a substring of the diagnosis, and the first course found wins; an admission
    // with no match gets no orders.
    for (const Course& c : kCourses)
        if (diagnosis.contains(utf8(c.diagnosis)))
            return &c;
    return nullptr;
}

QStringList nursesOf(const QSqlDatabase& ward, const QString& office)
{
    QStringList out;
    for (const QSqlRecord& r :
         Sql::rows(ward,
                   QStringLiteral("SELECT UserName FROM EH_User WHERE MedOffice = ? AND "
                                  "DocNurseType = ? ORDER BY id"),
                   {office, utf8("护士")}))
        out << Sql::text(r, QStringLiteral("UserName"));
    // With no nurse in the department the list holds one empty name, so the modulo rotation in
    // insert never divides by zero and the nurse fields are written empty.
    if (out.isEmpty())
        out << QString();
    return out;
}

} // namespace

namespace DemoOrders {

int insert(const QSqlDatabase& ward, const QSqlDatabase& orders)
{
    QList<OrderSheets::Row> rows;
    // Admissions are read in PatId order, which fixes the order of the rows written.
    const QList<QSqlRecord> admissions = Sql::rows(
        ward,
        QStringLiteral("SELECT PatId, InDate, PatName, Sex, Age, AgeUnit, MedOffice, BedRoom, "
                       "BedNumber, MainDoctor, Diagnosis1 FROM EH_PatBasInf "
                       "WHERE PigeonholeTag = ? ORDER BY PatId"),
        {QStringLiteral("9")});
    for (const QSqlRecord& a : admissions) {
        const auto field = [&](const char* column) {
            return Sql::text(a, QString::fromLatin1(column));
        };
        const Course* course = courseFor(field("Diagnosis1"));
        if (!course)
            continue;
        const QDateTime inDate = DateTimeText::parse(field("InDate"));
        // An admission time that does not parse is skipped rather than timed from an invalid date.
        if (!inDate.isValid())
            continue;
        // Discharge is at 09:00 stayDays after the admission date: heart failure, 9 days, admitted
        // on the 1st, is discharged on the 10th at 09:00, after its tomorrow's-discharge order at
        // hour 192.
        const QDateTime discharge(inDate.date().addDays(course->stayDays), QTime(9, 0));
        const QStringList nurses = nursesOf(ward, field("MedOffice"));
        const QString doctor = field("MainDoctor");

        OrderSheets::Row base;
        base.patId = field("PatId");
        base.inDate = field("InDate");
        base.name = field("PatName");
        base.sex = field("Sex");
        base.age = field("Age") + field("AgeUnit");
        base.office = field("MedOffice");
        base.room = field("BedRoom");
        base.bed = field("BedNumber");

        // Orders are written a quarter of an hour after the hour they belong to, and carried
        // out half an hour later; the nurses take turns.
        const auto at = [&](int hour, int minutes) {
            return inDate.addSecs(qint64(hour) * 3600 + minutes * 60);
        };
        // A sheet lists its orders as they were written.
        QList<LongOrder> longTerm(course->longTerm.begin(), course->longTerm.end());
        // stable_sort keeps orders of the same hour in their table order, and the sequence numbers
        // follow this sorted order.
        std::stable_sort(
            longTerm.begin(), longTerm.end(),
            [](const LongOrder& a, const LongOrder& b) { return a.startHour < b.startHour; });
        QList<TempOrder> temporary(course->temporary.begin(), course->temporary.end());
        std::stable_sort(temporary.begin(), temporary.end(),
                         [](const TempOrder& a, const TempOrder& b) { return a.hour < b.hour; });
        int sequence = 0;
        for (const LongOrder& o : longTerm) {
            OrderSheets::Row r = base;
            r.kind = OrderSheets::Kind::LongTerm;
            r.order.sequence = ++sequence;
            r.order.start = DateTimeText::format(at(o.startHour, 15));
            r.order.text = utf8(o.text);
            r.order.doctor = doctor;
            // The nurse rotates with the sequence number, and the one who stops an order is the
            // next in the list: with three nurses, order 1 is carried out by nurses[1] and stopped
            // by nurses[2].
            r.order.nurse = nurses[sequence % nurses.size()];
            // An order with stopHour -1 runs until discharge; the others stop ten minutes past
            // their stop hour.
            const QDateTime stop = o.stopHour < 0 ? discharge : at(o.stopHour, 10);
            r.order.stop = DateTimeText::format(stop);
            r.order.stopDoctor = doctor;
            r.order.stopNurse = nurses[(sequence + 1) % nurses.size()];
            rows << r;
        }
        // Temporary orders are numbered from 1 again on their own sheet.
        sequence = 0;
        for (const TempOrder& o : temporary) {
            OrderSheets::Row r = base;
            r.kind = OrderSheets::Kind::Temporary;
            r.order.sequence = ++sequence;
            r.order.start = DateTimeText::format(at(o.hour, 15));
            r.order.text = utf8(o.text);
            r.order.doctor = doctor;
            r.order.done = DateTimeText::format(at(o.hour, 45));
            r.order.nurse = nurses[sequence % nurses.size()];
            rows << r;
        }
    }
    // The whole batch is committed at once, so a failure leaves the orders database without any of
    // these rows.
    Transaction t(orders);
    if (!OrderSheets::hasOrderTable(orders))
        OrderSheets::createTables(orders);
    OrderSheets::insert(orders, rows);
    t.commit();
    // The count covers both kinds of order for every patient.
    return int(rows.size());
}

QString createDemoDatabase(const QSqlDatabase& ward)
{
    QString error;
    const auto settings = OrderDatabase::resolve(nullptr, &error);
    if (!settings)
        throw DbError(QStringLiteral("医嘱数据库的地址有误：%1").arg(error));
    // The connection gets its own name, so it is opened and closed without touching the program's
    // other connections.
    const QString name = QStringLiteral("EHOrderDemo");
    QString written;
    try {
        const QSqlDatabase orders = Database::open(*settings, true, name);
        // An orders database that already has an order table is left unchanged, and the empty
        // written tells the caller nothing was added.
        if (!OrderSheets::hasOrderTable(orders)) {
            insert(ward, orders);
            written = settings->describe();
        }
    } catch (const DbError&) {
        // The connection is closed before the error is passed on, so a failed attempt does not
        // leave it open.
        Database::close(name);
        throw;
    }
    Database::close(name);
    return written;
}

} // namespace DemoOrders
