/*
 * Fills the database with demonstration record types and patient records. insertWithinTransaction
 * first stores each type with its empty page as the template, then for each case picks a matching
 * in-hospital patient and lets a RecordWriter write that case's records. A record is the author's
 * saved text with tokens and placeholders resolved, then, if present, a superior's tracked
 * corrections and the author's tracked reply, each captured as a Version. store turns the versions
 * into one record row and one history row per save. PageWriter lays pages out through the editor,
 * using started_ to know whether the next paragraph needs a break first.
 */
#include "records/DemoRecords.h"

#include "core/DateTimeText.h"
#include "data/Patients.h"
#include "data/RecordRows.h"
#include "data/Sql.h"
#include "data/Users.h"
#include "data/seed/DemoRecordTexts.h"
#include "editor/DocumentEditor.h"
#include "records/TraceRules.h"

#include <QRegularExpression>
#include <optional>
#include <vector>

// The texts come from resources (DemoRecordTexts); here they are laid out with the editor's own
// operations, as a doctor's editor would write and track them, and stored as the record workflow
// stores them. One hidden editor writes every document in turn.

using namespace DemoRecordTexts;

namespace {

// ---------------------------------------------------------------------------------------------
// Pages

QTextCharFormat bodyFormat(double size = 12, bool bold = false)
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("宋体")});
    f.setFontPointSize(size);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

QTextBlockFormat blockFormat(Qt::Alignment align = Qt::AlignLeft, double indent = 0)
{
    QTextBlockFormat b;
    b.setAlignment(align);
    b.setTextIndent(indent);
    // Every block gets 150% line height; title() alone lowers it to 100%.
    b.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    return b;
}

constexpr double kIndent = 24; // two characters of 12 pt

// The editor refuses an operation only for a document in a state the writer never creates.
void check(int result, const char* operation)
{
    // Any nonzero result throws DbError naming the operation, which leaves insert before its
    // commit.
    if (result != 0)
        throw DbError(QStringLiteral("演示病历排版失败：%1").arg(QLatin1String(operation)));
}

// Writes a page's items in order at the caret of the shared editor; one writer is used per page.
class PageWriter
{
public:
    explicit PageWriter(DocumentEditor& editor) : editor_(editor) {}

    // A record's own text replaces the page's text of the same key; an empty one drops the item.
    void render(const QList<PageItem>& page, const Content* content)
    {
        using K = PageItem::Kind;
        for (const PageItem& item : page) {
            QString text = item.text;
            // Without content, as for the type templates, every item keeps the page's own text.
            if (content) {
                const auto it = content->texts.find(item.key);
                if (it != content->texts.end()) {
                    if (it->second.isEmpty())
                        continue;
                    text = it->second;
                }
            }
            switch (item.kind) {
            case K::Title:
                title(text);
                break;
            case K::Patient:
                patient();
                break;
            case K::Fields:
                fields(text);
                break;
            case K::Heading:
                paragraph(blockFormat(Qt::AlignHCenter), text, bodyFormat(12, true));
                break;
            case K::Section:
                section(item.key, text);
                break;
            case K::Text:
                lines(text);
                break;
            case K::Stamp:
                paragraph(blockFormat(), text, bodyFormat(12, true));
                break;
            case K::Vitals:
                // Without content the vitals table shows units with no values.
                vitalSigns(content ? content->vitals : Vitals{});
                break;
            case K::Diagnoses:
                diagnoses(item.key);
                break;
            case K::Signature:
                paragraph(blockFormat(Qt::AlignRight), text, bodyFormat());
                break;
            }
        }
    }

private:
    struct Cell
    {
        QString text;
        QTextCharFormat format;
        Qt::Alignment align = Qt::AlignLeft;
    };

    void type(const QString& text)
    {
        // Empty text is skipped, so empty cells and labels make no InsertText call.
        if (!text.isEmpty())
            check(editor_.InsertText(text), "InsertText");
    }

