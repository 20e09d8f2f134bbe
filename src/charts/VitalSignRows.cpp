/*
 * Turns vital-sign records into the grid rows of the temperature page and back. measurementRow and
 * dailyRow lay a record out in the column order of the enums, with readings as text;
 * measurementFrom and dailyFrom read a grid row back, trimming each cell and checking the patient
 * and date, and for a time point also the stored hour, the readings against fixed ranges and the
 * event time. Checking stops at the first failure, whose message goes to *error. newMeasurement
 * and newDailyValues give the starting cells of a row added by hand. The two refusal functions
 * compare two rank texts to decide whether changing or saving is allowed.
 */
#include "charts/VitalSignRows.h"

#include "core/DateTimeText.h"
#include "core/WorkContext.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace VitalSignRows {

namespace {

// Up to 15 significant digits: 36.5 is written "36.5", and an absent reading becomes an empty
// cell.
QString numberText(const std::optional<double>& v)
{
    return v ? QString::number(*v, 'g', 15) : QString();
}

// A row shorter than the column gives an empty text instead of reading past its end.
QString cell(const QVariantList& cells, int column)
{
    return column < cells.size() ? cells[column].toString().trimmed() : QString();
}

// A missing column, or a cell that is not a number such as an empty key, gives 0.
qint64 key(const QVariantList& cells, int column)
{
    return column < cells.size() ? cells[column].toLongLong() : 0;
}

struct Range
{
    double low;
    double high;
    const char* unit;
};

// A reading: empty (or 0 where the chart reads 0 as none) is none; otherwise a number within the
// range. False with the reason when the text is no such number.
bool reading(const QString& text, const QString& title, const Range& range, bool zeroIsNone,
             std::optional<double>* out, QString* error)
{
    *out = std::nullopt;
    // Without the zero rule, "0" is still checked against the range: for respiration, whose range
    // starts at 0, it is taken as 0.
    if (text.isEmpty())
        return true;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // For example pulse "0" becomes none, while "0.5" for temperature is checked and refused as
    // below 30.
    if (ok && zeroIsNone && v == 0)
        return true;
    // A text that is no number, infinity, or a value outside the closed range is refused. "29.9"
    // for temperature fails, while "30" and "45" pass.
    if (!ok || !std::isfinite(v) || v < range.low || v > range.high) {
        *error = QStringLiteral("%1“%2”不是合理的数值，应在 %3～%4%5 之间，请改正后再保存。")
                     .arg(title, text)
                     .arg(range.low)
                     .arg(range.high)
                     .arg(QString::fromUtf8(range.unit));
        return false;
    }
    *out = v;
    return true;
}

bool day(const QString& text, QDate* out, QString* error)
{
    *out = QDate::fromString(text, DateTimeText::DateFormat);
    // Whatever fromString gave is left in *out even on failure; callers then return no row.
    if (out->isValid())
        return true;
    *error = text.isEmpty() ? QStringLiteral("请输入测量日期。")
                            : QStringLiteral("测量日期“%1”不是有效的日期，请按“年-月-日”输入，"
                                             "如 2024-05-03。")
                                  .arg(text);
    return false;
}

bool patient(const QString& patId, QString* error)
{
    if (!patId.isEmpty())
        return true;
    *error = QStringLiteral("住院号不能为空。");
    return false;
}

// "8:05" and "08:05" are clock times; ":" alone is what an untouched time field leaves.
bool clockTime(const QString& text, QString* out, QString* error)
{
    const QString t = text.trimmed();
    // Both cases clear the time, so a blank event time is stored as empty.
    if (t.isEmpty() || t == QLatin1String(":")) {
        out->clear();
        return true;
    }
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch m = shape.match(t);
    if (m.hasMatch()) {
        const int hour = m.captured(1).toInt();
        const int minute = m.captured(2).toInt();
        // The pattern already allows only one or two hour digits and two minute digits. "8:05"
        // becomes "08:05": the hour is padded and the minutes kept as typed. "24:30" passes,
        // "25:00" and "10:60" do not.
        if (hour <= 24 && minute <= 59) {
            *out = QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(m.captured(2));
            return true;
        }
    }
    *error = QStringLiteral("事件时间“%1”不是有效的时间，请按“时:分”输入，如 10:25。").arg(t);
    return false;
}

// Ranks are whole numbers; a level that is not one decides nothing.
QString refusal(const QString& ownLevel, const QString& doctorLevel, const QString& refused,
                const QString& action)
{
    bool ownOk = false;
    bool doctorOk = false;
    const int own = ownLevel.trimmed().toInt(&ownOk);
    const int doctor = doctorLevel.trimmed().toInt(&doctorOk);
    // A missing own rank is reported before a missing doctor's rank, and neither refuses through
    // the comparison.
    if (!ownOk)
        return QStringLiteral("您的级别未设置或不是数字，不能%1体温单，请与管理员联系。")
            .arg(action);
    if (!doctorOk)
        return QStringLiteral("找不到主治医师在本科室的级别，不能%1体温单，请与管理员联系。")
            .arg(action);
    // A lower number refuses: own "3" against doctor "5" gives the refusal, while "5" against "5"
    // or "7" against "5" gives an empty text, which allows.
    return own < doctor ? refused : QString();
}

// Pulse and heart rate share Rate; temperature and physical cooling share Temperature.
const Range Temperature{30, 45, "℃"};
const Range Rate{20, 300, "次/分"};
const Range Breaths{0, 100, "次/分"};

} // namespace

