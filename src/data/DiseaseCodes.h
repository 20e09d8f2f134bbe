#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The disease-code table EH_Jbbm, which keeps its Chinese column names.
struct DiseaseCode
{
    QString icd;
    QString pinyin; // 拼音码: pinyin initials of the name
    QString custom; // 自定义码: the hospital's own short code
    QString name;   // 疾病名称
};

namespace DiseaseCodes {

// Every code, by ICD code. Throws DbError.
QList<DiseaseCode> all(const QSqlDatabase& db);

} // namespace DiseaseCodes