    // The first paragraph of a sheet, and the one below a table, are there already.
    void paragraph(const QTextBlockFormat& block, const QString& text,
                   const QTextCharFormat& format)
    {
        // started_ is false in a fresh document and after a table, where the caret already stands
        // in an empty paragraph; otherwise a break is inserted first.
        if (started_)
            check(editor_.InsertParagraphBreak(), "InsertParagraphBreak");
        check(editor_.ReplaceParagraphFormat(block, format), "ReplaceParagraphFormat");
        started_ = true;
        type(text);
    }

    void title(const QString& name)
    {
        QTextBlockFormat b = blockFormat(Qt::AlignHCenter);
        b.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
        // Two centred lines: the hospital line at 18 pt, then the record name at 16 pt with 130%
        // letter spacing.
        paragraph(b, QStringLiteral("[YYMC]院"), bodyFormat(18, true));
        QTextCharFormat f = bodyFormat(16, true);
        f.setFontLetterSpacingType(QFont::PercentageSpacing);
        f.setFontLetterSpacing(130);
        // b keeps the centring and single line height, and only the name line gets 6-point
        // margins.
        b.setTopMargin(6);
        b.setBottomMargin(6);
        paragraph(b, name, f);
    }

    // `cells` fill the table row by row from its first cell; the caret then goes on below it.
    void table(int rows, int columns, bool ruled, const QList<double>& widths,
               const QList<Cell>& cells)
    {
        // The empty paragraph holding the table carries 12 pt for ruled tables and 10.5 pt for
        // unruled ones.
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
        check(editor_.InsertTable(rows, columns, t), "InsertTable");
        // Cell i lands in the i-th cell row by row via NextCell; any cells past the list stay
        // empty.
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i > 0)
                check(editor_.MoveCaret(QTextCursor::NextCell), "MoveCaret");
            QTextBlockFormat b;
            b.setAlignment(cells[i].align);
            check(editor_.ReplaceParagraphFormat(b, cells[i].format), "ReplaceParagraphFormat");
            type(cells[i].text);
        }
        // The caret goes past the table, into the paragraph already below it, so started_ is
        // reset.
        check(editor_.MoveCaret(QTextCursor::End), "MoveCaret");
        started_ = false;
    }

    void patient()
    {
        const QTextCharFormat f = bodyFormat(10.5);
        QList<Cell> cells;
        // Eight texts for a 2 by 4 table: row one name, sex, age, number; row two department, bed,
        // a blank, admission date, which sits in the 40% column.
        for (const char* text : {"姓名：{姓名}", "性别：{性别}", "年龄：{年龄}", "住院号：{住院号}",
                                 "科室：{住院科室}", "床号：{床号}", "", "入院日期：{入院日期}"})
            cells.append({QString::fromUtf8(text), f});
        table(2, 4, false, {22, 18, 20, 40}, cells);
    }

    void fields(const QString& text)
    {
        QList<Cell> cells;
        for (const QString& entry : text.split(QLatin1Char('\n')))
            cells.append({entry, bodyFormat()});
        // Rows round up: three entries give two rows and leave the last cell empty.
        table(int((cells.size() + 1) / 2), 2, false, {50, 50}, cells);
    }

    void section(const QString& label, const QString& text)
    {
        // The first line continues the label's paragraph and the rest become their own paragraphs:
        // "A\nB" puts A after the label and B on an indented line.
        const QStringList parts = text.split(QLatin1Char('\n'));
        paragraph(blockFormat(), label, bodyFormat(12, true));
        // The text goes on in the body's format: what the three set is all the label's has.
        check(editor_.SetFontName(QStringLiteral("宋体")), "SetFontName");
        check(editor_.SetFontSize(12), "SetFontSize");
        check(editor_.SetBold(false), "SetBold");
        type(parts.first());
        lines(parts.mid(1).join(QLatin1Char('\n')));
    }

    void lines(const QString& text)
    {
        if (text.isEmpty())
            return;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            // A leading @ marks a bold, unindented line and is dropped; other lines are indented
            // two characters.
            if (line.startsWith(QLatin1Char('@')))
                paragraph(blockFormat(), line.mid(1), bodyFormat(12, true));
            else
                paragraph(blockFormat(Qt::AlignLeft, kIndent), line, bodyFormat());
        }
    }

    void vitalSigns(const Vitals& v)
    {
        const QString heads[] = {QStringLiteral("体温 T"), QStringLiteral("脉搏 P"),
                                 QStringLiteral("呼吸 R"), QStringLiteral("血压 BP")};
        // Each value gets its unit, so a t of "36.5" shows as "36.5 ℃".
        const QString values[] = {v.t + QStringLiteral(" ℃"), v.p + QStringLiteral(" 次/分"),
                                  v.r + QStringLiteral(" 次/分"), v.bp + QStringLiteral(" mmHg")};
        QList<Cell> cells;
        for (const QString& head : heads)
            cells.append({head, bodyFormat(12, true), Qt::AlignHCenter});
        for (const QString& value : values)
            cells.append({value, bodyFormat(), Qt::AlignHCenter});
        table(2, 4, true, {25, 25, 25, 25}, cells);
    }

    void diagnoses(const QString& label)
    {
        paragraph(blockFormat(), label, bodyFormat(12, true));
        // Four lines with placeholders {诊断1} to {诊断4}, filled from the patient row after
        // rendering; the left margin is 220.
        for (int i = 1; i <= 4; ++i) {
            QTextBlockFormat b = blockFormat();
            b.setLeftMargin(220);
            paragraph(b, QStringLiteral("%1. {诊断%1}").arg(i), bodyFormat());
        }
    }

    DocumentEditor& editor_;
    bool started_ = false;
};

