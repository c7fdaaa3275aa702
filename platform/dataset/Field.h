#pragma once
// One column of a dataset, read and written through the dataset's current
// row (or its edit buffer while editing).
#include "platform/db/Dialect.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace fw::dataset {

class TDataSet;

// Data fields come from the rows; calculated fields are worked out by the
// dataset's OnCalcFields for every row; lookup fields take their value from
// another dataset by key. The last two are read-only for the user.
enum class TFieldKind { Data, Calculated, Lookup };

// A value of the current row looked at where the dataset keeps it, without
// a QVariant or a QString made for it: a whole number, a real, or a text as
// its UTF-8 bytes (valid until the dataset moves). A listing turns it
// straight into the printed text.
struct TValorEnSitio {
    // FechaHora: a local date and time, the day as its Julian day number in
    // Entero and the time as milliseconds since midnight in MsDia.
    enum class TClase : unsigned char { Nulo, Entero, Real, Texto, FechaHora };
    TClase Clase = TClase::Nulo;
    qlonglong Entero = 0;
    double Real = 0;
    const char* Utf8 = nullptr;
    int Bytes = 0;
    int MsDia = 0;
};

class TField {
public:
    TField(TDataSet* DataSet, int Index, const QString& FieldName, fw::db::TColumnKind DataType, int Size);

    TDataSet* DataSet() const { return dataSet_; }
    int Index() const { return index_; }
    QString FieldName() const { return fieldName_; }
    fw::db::TColumnKind DataType() const { return dataType_; }
    int Size() const { return size_; }
    TFieldKind FieldKind() const { return fieldKind_; }
    bool Calculated() const { return fieldKind_ != TFieldKind::Data; }

    // The value of the current row; null when the dataset is closed or has
    // no current row.
    QVariant Value() const;
    bool IsNull() const;
    // The value of the current row where the dataset keeps it (a data field
    // of a dataset that is browsing and holds its values typed); false
    // when it cannot be seen so, and then Value() is the way.
    bool ValorEnSitio(TValorEnSitio& Valor) const;
    // The text AsString gives, made from a value seen in place (nulls, whole
    // numbers, reals, texts and date-times of a field of that kind); false
    // when such a value must go through its QVariant.
    static bool TextoEnSitio(const TValorEnSitio& Valor, fw::db::TColumnKind Tipo, QString& Texto);
    // The value when the edit began (null for a new row); out of editing,
    // the value itself.
    QVariant OldValue() const;
    QVariant NewValue() const { return Value(); }
    // Written since the dataset's Edit or Insert.
    bool Modified() const;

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

    // The text shown to the user: OnGetText, or the DisplayFormat, or
    // AsString.
    QString DisplayText() const;
    // The text offered for editing: OnGetText (DisplayText false), or
    // AsString.
    QString Text() const;

    // Writing needs the dataset in edit or insert state (a data source with
    // AutoEdit starts the edit before its controls write); otherwise the
    // dataset's "not in edit mode" error. A read-only field refuses.
    // OnValidate sees the new value and may refuse it by throwing; OnChange
    // follows an accepted value.
    void SetValue(const QVariant& Valor);
    // Reads the text by the field's type in the regional form ("" is null);
    // a text that is no value of the type is refused with its message.
    void SetAsString(const QString& Texto);
    void SetAsInteger(int Valor);
    void SetAsFloat(long double Valor);
    void SetAsDateTime(const QDateTime& Valor);
    void SetAsBoolean(bool Valor);
    void Clear();
    // What a control writes: OnSetText, or SetAsString; the dataset may
    // refuse the text first (TDataSet::InternalValidateEntry).
    void SetText(const QString& Texto);

    // The text of a value of a given kind, as AsString gives it.
    static QString TextoDeValor(const QVariant& Valor, fw::db::TColumnKind Tipo);
    // The value SetAsString gives a field of kind Tipo for Texto (refused
    // with the same message when it is no value of the kind): for a writer
    // that binds a row's texts without a dataset.
    static QVariant ValorDeTextoTipo(const QString& Texto, fw::db::TColumnKind Tipo);

    QString DisplayLabel; // caption of the column; the field name at first
    bool Visible = true;
    bool ReadOnly = false;
    bool Required = false;
    // Numbers: the template of the formatting service ("#,##0.00"); dates
    // and times: the day-month-year tokens "dd/mm/yyyy hh:nn:ss".
    QString DisplayFormat;
    QString EditMask; // kept for the controls
    int DisplayWidth = 0; // characters; from the type at first
    Qt::Alignment Alignment = Qt::AlignLeft;
    int Tag = 0;
    // Bounds of a numeric value, checked on every write as the text size
    // and the integer ranges are (LimitesCampo.h); none by default.
    std::optional<long double> MinValue;
    std::optional<long double> MaxValue;

    // Lookup fields: the row of LookupDataSet whose LookupKeyFields equal
    // this dataset's KeyFields gives LookupResultField ("A;B" for several
    // keys, in the same order on both sides).
    QPointer<TDataSet> LookupDataSet;
    QString LookupKeyFields;
    QString LookupResultField;
    QString KeyFields;

    std::function<void(TField&, QString& Texto, bool ParaMostrar)> OnGetText;
    std::function<void(TField&, const QString& Texto)> OnSetText;
    std::function<void(TField&)> OnValidate;
    std::function<void(TField&)> OnChange;

private:
    friend class TDataSet;
    void SetIndex(int Valor) { index_ = Valor; }
    void SetFieldKind(TFieldKind Valor) { fieldKind_ = Valor; }
    QVariant ValorDeTexto(const QString& Texto) const;

    TDataSet* dataSet_;
    int index_;
    QString fieldName_;
    fw::db::TColumnKind dataType_;
    int size_;
    TFieldKind fieldKind_ = TFieldKind::Data;
};

} // namespace fw::dataset
