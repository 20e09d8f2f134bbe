#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The main window's record of who is working, on which patient and on which document. Every window
// reads it; a few write single fields back. All fields are text; an unset field is empty.
//
// Three fields have change handlers that run synchronously inside their setter whenever the value
// really changes: PatId (reload the patient part), MainDoctor (look up the attending doctor's
// level) and OpenRequest (open the selected document). The owner installs the handlers; the context
// itself knows nothing about the database.
class WorkContext : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(WorkContext&)>;

    static inline const QString NoTypeSelected = QStringLiteral("没有选择类型");

    explicit WorkContext(QObject* parent = nullptr);

    // Operator part, constant for the session.
    QString Operator;
    QString OperatorOffice;
    QString OperatorLevel;
    QString OperatorTitle;
    QString DatabaseType;

    // Selection part, written by a click in the patient tree.
    QString ParentNode;
    QString NodeLevel;
    QString PatName;
    QString SelectedNode;
    QString MedType;
    QString DocumentKind;
    QString SelPatId;
    QString SelPatName;
    QString SelBedNumber;
    QString SelMedType;

    // Patient part, written by the PatId handler.
    QString InDate;
    QString MedOffice;
    QString Sex;
    QString Age;
    QString Folk;
    QString Occupation;
    QString Marriage;
    QString IDNumber;
    QString Native;
    QString NativeCity;
    QString NativeCounty;
    QString NativePlaceProvince;
    QString NativePlaceCity;
    QString CurrAddressProvince;
    QString CurrAddressCity;
    QString CurrAddressCounty;
    QString CurrAddressTel;
    QString CurrAddressZip;
    QString DetailedAddress;
    QString RegAddressProvince;
    QString RegAddressCity;
    QString RegAddressCounty;
    QString RegAddressZip;
    QString WorkAddress;
    QString WorkTel;
    QString WorkZip;
    QString Linkman;
    QString LinkmanRelation;
    QString LinkmanTel;
    QString LinkmanAddress;
    QString Room;
    QString BedNumber;
    QString MainNarrative;
    QString Outpatientdiagnosis;
    QString Diagnosis1;
    QString Diagnosis2;
    QString Diagnosis3;
    QString Diagnosis4;
    QString InDateYear;
    QString InDateMonth;
    QString InDateDay;
    QString InDateHour;
    QString InDateMinute;
    QString BirthDate;

    // Document part, written when a document is opened, saved, submitted or printed.
    QString TraceMode;
    QString TraceSeq;
    QString LastPrnName;
    QString SuperiorDoc;
    QString SubmitFlag;
    QString Rw;
    QString Limit;
    QString RevisionState;
    QString SaveFlag;
    QString MainDoctorLevel;

    // Scratch and hand-over fields.
    QString ScratchText;
    QString SmallTemplateAction;

    const QString& PatId() const { return m_patId; }
    const QString& MainDoctor() const { return m_mainDoctor; }
    const QString& OpenRequest() const { return m_openRequest; }

    void setPatId(const QString& value);
    void setMainDoctor(const QString& value);
    void setOpenRequest(const QString& value);

    void onPatIdChanged(Handler h) { m_patIdHandler = std::move(h); }
    void onMainDoctorChanged(Handler h) { m_mainDoctorHandler = std::move(h); }
    void onOpenRequestChanged(Handler h) { m_openRequestHandler = std::move(h); }

    // Empties every field of the patient part (MainDoctor included, through its setter).
    void clearPatientPart();
    void clearDocumentPart();

    // Splits InDate ("yyyy-MM-dd HH:mm:ss") into InDateYear ... InDateMinute.
    void splitInDate();

signals:
    // Emitted after the handler has run, for views that mirror fields.
    void patIdChanged();
    void openRequestChanged();

private:
    QString m_patId;
    QString m_mainDoctor;
    QString m_openRequest;
    Handler m_patIdHandler;
    Handler m_mainDoctorHandler;
    Handler m_openRequestHandler;
};