// Edits from now on are made under `label` as of `when`, tracked or not.
void as(DocumentEditor& editor, const QString& label, bool tracking, const QDateTime& when)
{
    // Sets the user, tracking and time that the editor uses for later edits.
    editor.SetUserName(label);
    editor.SetRevisionMode(tracking);
    editor.SetRevisionTime(when);
}

// Starts a new document.
void begin(DocumentEditor& editor, const QString& label, bool tracking, const QDateTime& when)
{
    // A fresh document, so each template and record starts empty.
    check(editor.NewDocument(), "NewDocument");
    as(editor, label, tracking, when);
}

// ---------------------------------------------------------------------------------------------
// Records of demo patients

// Tokens of the record texts, resolved per patient before writing: the people around the patient
// and dates counted from admission ({D+1} is the day after admission, {T+30} half an hour after).
struct People
{
    QString doctor, superior, superiorTitle, consultant;
    bool corrects = false;      // superior ranks above the doctor
    QStringList colleagues;     // name and headship of the department's other doctors
    QStringList colleagueNames; // the same, names only
};

struct Patient
{
    QSqlRecord row;
    QDateTime inDate;
    // Reads a column named in Latin-1 through Sql::text.
    QString field(const char* column) const { return Sql::text(row, QString::fromLatin1(column)); }
};

