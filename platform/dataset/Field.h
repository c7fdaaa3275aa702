#pragma once
// One column of a dataset, read through the dataset's current row.
#include "platform/db/Dialect.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace fw::dataset {

class TDataSet;

class TField {
public:
    TField(TDataSet* DataSet, int Index, const QString& FieldName, fw::db::TColumnKind DataType, int Size);

    TDataSet* DataSet() const { return dataSet_; }
    int Index() const { return index_; }
    QString FieldName() const { return fieldName_; }
    fw::db::TColumnKind DataType() const { return dataType_; }
    int Size() const { return size_; }

    // The value of the current row; null when the dataset is closed or has
    // no current row.
    QVariant Value() const;
    bool IsNull() const;

    // Texts in the regional form: numbers with a decimal comma, dates as
    // "dd/MM/yyyy" (plus " HH:mm:ss" when there is a time), times as
    // "HH:mm:ss", truth values as "True"/"False"; null reads as "".
    QString AsString() const;
    // Null reads as 0; a number is rounded; a text is read as a number.
    int AsInteger() const;
    long double AsFloat() const;
    // Null reads as an invalid date-time (the empty date); a time of day
    // falls on 30/12/1899.
    QDateTime AsDateTime() const;
    bool AsBoolean() const;

    // The text of a value of a given kind, as AsString gives it.
    static QString TextoDeValor(const QVariant& Valor, fw::db::TColumnKind Tipo);

    QString DisplayLabel;   // caption of the column; the field name at first
    bool Visible = true;
    bool ReadOnly = false;
    bool Required = false;

private:
    TDataSet* dataSet_;
    int index_;
    QString fieldName_;
    fw::db::TColumnKind dataType_;
    int size_;
};

} // namespace fw::dataset