QStringList measurementTitles()
{
    // One title per MeasurementColumn, in the enum's order; the fourteen titles match
    // MeasurementColumnCount.
    return {QStringLiteral("xh"),       QStringLiteral("住院号"),   QStringLiteral("测量日期"),
            QStringLiteral("时间"),     QStringLiteral("体温类型"), QStringLiteral("体温"),
            QStringLiteral("物理降温"), QStringLiteral("呼吸"),     QStringLiteral("脉搏"),
            QStringLiteral("心率"),     QStringLiteral("事件"),     QStringLiteral("事件时间"),
            QStringLiteral("入院日期"), QStringLiteral("RegDate")};
}

QStringList dailyTitles()
{
    // Eighteen titles in DailyColumn order; those with a bar are grouped under the part before it.
    return {QStringLiteral("xh"),          QStringLiteral("住院号"),
            QStringLiteral("测量日期"),    QStringLiteral("手术天数"),
            QStringLiteral("血压|上午"),   QStringLiteral("血压|下午"),
            QStringLiteral("总入液量"),    QStringLiteral("出液量|大便"),
            QStringLiteral("出液量|尿量"), QStringLiteral("出液量|其它1"),
            QStringLiteral("体重"),        QStringLiteral("皮试药品"),
            QStringLiteral("皮试结果"),    QStringLiteral("皮试药品2"),
            QStringLiteral("皮试结果2"),   QStringLiteral("其它2"),
            QStringLiteral("入院日期"),    QStringLiteral("RegDate")};
}

QList<std::pair<QString, int>> timeChoices()
{
    QList<std::pair<QString, int>> out;
    for (int stored : VitalSigns::StoredHours)
        out.append({QString::number(stored - 2), stored});
    return out;
}

QStringList kindChoices()
{
    return {QStringLiteral("腋表"), QStringLiteral("口表"), QStringLiteral("肛表")};
}

QStringList skinResultChoices()
{
    return {QStringLiteral("(阴性)"), QStringLiteral("(阳性)")};
}

QVariantList measurementRow(const VitalSigns::Measurement& m)
{
    // Sized to the column count, so every column has a cell even when the record leaves it unset.
    QVariantList row(MeasurementColumnCount);
    row[MXh] = m.xh;
    row[MPatId] = m.patId;
    row[MDate] = DateTimeText::formatDate(m.date);
    // A record without a time point gives an empty cell, which measurementFrom would later refuse.
    row[MTime] = m.htime ? QVariant(*m.htime) : QVariant();
    row[MKind] = m.kind;
    row[MTemperature] = numberText(m.temperature);
    row[MCooled] = numberText(m.cooled);
    // Respiration is kept as text, so a non-numeric mark survives the round trip.
    row[MRespiration] = m.respiration;
    row[MPulse] = numberText(m.pulse);
    row[MHeartRate] = numberText(m.heartRate);
    row[MEvent] = m.event;
    row[MEventTime] = m.eventTime;
    row[MInDate] = m.inDate;
    row[MRegDate] = m.regDate;
    return row;
}

QVariantList dailyRow(const VitalSigns::DailyValues& d)
{
    QVariantList row(DailyColumnCount);
    row[DXh] = d.xh;
    row[DPatId] = d.patId;
    row[DDate] = DateTimeText::formatDate(d.date);
    row[DOperation] = d.daysAfterOperation;
    row[DPressureAm] = d.pressureAm;
    row[DPressurePm] = d.pressurePm;
    row[DIntake] = d.intake;
    row[DStools] = d.stools;
    row[DUrine] = d.urine;
    row[DOtherOut] = d.otherOut;
    row[DWeight] = d.weight;
    row[DSkinTest] = d.skinTest;
    row[DSkinResult] = d.skinResult;
    row[DSkinTest2] = d.skinTest2;
    row[DSkinResult2] = d.skinResult2;
    row[DOther] = d.other;
    row[DInDate] = d.inDate;
    row[DRegDate] = d.regDate;
    return row;
}

QHash<int, QVariant> newMeasurement(const WorkContext& ctx, const QDateTime& now)
{
    const QString inDate = DateTimeText::canonical(ctx.InDate);
    // Readings start as text, the form in which the grid edits them and reading() parses them.
    return {{MPatId, ctx.PatId().trimmed()},
            {MInDate, inDate},
            {MRegDate, DateTimeText::format(now)},
            {MTemperature, QStringLiteral("36.5")},
            {MRespiration, QStringLiteral("20")},
            {MPulse, QStringLiteral("75")},
            {MHeartRate, QStringLiteral("75")},
            // The admission day, not today: charts are mostly entered from the first day on.
            {MDate, inDate.left(10)}};
}