QString minuteText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// What the placeholder fill puts in when the attending doctor saves.
QList<QPair<QString, QString>> placeholderValues(const Patient& p)
{
    auto f = [&](const char* column) { return p.field(column); };
    // Both the admission date and time placeholders receive the same minute-precision text.
    const QString admitted = minuteText(p.inDate);
    return {
        {QStringLiteral("{住院科室}"), f("MedOffice")},
        {QStringLiteral("{住院号}"), f("PatId")},
        {QStringLiteral("{姓名}"), f("PatName")},
        {QStringLiteral("{年龄}"), f("Age") + f("AgeUnit")},
        {QStringLiteral("{性别}"), f("Sex")},
        {QStringLiteral("{民族}"), f("Folk")},
        {QStringLiteral("{职业}"), f("Occupation")},
        {QStringLiteral("{婚姻}"), f("Marriage")},
        {QStringLiteral("{出生地省}"), f("Birthplace")},
        {QStringLiteral("{出生地市}"), f("BirthplaceCity")},
        {QStringLiteral("{联系人}"), f("Linkman")},
        {QStringLiteral("{关系}"), f("LinkmanRelation")},
        {QStringLiteral("{床号}"), f("BedNumber")},
        {QStringLiteral("{主诉}"), f("MainNarrative")},
        {QStringLiteral("{门急诊诊断}"), f("OutpatientDiagnosis")},
        {QStringLiteral("{诊断1}"), f("Diagnosis1")},
        {QStringLiteral("{诊断2}"), f("Diagnosis2")},
        {QStringLiteral("{诊断3}"), f("Diagnosis3")},
        {QStringLiteral("{诊断4}"), f("Diagnosis4")},
        {QStringLiteral("{入院日期}"), admitted},
        {QStringLiteral("{入院时间}"), admitted},
    };
}

// The attending doctor, the most senior doctor above him (who corrects his records), the others.
People peopleOf(const QSqlDatabase& db, const Patient& p)
{
    People out;
    out.doctor = p.field("MainDoctor");
    const QList<Users::Doctor> doctors = Users::doctorsIn(db, p.field("MedOffice"));
    // If the attending doctor is not among the department's doctors his level stays 0.
    int level = 0;
    for (const Users::Doctor& d : doctors)
        if (d.name == out.doctor)
            level = d.level;
    // The first doctor, in the order doctorsIn returns them, with a higher level becomes superior:
    // with the attending at 3 and others at 5 then 7, the level-5 doctor is chosen.
    for (const Users::Doctor& d : doctors)
        if (out.superior.isEmpty() && d.level > level) {
            out.superior = d.name;
            out.superiorTitle = d.headship;
        }
    // corrects is fixed before the fallback below, so a doctor found only there leads but never
    // corrects.
    out.corrects = !out.superior.isEmpty();
    // Without anybody above him, the most senior of his colleagues leads rounds and discussions;
    // only a superior's corrections are traced into his records.
    for (const Users::Doctor& d : doctors)
        if (out.superior.isEmpty() && d.name != out.doctor && d.level >= level) {
            out.superior = d.name;
            out.superiorTitle = d.headship;
        }
    // Colleagues exclude the attending doctor and whoever became superior, in list order.
    for (const Users::Doctor& d : doctors)
        if (d.name != out.doctor && d.name != out.superior) {
            out.colleagues << d.name + d.headship;
            out.colleagueNames << d.name;
        }
    // The consultant is the first level-8 doctor of 心血管内科; with none, {会诊医师} becomes ×××.
    for (const Users::Doctor& d : Users::doctorsIn(db, QStringLiteral("心血管内科")))
        if (out.consultant.isEmpty() && d.level == 8)
            out.consultant = d.name;
    return out;
}

