/*
 * Lists the symbols the picker shows as three fixed lists whose positions are grid positions:
 * entry i sits at row i / 10, column i % 10 of its grid. Each list's length equals its grid's rows
 * times ten, and an empty QString leaves a cell blank so that a group can start on a new row.
 */
#include "ui/SymbolTable.h"

using namespace Qt::Literals::StringLiterals;

namespace SymbolTable {

QStringList signs()
{
    // 80 entries fill the 8 rows of the first grid exactly.
    return {u"∧"_s,  u"∨"_s,  u"∫"_s,  u"∮"_s,  u"∴"_s,  u"∵"_s,  u"∷"_s,  u"∽"_s,  u"≈"_s, u"≌"_s,
            u"≒"_s,  u"≠"_s,  u"≡"_s,  u"≤"_s,  u"≥"_s,  u"≦"_s,  u"≧"_s,  u"⊥"_s,  u"§"_s, u"∝"_s,
            u"⊿"_s,  u"■"_s,  u"□"_s,  u"▲"_s,  u"△"_s,  u"◆"_s,  u"◇"_s,  u"▼"_s,  u"▽"_s, u"々"_s,
            u"○"_s,  u"◎"_s,  u"●"_s,  u"◢"_s,  u"◣"_s,  u"◤"_s,  u"◥"_s,  u"★"_s,  u"☆"_s, u"☉"_s,
            u"♂"_s,  u"♀"_s,  u"¤"_s,  u"§"_s,  u"±"_s,  u"·"_s,  u"×"_s,  u"Δ"_s,  u"Π"_s, u"Ρ"_s,
            u"Σ"_s,  u"Φ"_s,  u"Ψ"_s,  u"Ω"_s,  u"‰"_s,  u"※"_s,  u"℅"_s,  u"℉"_s,  u"№"_s, u"℡"_s,
            u"《"_s, u"》"_s, u"『"_s, u"』"_s, u"〖"_s, u"〗"_s, u"【"_s, u"】"_s, u"v"_s, u"↙"_s,
            u"←"_s,  u"↑"_s,  u"→"_s,  u"↓"_s,  u"↖"_s,  u"↗"_s,  u"↘"_s,  u"√"_s,  u"℃"_s, u"×"_s};
}

QStringList numbers()
{
    // 80 entries for 8 rows; the empty entries at 16 to 19 end the second row, so the small Roman
    // numerals start at 20, row 2, and the eight at 42 to 49 push the circled numbers to 50, row
    // 5, and the bracketed ones to row 6.
    return {u"零"_s,   u"壹"_s,   u"贰"_s,   u"叁"_s,   u"肆"_s,   u"伍"_s,   u"陆"_s,   u"柒"_s,
            u"捌"_s,   u"玖"_s,   u"拾"_s,   u"佰"_s,   u"仟"_s,   u"万"_s,   u"廿"_s,   u"卅"_s,
            QString(), QString(), QString(), QString(), u"ⅰ"_s,    u"ⅱ"_s,    u"ⅲ"_s,    u"ⅴ"_s,
            u"ⅳ"_s,    u"ⅵ"_s,    u"ⅶ"_s,    u"ⅷ"_s,    u"ⅸ"_s,    u"ⅹ"_s,    u"Ⅰ"_s,    u"Ⅱ"_s,
            u"Ⅲ"_s,    u"Ⅳ"_s,    u"Ⅴ"_s,    u"Ⅵ"_s,    u"Ⅶ"_s,    u"Ⅷ"_s,    u"Ⅸ"_s,    u"Ⅹ"_s,
            u"Ⅺ"_s,    u"Ⅻ"_s,    QString(), QString(), QString(), QString(), QString(), QString(),
            QString(), QString(), u"①"_s,    u"②"_s,    u"③"_s,    u"④"_s,    u"⑤"_s,    u"⑥"_s,
            u"⑦"_s,    u"⑧"_s,    u"⑨"_s,    u"⑩"_s,    u"⑴"_s,    u"⑵"_s,    u"⑶"_s,    u"⑷"_s,
            u"⑸"_s,    u"⑹"_s,    u"⑺"_s,    u"⑻"_s,    u"⑼"_s,    u"⑽"_s,    u"⑾"_s,    u"⑿"_s,
            u"⒀"_s,    u"⒁"_s,    u"⒂"_s,    u"⒃"_s,    u"⒄"_s,    u"⒅"_s,    u"⒆"_s,    u"⒇"_s};
}

QStringList greek()
{
    // 70 entries for 7 rows: capitals take 0 to 23, small letters 24 to 47, vertical punctuation
    // 48 to 65, and the last four cells stay blank.
    return {u"Α"_s,  u"Β"_s,  u"Γ"_s,  u"Δ"_s,    u"Ε"_s,    u"Ζ"_s,    u"Η"_s,   u"Θ"_s,  u"Ι"_s,
            u"Κ"_s,  u"Λ"_s,  u"Μ"_s,  u"Ν"_s,    u"Ξ"_s,    u"Ο"_s,    u"Π"_s,   u"Ρ"_s,  u"Σ"_s,
            u"Τ"_s,  u"Υ"_s,  u"Φ"_s,  u"Χ"_s,    u"Ψ"_s,    u"Ω"_s,    u"α"_s,   u"β"_s,  u"γ"_s,
            u"δ"_s,  u"ε"_s,  u"ζ"_s,  u"η"_s,    u"θ"_s,    u"ι"_s,    u"κ"_s,   u"λ"_s,  u"μ"_s,
            u"ν"_s,  u"ξ"_s,  u"ο"_s,  u"π"_s,    u"ρ"_s,    u"σ"_s,    u"τ"_s,   u"υ"_s,  u"φ"_s,
            u"χ"_s,  u"ψ"_s,  u"ω"_s,  u"︵"_s,   u"︶"_s,   u"︹"_s,   u"︺"_s,  u"︿"_s, u"﹀"_s,
            u"︽"_s, u"︾"_s, u"﹁"_s, u"﹂"_s,   u"﹃"_s,   u"﹄"_s,   u"︻"_s,  u"︼"_s, u"︷"_s,
            u"︸"_s, u"︱"_s, u"︳"_s, QString(), QString(), QString(), QString()};
}

} // namespace SymbolTable
