#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QComboBox;
class QWidget;

// The input methods of the workstation's running input framework.
class InputMethodSource
{
public:
    struct Method
    {
        QString id;   // the framework's name for it
        QString name; // what the user reads
    };

    virtual ~InputMethodSource() = default;
    // Empty when no framework answers.
    virtual QList<Method> methods() = 0;
    // The id of the method in use; empty when unknown.
    virtual QString current() = 0;
    virtual void activate(const QString& id) = 0;
};

// Fcitx 5, else IBus, asked over D-Bus; with neither running, a source without methods.
std::unique_ptr<InputMethodSource> systemInputMethods();

// The chooser "默认输入法：": the system default and the framework's methods. The chosen method
// is switched to when one of the listed fields takes the focus, and the method in use before is
// back when another field takes it or the window goes. With the system default chosen (always so
// when no framework runs) nothing is switched.
class InputMethodChooser : public QObject
{
    Q_OBJECT
public:
    static inline const QString SystemDefault = QStringLiteral("系统默认输入法");

    InputMethodChooser(InputMethodSource& source, QComboBox* box, QObject* parent);
    ~InputMethodChooser() override;

    // Fields that get the chosen method, and fields that get the one in use before.
    void watch(const QList<QWidget*>& listed, const QList<QWidget*>& others);
    // Choosing does nothing to the fields (the change and deletion windows only show the list).
    void setSwitching(bool on) { m_switching = on; }
    // Back to the method in use before, when one was switched.
    void restore();

    QString chosenId() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputMethodSource& m_source;
    QComboBox* m_box;
    QList<QWidget*> m_listed;
    QList<QWidget*> m_others;
    QString m_before;
    QString m_active;
    bool m_switching = true;
};
