#include "patients/PatientPanel.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>
#include <algorithm>
#include <cmath>

PatientPanel::PatientPanel(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
    setPalette(pal);
    connect(this, &QTextEdit::textChanged, this, &PatientPanel::fitLines);
}

void PatientPanel::resizeEvent(QResizeEvent* e)
{
    QTextEdit::resizeEvent(e);
    fitLines();
}

void PatientPanel::fitLines()
{
    if (m_fitting || document()->isEmpty())
        return;
    // The CJK faces carry a line height of almost one and a half times their size, which left the
    // last two of the twelve lines below the panel's edge. A line needs the height of its
    // ideographs and a little air; more is spent only where the panel has room for it.
    const QFontMetricsF metrics(font());
    const double natural = metrics.lineSpacing();
    const double least = std::ceil(QFontInfo(font()).pixelSize() * 1.2);
    const double room = viewport()->height() - 2 * document()->documentMargin();
    const double height =
        std::min(natural, std::max(least, std::floor(room / document()->blockCount())));

    m_fitting = true;
    QTextBlockFormat format;
    format.setLineHeight(height, QTextBlockFormat::FixedHeight);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(format);
    document()->setModified(false);
    m_fitting = false;
}