QHash<int, QVariant> newDailyValues(const WorkContext& ctx, const QDateTime& now)
{
    const QString inDate = DateTimeText::canonical(ctx.InDate);
    return {{DPatId, ctx.PatId().trimmed()},
            {DInDate, inDate},
            {DRegDate, DateTimeText::format(now)},
            {DDate, inDate.left(10)}};
}

std::optional<VitalSigns::Measurement> measurementFrom(const QVariantList& cells, QString* error)
{
    VitalSigns::Measurement m;
    m.xh = key(cells, MXh);
    m.patId = cell(cells, MPatId);
    // The patient is checked before the date, so a row missing both reports the patient.
    if (!patient(m.patId, error) || !day(cell(cells, MDate), &m.date, error))
        return std::nullopt;
    bool timeOk = false;
    // A row too short to have the column leaves timeOk false and gets the same message as an hour
    // outside StoredHours.
    const int htime = MTime < cells.size() ? cells[MTime].toInt(&timeOk) : 0;
    if (!timeOk || std::find(std::begin(VitalSigns::StoredHours), std::end(VitalSigns::StoredHours),
                             htime) == std::end(VitalSigns::StoredHours)) {
        *error = QStringLiteral("请为 %1 的记录选择测量时间（2、6、10、14、18 或 22 点）。")
                     .arg(DateTimeText::formatDate(m.date));
        return std::nullopt;
    }
    m.htime = htime;
    m.kind = cell(cells, MKind);
    // Checked in this order, and the first refused reading decides the message. An empty or zero
    // reading is stored as none.
    if (!reading(cell(cells, MTemperature), QStringLiteral("体温"), Temperature, true,
                 &m.temperature, error) ||
        !reading(cell(cells, MCooled), QStringLiteral("物理降温"), Temperature, true, &m.cooled,
                 error) ||
        !reading(cell(cells, MPulse), QStringLiteral("脉搏"), Rate, true, &m.pulse, error) ||
        !reading(cell(cells, MHeartRate), QStringLiteral("心率"), Rate, true, &m.heartRate, error))
        return std::nullopt;
    m.respiration = cell(cells, MRespiration);
    bool isNumber = false;
    // Only used to decide whether the text is a number; the value stored is still the trimmed
    // text.
    m.respiration.toDouble(&isNumber);
    std::optional<double> breaths;
    // A respiration that is a number must be one; a mark such as that of assisted breathing is
    // written as it stands.
    if (isNumber &&
        !reading(m.respiration, QStringLiteral("呼吸"), Breaths, false, &breaths, error))
        return std::nullopt;
    m.event = cell(cells, MEvent);
    if (!clockTime(cell(cells, MEventTime), &m.eventTime, error))
        return std::nullopt;
    m.inDate = cell(cells, MInDate);
    m.regDate = cell(cells, MRegDate);
    return m;
}

std::optional<VitalSigns::DailyValues> dailyFrom(const QVariantList& cells, QString* error)
{
    VitalSigns::DailyValues d;
    d.xh = key(cells, DXh);
    d.patId = cell(cells, DPatId);
    // Beyond the patient and date, no value of a day is checked; each is taken as its trimmed
    // text.
    if (!patient(d.patId, error) || !day(cell(cells, DDate), &d.date, error))
        return std::nullopt;
    d.daysAfterOperation = cell(cells, DOperation);
    d.pressureAm = cell(cells, DPressureAm);
    d.pressurePm = cell(cells, DPressurePm);
    d.intake = cell(cells, DIntake);
    d.stools = cell(cells, DStools);
    d.urine = cell(cells, DUrine);
    d.otherOut = cell(cells, DOtherOut);
    d.weight = cell(cells, DWeight);
    d.skinTest = cell(cells, DSkinTest);
    d.skinResult = cell(cells, DSkinResult);
    d.skinTest2 = cell(cells, DSkinTest2);
    d.skinResult2 = cell(cells, DSkinResult2);
    d.other = cell(cells, DOther);
    d.inDate = cell(cells, DInDate);
    d.regDate = cell(cells, DRegDate);
    return d;
}

QString changeRefusal(const QString& ownLevel, const QString& doctorLevel)
{
    // The verb passed in fills the messages about a missing rank; the fixed text is used when the
    // rank is too low.
    return refusal(ownLevel, doctorLevel, NoChangeRight, QStringLiteral("修改"));
}

QString saveRefusal(const QString& ownLevel, const QString& doctorLevel)
{
    return refusal(ownLevel, doctorLevel, NoSaveRight, QStringLiteral("保存"));
}

} // namespace VitalSignRows