QString resolveTokens(QString text, const Patient& p, const People& people)
{
    // Matches relative tokens such as {D+1} or {T-30}: a D or T and a signed whole number.
    static const QRegularExpression relative(QStringLiteral("\\{([DT])([+-]\\d+)\\}"));
    QString out;
    qsizetype last = 0;
    // Text between matches is copied and each match replaced: D adds days to the admission date, T
    // adds minutes to the admission time, so {T+30} after an 08:00 admission gives 08:30 of that
    // day.
    for (auto it = relative.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int n = m.captured(2).toInt();
        out += text.mid(last, m.capturedStart() - last);
        out += m.captured(1) == QLatin1String("D")
                   ? DateTimeText::formatDate(p.inDate.date().addDays(n))
                   : minuteText(p.inDate.addSecs(qint64(n) * 60));
        last = m.capturedEnd();
    }
    // The text after the last match is appended.
    text = out + text.mid(last);

    const QString unknown = QStringLiteral("×××");
    // Empty names become ×××, while the superior's title is put in as it is, empty or not.
    auto orUnknown = [&](const QString& s) { return s.isEmpty() ? unknown : s; };
    text.replace(QStringLiteral("{医师}"), orUnknown(people.doctor));
    text.replace(QStringLiteral("{上级}"), orUnknown(people.superior));
    text.replace(QStringLiteral("{上级职称}"), people.superiorTitle);
    text.replace(QStringLiteral("{会诊医师}"), orUnknown(people.consultant));
    QStringList everyone;
    // The department list starts with the superior and title, then the colleagues, joined with 、.
    if (!people.superior.isEmpty())
        everyone << people.superior + people.superiorTitle;
    everyone << people.colleagues;
    text.replace(QStringLiteral("{科室医师}"), everyone.join(QStringLiteral("、")));
    // Only three colleague slots exist; a missing colleague becomes ×××.
    for (int i = 0; i < 3; ++i) {
        text.replace(QStringLiteral("{同事%1}").arg(i + 1), orUnknown(people.colleagues.value(i)));
        text.replace(QStringLiteral("{同事名%1}").arg(i + 1),
                     orUnknown(people.colleagueNames.value(i)));
    }
    // A term pregnancy counted back from the gestational age in the first diagnosis.
    static const QRegularExpression weeks(QStringLiteral("孕(\\d+)\\+(\\d)周"));
    const QRegularExpressionMatch g = weeks.match(p.field("Diagnosis1"));
    if (g.hasMatch()) {
        // The last period is counted back from admission by the gestational age: 孕38+2周 gives 268
        // days before admission, and the due date, 280 days later, falls 12 days after admission;
        // with no match both tokens stay as written.
        const QDate lmp =
            p.inDate.date().addDays(-(g.captured(1).toInt() * 7 + g.captured(2).toInt()));
        text.replace(QStringLiteral("{末次月经}"), DateTimeText::formatDate(lmp));
        text.replace(QStringLiteral("{预产期}"), DateTimeText::formatDate(lmp.addDays(280)));
    }
    return text;
}

Content resolved(const Content& c, const Patient& p, const People& people)
{
    // Only the texts are resolved; everything else in the content is copied unchanged.
    Content out = c;
    for (auto& [key, text] : out.texts)
        text = resolveTokens(text, p, people);
    return out;
}

void applyEdits(DocumentEditor& editor, const QList<Edit>& edits)
{
    for (const Edit& e : edits) {
        // Replace edits change every occurrence; the other kind inserts its text at the first
        // occurrence of the anchor.
        if (e.kind == Edit::Kind::Replace) {
            check(editor.ReplaceAll(e.anchor, e.text), "ReplaceAll");
            continue;
        }
        editor.MoveCaret(QTextCursor::Start); // the first occurrence; the caret may be there
        // A nonzero result means the anchor was not found; the record cannot be written, so
        // DbError ends the import.
        if (editor.Find(e.anchor) != 0)
            throw DbError(QStringLiteral("演示病历中找不到修改位置“%1”。").arg(e.anchor));
        check(editor.MoveCaret(QTextCursor::NoMove, 0), "MoveCaret");
        check(editor.InsertText(e.text), "InsertText");
    }
}

// One saved state of a record: its text, who saved it, when, and whether that was the superior.
struct Version
{
    QString text;
    QString by;
    QDateTime at;
    bool superior;
};

class RecordWriter
{
public:
    // People are resolved once per patient, here, and shared by every record of the case.
    RecordWriter(const QSqlDatabase& db, DocumentEditor& editor, const QDateTime& now,
                 const Patient& p, const QList<RecordType>& types)
        : db_(db), editor_(editor), now_(now), p_(p), people_(peopleOf(db, p)), types_(types)
    {}

