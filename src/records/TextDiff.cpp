/*
 * Compares two texts for display. paragraphs matches whole paragraphs by their longest common
 * subsequence; the unmatched paragraphs between matches are paired and compared character by
 * character with the same matching. toHtml renders the result as coloured spans. add drops empty
 * text and merges neighbouring pieces of one kind, so consecutive pieces never share a kind.
 */
#include "records/TextDiff.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace TextDiff {

namespace {

using Kind = Piece::Kind;

// At four bytes an int the table is about 16 MB at this size.
constexpr qint64 MaxTableCells = 4'000'000;

void add(QList<Piece>& pieces, Kind kind, const QString& text)
{
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && pieces.last().kind == kind)
        pieces.last().text += text;
    else
        pieces.append({kind, text});
}

// The longest common subsequence of two sequences, as pairs of matched indexes in order.
template <typename Seq> std::vector<std::pair<int, int>> matches(const Seq& a, const Seq& b)
{
    const int n = int(a.size());
    const int m = int(b.size());
    // Lengths of the common subsequences of the suffixes, one row per element of a.
    std::vector<std::vector<int>> len(size_t(n) + 1, std::vector<int>(size_t(m) + 1, 0));
    // Filled from the end so each cell needs only the cells below and to its right; len[0][0] is
    // the length of the whole subsequence.
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j)
            len[i][j] =
                a[i] == b[j] ? len[i + 1][j + 1] + 1 : std::max(len[i + 1][j], len[i][j + 1]);
    std::vector<std::pair<int, int>> out;
    int i = 0, j = 0;
    while (i < n && j < m) {
        if (a[i] == b[j]) {
            out.emplace_back(i++, j++);
        } else if (len[i + 1][j] >= len[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return out;
}

QString escaped(const QString& text)
{
    // HTML collapses whitespace, so each tab becomes four non-breaking spaces to keep its width.
    return text.toHtmlEscaped().replace(QLatin1Char('\t'),
                                        QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));
}

} // namespace

QList<Piece> characters(const QString& a, const QString& b)
{
    // The common beginning and end are cut off first: a corrected paragraph differs in a few
    // places, and the table of the rest stays small.
    int head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    int tail = 0;
    // The tail is bounded by what the head left, so the two never overlap. For example, with a =
    // "aa" and b = "aaa", head is 2 and tail is 0, so midA is "" and midB is "a".
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const QString midA = a.mid(head, a.size() - head - tail);
    const QString midB = b.mid(head, b.size() - head - tail);
    QList<Piece> pieces;
    add(pieces, Kind::Same, a.left(head));
    // Two long paragraphs with nothing in common at their ends would need a table too large to
    // build; they are shown replaced whole.
    if (qint64(midA.size()) * midB.size() > MaxTableCells) {
        add(pieces, Kind::Deleted, midA);
        add(pieces, Kind::Inserted, midB);
        add(pieces, Kind::Same, a.right(tail));
        return pieces;
    }
    int i = 0, j = 0;
    // Before each matched character, the skipped text of a goes out as Deleted and then that of b
    // as Inserted.
    for (const auto& [mi, mj] : matches(midA, midB)) {
        add(pieces, Kind::Deleted, midA.mid(i, mi - i));
        add(pieces, Kind::Inserted, midB.mid(j, mj - j));
        add(pieces, Kind::Same, midA.mid(mi, 1));
        i = mi + 1;
        j = mj + 1;
    }
    add(pieces, Kind::Deleted, midA.mid(i));
    add(pieces, Kind::Inserted, midB.mid(j));
    add(pieces, Kind::Same, a.right(tail));
    return pieces;
}

QList<Paragraph> paragraphs(const QStringList& before, const QStringList& after)
{
    QList<Paragraph> out;
    // Unmatched paragraphs between two matched ones: paired in order as changed paragraphs, the
    // rest deleted or inserted whole.
    const auto gap = [&](int i0, int i1, int j0, int j1) {
        // For example, three unmatched before and one after give one Changed and two Deleted
        // paragraphs.
        const int paired = std::min(i1 - i0, j1 - j0);
        for (int k = 0; k < paired; ++k)
            out.append({Paragraph::Kind::Changed, characters(before[i0 + k], after[j0 + k])});
        for (int i = i0 + paired; i < i1; ++i)
            out.append({Paragraph::Kind::Deleted, {{Kind::Deleted, before[i]}}});
        for (int j = j0 + paired; j < j1; ++j)
            out.append({Paragraph::Kind::Inserted, {{Kind::Inserted, after[j]}}});
    };
    int i = 0, j = 0;
    for (const auto& [mi, mj] : matches(before, after)) {
        gap(i, mi, j, mj);
        out.append({Paragraph::Kind::Same, {{Kind::Same, before[mi]}}});
        i = mi + 1;
        j = mj + 1;
    }
    gap(i, int(before.size()), j, int(after.size()));
    return out;
}

QStringList splitParagraphs(const QString& plain)
{
    QString text = plain;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // Empty parts are kept, so blank lines stay paragraphs and an empty text gives one empty
    // paragraph.
    return text.split(QLatin1Char('\n'));
}

QString toHtml(const QList<Paragraph>& diff)
{
    QString html = QStringLiteral("<html><body style=\"font-family:'宋体'; font-size:11pt\">");
    for (const Paragraph& p : diff) {
        html += QStringLiteral("<p style=\"margin:2px 0\">");
        for (const Piece& piece : p.pieces) {
            switch (piece.kind) {
            case Kind::Same:
                html += escaped(piece.text);
                break;
            case Kind::Inserted:
                html += QStringLiteral("<span style=\"color:#1a7f37; text-decoration:underline; "
                                       "background:#e6ffec\">") +
                        escaped(piece.text) + QStringLiteral("</span>");
                break;
            case Kind::Deleted:
                html += QStringLiteral("<span style=\"color:#c0392b; "
                                       "text-decoration:line-through; background:#ffebe9\">") +
                        escaped(piece.text) + QStringLiteral("</span>");
                break;
            }
        }
        // An empty paragraph gets a non-breaking space so the line keeps its height.
        if (p.pieces.isEmpty() || (p.pieces.size() == 1 && p.pieces[0].text.isEmpty()))
            html += QStringLiteral("&nbsp;");
        html += QStringLiteral("</p>");
    }
    return html + QStringLiteral("</body></html>");
}

} // namespace TextDiff
