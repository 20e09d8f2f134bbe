/*
 * Fills the combo box with the system default (empty id) plus every method the source reports. It
 * watches the focus of two sets of widgets. When a listed widget gains focus, the chosen method is
 * switched in, and the method that was active before is remembered. When another watched widget
 * gains focus, or when the chooser is destroyed, that earlier method is put back.
 */
#include "patients/InputMethods.h"

#include <QComboBox>
#include <QEvent>
#include <QWidget>

InputMethodChooser::InputMethodChooser(InputMethodSource& source, QComboBox* box, QObject* parent)
    : QObject(parent), m_source(source), m_box(box)
{
    m_box->setEditable(false);
    // An empty id marks the system default, so chosenId() returns empty and no switch happens.
    m_box->addItem(SystemDefault, QString());
    for (const InputMethodSource::Method& m : m_source.methods())
        m_box->addItem(m.name, m.id);
    m_box->setCurrentIndex(0);
}

InputMethodChooser::~InputMethodChooser()
{
    restore();
}

void InputMethodChooser::watch(const QList<QWidget*>& listed, const QList<QWidget*>& others)
{
    m_listed = listed;
    m_others = others;
    for (QWidget* w : listed + others)
        w->installEventFilter(this);
}

QString InputMethodChooser::chosenId() const
{
    return m_box->currentData().toString();
}

void InputMethodChooser::restore()
{
    if (m_active.isEmpty())
        return;
    // If the earlier method was unknown, nothing is activated, but the active state is still
    // cleared.
    if (!m_before.isEmpty() && m_before != m_active)
        m_source.activate(m_before);
    m_active.clear();
}

bool InputMethodChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusIn || !m_switching)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (m_listed.contains(w)) {
        const QString chosen = chosenId();
        if (!chosen.isEmpty() && chosen != m_active) {
            // The earlier method is recorded only on the first switch. This way, moving between
            // two chosen methods never records a chosen method as the one to go back to.
            if (m_active.isEmpty())
                m_before = m_source.current();
            m_source.activate(chosen);
            m_active = chosen;
        }
    } else if (m_others.contains(w)) {
        restore();
    }
    // Returning false lets the focus event still reach the widget.
    return false;
}