    void write(const Record& entry)
    {
        const RecordType& type = typeNamed(entry.type);
        std::vector<Version> versions;
        // markState is "1" until a print makes it "2"; labels made after the print carry the new
        // state.
        QString markState = QStringLiteral("1");
        QString printedBy, printedAt;
        // An entry without saved text is still stored, with no versions.
        if (entry.saved) {
            const QString author = TraceRules::revisionLabel(people_.doctor, markState);
            // The author's first version is written untracked.
            begin(editor_, author, false, at(entry.savedMinutes));
            const Content c = resolved(*entry.saved, p_, people_);
            PageWriter(editor_).render(type.page, &c);
            // Placeholders are replaced after rendering, so those from the page and from the
            // record's texts are both filled.
            for (const auto& [placeholder, value] : placeholderValues(p_))
                check(editor_.ReplaceAll(placeholder, value), "ReplaceAll");
            versions.push_back(
                {editor_.SaveToText(), people_.doctor, at(entry.savedMinutes), false});

            if (entry.printedMinutes > 0) {
                markState = QStringLiteral("2");
                printedBy = people_.doctor;
                printedAt = DateTimeText::format(at(entry.printedMinutes));
            }
            // Corrections are written only when the entry has edits and the superior ranks above
            // the doctor; a reply only follows corrections.
            if (!entry.superior.edits.isEmpty() && people_.corrects) {
                const QString label = TraceRules::revisionLabel(people_.superior, markState);
                as(editor_, label, true, at(entry.superior.minutes));
                colour(label, type);
                applyEdits(editor_, entry.superior.edits);
                versions.push_back(
                    {editor_.SaveToText(), people_.superior, at(entry.superior.minutes), true});
                if (!entry.reply.edits.isEmpty()) {
                    const QString own = TraceRules::revisionLabel(people_.doctor, markState);
                    as(editor_, own, true, at(entry.reply.minutes));
                    colour(own, type);
                    applyEdits(editor_, entry.reply.edits);
                    versions.push_back(
                        {editor_.SaveToText(), people_.doctor, at(entry.reply.minutes), false});
                }
            }
        }
        store(entry, type, versions, markState, printedBy, printedAt);
    }

private:
    const RecordType& typeNamed(const QString& name) const
    {
        for (const RecordType& t : types_)
            if (t.name == name)
                return t;
        throw DbError(QStringLiteral("演示病历类型“%1”不存在。").arg(name));
    }

    // Times of the ward's past, never later than now.
    QDateTime at(int minutesAfterAdmission) const
    {
        // Capped at one minute before now: a record placed 180 minutes after an admission only 2
        // hours old gets now minus one minute.
        return std::min(p_.inDate.addSecs(qint64(minutesAfterAdmission) * 60), now_.addSecs(-60));
    }

    // Traced edits show in the trace colour; a mode that traces everybody keeps insertions black.
    void colour(const QString& label, const RecordType& type)
    {
        if (type.traces == RecordStates::TraceMode::AllTraced) {
            check(editor_.SetRevisionInsertColor(label, 0), "SetRevisionInsertColor");
            return;
        }
        check(editor_.SetRevisionDeleteColor(label, TraceRules::TraceColour),
              "SetRevisionDeleteColor");
        check(editor_.SetRevisionInsertColor(label, TraceRules::TraceColour),
              "SetRevisionInsertColor");
    }

