/*
 * Three small dialogs: a hospital-name editor, a read-only page of usage notes and a frameless
 * about box. The name editor hands the typed text to HospitalName::save, and the outcome decides
 * whether the dialog closes or the field takes the focus again. The usage notes and the about text
 * are read from Qt resources through resourceText. The about box takes only the paragraph elements
 * of the about page and shows them beside the version text.
 */
#include "admin/SmallDialogs.h"

#include "admin/HospitalName.h"
#include "core/AppPaths.h"
#include "core/Messages.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

#ifndef LARKWELL_VERSION
// Used when the build does not define the version, so versionText still compiles and shows 0.
#define LARKWELL_VERSION "0"
#endif

namespace {

// Reads a whole resource or file as UTF-8. A missing or unreadable file gives an empty string, so
// the dialog shows blank text instead of failing.
QString resourceText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The paragraphs of the page the login window opens about the program, so that both say the same.
QString aboutParagraphs()
{
    // The pattern is non-greedy and uses DotMatchesEverything, so each match stops at its own
    // closing tag, even across line breaks. For "<p>a</p>\n<p>b\nc</p>" the captures are "a" and
    // "b\nc". It is static, so it is compiled once.
    static const QRegularExpression paragraph(QStringLiteral("<p>(.*?)</p>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    const QString page = resourceText(QStringLiteral(":/config/about.html"));
    for (auto it = paragraph.globalMatch(page); it.hasNext();)
        out << QStringLiteral("<p>") + it.next().captured(1) + QStringLiteral("</p>");
    // Anything outside the paragraph elements is dropped. A page with no paragraphs, or a missing
    // page, gives an empty string.
    return out.join(QString());
}

} // namespace

HospitalNameDialog::HospitalNameDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("注册医院名称"));
    // These flags give only a title bar, a system menu and a close box, with no minimize or
    // maximize. Together with SetFixedSize below, the user cannot resize the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The field starts from the name shown now, so confirming unchanged text saves that name
    // again.
    m_name = new QLineEdit(HospitalName::shown(), this);
    m_name->setMinimumWidth(260);
    auto* ok = new QPushButton(QStringLiteral("  确定  "), this);
    auto* quit = new QPushButton(QStringLiteral("  退出  "), this);
    // Enter presses 确定; 退出 is not an auto-default button, so Enter never triggers it.
    ok->setDefault(true);
    quit->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &HospitalNameDialog::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto* field = new QHBoxLayout;
    field->addWidget(new QLabel(QStringLiteral("医院名称"), this));
    field->addWidget(m_name, 1);
    auto* note =
        new QLabel(QStringLiteral("说明：\n注册医院名称后，下次登记的患者病历中的医院名称会"
                                  "自动更改。"),
                   this);
    note->setWordWrap(true);
    note->setFrameShape(QFrame::StyledPanel);
    note->setStyleSheet(QStringLiteral("QLabel { color: #1d3b57; padding: 6px; }"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addWidget(note);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void HospitalNameDialog::confirm()
{
    // save checks and writes the name. A message is shown for every outcome, success included.
    const HospitalName::Outcome outcome = HospitalName::save(m_name->text());
    Messages::info(HospitalName::message(outcome));
    switch (outcome) {
    case HospitalName::Outcome::Saved:
    // A failed write closes the dialog just as a success does, after its message. Only the two
    // input problems keep the dialog open, with the field focused.
    case HospitalName::Outcome::WriteFailed:
        accept();
        return;
    case HospitalName::Outcome::Empty:
    case HospitalName::Outcome::NoFinalCharacter:
        m_name->setFocus();
        return;
    }
}

UsageNotesDialog::UsageNotesDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("使用须知"));
    m_text = new QTextBrowser(this);
    // Links in the notes are not followed inside the browser.
    m_text->setOpenLinks(false);
    m_text->setHtml(resourceText(QStringLiteral(":/admin/usage-notes.html")));
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    resize(720, 560);
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于"));
    // The dialog is frameless, so the styled frame below draws the only border.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("aboutFrame"));
    frame->setStyleSheet(QStringLiteral("#aboutFrame { background: #f4f8fc; border: 1px solid "
                                        "#7f9db9; } QLabel { color: #1d3b57; }"));
    auto* picture = new QLabel(frame);
    // A missing picture leaves the label empty. Otherwise the picture is scaled to fit 96 by 96,
    // keeping its proportions.
    const QPixmap pixmap(AppPaths::picture(QStringLiteral("app.png")));
    if (!pixmap.isNull())
        picture->setPixmap(pixmap.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* name = new QLabel(QStringLiteral("岚舟电子病历系统"), frame);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    auto* version = new QLabel(versionText(), frame);
    version->setObjectName(QStringLiteral("version"));
    auto* blurb = new QLabel(aboutParagraphs(), frame);
    blurb->setObjectName(QStringLiteral("blurb"));
    blurb->setWordWrap(true);
    // The fixed width gives word wrap a width to break at, so long paragraphs do not widen the
    // box.
    blurb->setFixedWidth(380);
    auto* close = new QPushButton(QStringLiteral("关闭"), frame);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addSpacing(8);
    texts->addWidget(blurb);
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(20, 20, 20, 14);
    inner->addLayout(top);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // The box is fixed at the layout's preferred size, but never smaller than 420 by 200 in either
    // direction.
    setFixedSize(sizeHint().expandedTo(QSize(420, 200)));
}

QString AboutBox::versionText()
{
    return QStringLiteral("V2014  （版本 %1）").arg(QStringLiteral(LARKWELL_VERSION));
}

void AboutBox::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first. After that, any press that reaches the dialog itself closes it,
    // not only the close button.
    QDialog::mousePressEvent(event);
    accept();
}
