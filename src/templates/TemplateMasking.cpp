/*
 * Turns patient data into placeholder masks and works out how to replace them in a document.
 * storedValues builds masks from a template's stored fields in a fixed order. patientData builds
 * them from the work context and sorts them longest first. replacements takes one mask and the
 * current text and returns the ReplaceAll pairs to use; when only some occurrences lie on an
 * admitted boundary, it adds one neighbouring character as context. apply takes the masks in
 * order, recomputes the text before each pass, and turns revision mode off while it replaces.
 */
#include "templates/TemplateMasking.h"

#include "core/WorkContext.h"
#include "data/Templates.h"
#include "editor/DocumentEditor.h"

#include <algorithm>

namespace TemplateMasking {

namespace {

// Characters no replacement can reach across: paragraph and cell breaks, objects.
bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\t' || c == QChar::ObjectReplacementCharacter ||
           c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Tells whether c, next to an occurrence, makes it part of a longer word or code. Breaks never
// join. For NotInsideCode only ASCII letters and digits join, so "1001" before "号" stays free but
// "1001" before "2" does not. Otherwise any Unicode letter or number joins, including CJK
// characters.
bool joins(QChar c, Boundary b)
{
    if (isBreak(c))
        return false;
    if (b == Boundary::NotInsideCode)
        return c.unicode() < 128 && c.isLetterOrNumber();
    return c.isLetterOrNumber();
}

QList<qsizetype> occurrences(const QString& text, const QString& value)
{
    QList<qsizetype> out;
    // Each search starts after the previous match, so matches never overlap: "11" in "1111" is
    // found at 0 and 2.
    for (qsizetype at = text.indexOf(value); at >= 0; at = text.indexOf(value, at + value.size()))
        out.append(at);
    return out;
}

// Whether every occurrence of `pattern` leaves the value it holds free on its open side.
bool safe(const QString& text, const QString& pattern, bool openAfter, Boundary b)
{
    for (qsizetype at : occurrences(text, pattern)) {
        // The pattern is value plus one neighbour, and the check looks at the character beyond the
        // neighbour on the value's open side. ReplaceAll on the pattern would also hit any
        // occurrence where that character joins, so one such occurrence makes the pattern
        // unusable.
        const qsizetype neighbour = openAfter ? at + pattern.size() : at - 1;
        if (neighbour >= 0 && neighbour < text.size() && joins(text[neighbour], b))
            return false;
    }
    return true;
}

void add(QList<Mask>& masks, const QString& value, const char* placeholder,
         Boundary b = Boundary::Anywhere)
{
    const QString v = value.trimmed();
    // A single character anywhere would take it out of every word that holds it.
    if (v.isEmpty() || (b == Boundary::Anywhere && v.size() < 2))
        return;
    masks.append({v, QString::fromUtf8(placeholder), b});
}

} // namespace

QList<Mask> storedValues(const Templates::Listed& s)
{
    QList<Mask> masks;
    // Unlike add, this keeps single-character values such as a stored sex, and every value uses
    // Anywhere; the masks stay in field order, unsorted.
    const auto every = [&](const QString& value, const char* placeholder) {
        if (!value.trimmed().isEmpty())
            masks.append({value.trimmed(), QString::fromUtf8(placeholder), Boundary::Anywhere});
    };
    every(s.xm, "{姓名}");
    every(s.zyh, "{住院号}");
    every(s.zyks, "{住院科室}");
    every(s.zzys, "×××");
    if (s.hsName.trimmed() != QStringLiteral("系统"))
        every(s.hsName, "{医院名称}");
    every(s.xb, "{性别}");
    every(s.nl, "{年龄}");
    return masks;
}

QList<Mask> patientData(const WorkContext& c, const QString& hospitalName)
{
    QList<Mask> masks;
    add(masks, c.PatName, "{姓名}");
    // Number-like values use NotInsideCode, so the same digits inside a longer code are left
    // alone.
    add(masks, c.PatId(), "{住院号}", Boundary::NotInsideCode);
    add(masks, c.MedOffice, "{住院科室}");
    add(masks, c.MainDoctor(), "×××");
    // The hospital's name is stored without its final "院", as "[YYMC]" fills it back in.
    add(masks, hospitalName, "[YYMC]");
    add(masks, c.Age, "{年龄}", Boundary::NotInsideCode);
    add(masks, c.IDNumber, "{身份证号}", Boundary::NotInsideCode);
    add(masks, c.BirthDate, "{出生日期}", Boundary::NotInsideCode);
    add(masks, c.DetailedAddress, "{详细住址}");
    add(masks, c.CurrAddressTel, "{现住址电话}", Boundary::NotInsideCode);
    add(masks, c.WorkAddress, "{工作单位}");
    add(masks, c.WorkTel, "{工作单位电话}", Boundary::NotInsideCode);
    add(masks, c.Linkman, "{联系人}");
    add(masks, c.LinkmanTel, "{联系人电话}", Boundary::NotInsideCode);
    add(masks, c.LinkmanAddress, "{联系人地址}");
    // Standalone keeps "男" in "男性" intact; add admits single characters for any boundary other
    // than Anywhere, so a one-character sex or age still gets a mask.
    add(masks, c.Sex, "{性别}", Boundary::Standalone);
    // The birth date of a patient never admitted reads as day zero; it is nobody's data.
    masks.erase(std::remove_if(masks.begin(), masks.end(),
                               [](const Mask& m) {
                                   return m.placeholder == QStringLiteral("{出生日期}") &&
                                          m.value == QStringLiteral("1899-12-30");
                               }),
                masks.end());
    // Longest first, so a work unit or address that contains the patient's name is replaced whole
    // before the name inside it could split it; values of equal length keep their order.
    std::stable_sort(masks.begin(), masks.end(),
                     [](const Mask& a, const Mask& b) { return a.value.size() > b.value.size(); });
    return masks;
}

QList<QPair<QString, QString>> replacements(const QString& text, const Mask& m)
{
    QList<QPair<QString, QString>> out;
    // A missing value yields no calls, which is also what ends apply's turns.
    if (m.value.isEmpty() || !text.contains(m.value))
        return out;
    if (m.boundary == Boundary::Anywhere)
        return {{m.value, m.placeholder}};
    const QList<qsizetype> found = occurrences(text, m.value);
    // A null neighbour means the occurrence starts or ends the text, and it counts as free on that
    // side.
    const auto prevOf = [&](qsizetype at) { return at > 0 ? text[at - 1] : QChar(); };
    const auto nextOf = [&](qsizetype at) {
        const qsizetype after = at + m.value.size();
        return after < text.size() ? text[after] : QChar();
    };
    const auto free = [&](qsizetype at) {
        const QChar prev = prevOf(at), next = nextOf(at);
        return !(!prev.isNull() && joins(prev, m.boundary)) &&
               !(!next.isNull() && joins(next, m.boundary));
    };
    // When every occurrence is free, one plain call covers them all.
    if (std::all_of(found.begin(), found.end(), free))
        return {{m.value, m.placeholder}};
    // Equal contexts collapse into one call, since a single ReplaceAll already reaches all of
    // them.
    const auto addOnce = [&](const QString& find, const QString& replacement) {
        const QPair<QString, QString> p(find, replacement);
        if (!out.contains(p))
            out.append(p);
    };
    for (qsizetype at : found) {
        if (!free(at))
            continue;
        const QChar prev = prevOf(at), next = nextOf(at);
        // A break or a missing neighbour cannot be carried as context, because a find string
        // cannot reach across it.
        const bool before = !prev.isNull() && !isBreak(prev);
        const bool after = !next.isNull() && !isBreak(next);
        // For example, with "男性患者，男，" and "男": the occurrence at 0 is not free because of "性". The
        // one at 5 gets the call "，男，" → "，{性别}，", which leaves "男性" untouched.
        if (before && after) {
            addOnce(prev + m.value + next, prev + m.placeholder + next);
        } else if (before) {
            if (safe(text, prev + m.value, true, m.boundary))
                addOnce(prev + m.value, prev + m.placeholder);
        } else if (after) {
            if (safe(text, m.value + next, false, m.boundary))
                addOnce(m.value + next, m.placeholder + next);
        }
    }
    return out;
}

void apply(DocumentEditor& editor, const QList<Mask>& masks)
{
    // Putting placeholders in is nobody's edit: no revision marks.
    const bool tracking = editor.GetRevisionMode() != 0;
    if (tracking)
        editor.SetRevisionMode(false);
    for (const Mask& m : masks) {
        // Replacements with context do not overlap; neighbours sharing a context ("，男，男，")
        // take one more turn.
        for (int turn = 0; turn < 4; ++turn) {
            // The '\n' counts as a break, so no context can span body and header/footer text.
            const QString text =
                editor.GetPlainText() + QLatin1Char('\n') + editor.GetHeaderFooterText();
            const QList<QPair<QString, QString>> calls = replacements(text, m);
            if (calls.isEmpty())
                break;
            for (const auto& [find, replacement] : calls)
                editor.ReplaceAll(find, replacement, 0);
            // An Anywhere call replaces every occurrence in one turn, so there is no need for a
            // second.
            if (m.boundary == Boundary::Anywhere)
                break;
        }
    }
    if (tracking)
        editor.SetRevisionMode(true);
}

} // namespace TemplateMasking