    void store(const Record& entry, const RecordType& type, const std::vector<Version>& versions,
               const QString& markState, const QString& printedBy, const QString& printedAt)
    {
        RecordRows::RecordRow row;
        // Versions are in save order, so the last superior version sets the superior fields and
        // the last author version sets lastDateTime.
        for (const Version& v : versions) {
            if (v.superior) {
                row.superiorDoc = v.by;
                row.supSaveDataTime = DateTimeText::format(v.at);
            } else {
                row.lastDateTime = DateTimeText::format(v.at);
            }
        }
        row.patId = p_.field("PatId");
        row.patName = p_.field("PatName");
        row.medType = type.name;
        row.traces = type.traces;
        row.inDate = DateTimeText::format(p_.inDate);
        // The record text is the newest version; with no versions it is left unset.
        if (!versions.empty())
            row.medNote = versions.back().text;
        row.operatorName = people_.doctor;
        row.regDate = DateTimeText::format(at(entry.createdMinutes));
        row.mainDoctor = people_.doctor;
        row.mainNarrative = p_.field("MainNarrative");
        row.markState = markState;
        row.lastPrnName = printedBy;
        row.lastPrnDataTime = printedAt;
        // saveSeq is the number of saves, 0 to 3.
        row.saveSeq = int(versions.size());
        const int patNo = RecordRows::insertRecord(db_, row);
        // Every save kept the text it replaced.
        for (size_t i = 0; i < versions.size(); ++i)
            RecordRows::insertHistory(
                db_,
                {patNo, row.patId, type.name, i == 0 ? Records::NoContent : versions[i - 1].text,
                 int(i), versions[i].by, DateTimeText::format(versions[i].at),
                 versions[i].superior ? Records::SaveKind::Superior : Records::SaveKind::Author});
    }

    QSqlDatabase db_;
    DocumentEditor& editor_;
    QDateTime now_;
    const Patient& p_;
    People people_;
    const QList<RecordType>& types_;
};

void insertTypes(const QSqlDatabase& db, DocumentEditor& editor, const QList<RecordType>& types)
{
    for (const RecordType& t : types) {
        // Templates are written with an empty user, untracked and an invalid time, and rendered
        // without content so the page's own texts are kept.
        begin(editor, QString(), false, QDateTime());
        PageWriter(editor).render(t.page, nullptr);
        RecordRows::insertType(db, {t.name, t.traces, t.limited, t.completionHours,
                                    editor.SaveToText(), RecordStates::OfferedFlag,
                                    QStringLiteral("公用"), t.interfaceCode, t.comment, 0});
    }
}

// The first patient in hospital of the case, in order of in-hospital number; one whose attending
// doctor has a superior in the department is preferred, so that corrections can be shown.
std::optional<Patient> patientOf(const QSqlDatabase& db, const QList<QSqlRecord>& inHospital,
                                 const Case& c)
{
    std::optional<Patient> first;
    for (const QSqlRecord& r : inHospital) {
        // A patient matches when the first diagnosis and the sex equal the case's exactly.
        if (Sql::text(r, QStringLiteral("Diagnosis1")) != c.diagnosis ||
            Sql::text(r, QStringLiteral("Sex")) != c.sex)
            continue;
        // The admission time is canonicalized before parsing.
        const Patient p{
            r, DateTimeText::parse(DateTimeText::canonical(r.value(QStringLiteral("InDate"))))};
        if (peopleOf(db, p).corrects)
            return p;
        if (!first)
            first = p;
    }
    // Empty when no patient matches; the caller then skips the case.
    return first;
}

} // namespace

namespace DemoRecords {

void insert(const QSqlDatabase& db, const QString& today)
{
    // commit is reached only if nothing threw, so the import is stored whole or not at all.
    Transaction t(db);
    insertWithinTransaction(db, today);
    t.commit();
}

void insertWithinTransaction(const QSqlDatabase& db, const QString& today)
{
    const QDateTime now = DateTimeText::parse(today);
    // An invalid date throws before anything is written.
    if (!now.isValid())
        throw DbError(QStringLiteral("演示病历的日期无效：%1").arg(today));
    const Contents texts = DemoRecordTexts::read();
    DocumentEditor editor;
    // Types are stored first, since every record names one of them through typeNamed.
    insertTypes(db, editor, texts.types);
    const QList<QSqlRecord> inHospital = Patients::inHospital(db);
    for (const Case& c : texts.cases) {
        const std::optional<Patient> p = patientOf(db, inHospital, c);
        if (!p)
            continue;
        // One writer per patient writes the case's records in their listed order, reusing the one
        // editor.
        RecordWriter writer(db, editor, now, *p, texts.types);
        for (const Record& r : c.records)
            writer.write(r);
    }
}

} // namespace DemoRecords
