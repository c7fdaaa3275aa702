#include "platform/report/Items.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/ValoresCampo.h"
#include "platform/format/Regional.h"
#include "platform/report/Bands.h"
#include "platform/report/Report.h"

#include <QRegularExpression>
#include <cstring>

namespace fw::report {

namespace {

bool itemsEsNumerico(fw::db::TColumnKind Tipo)
{
    using K = fw::db::TColumnKind;
    return Tipo == K::Integer || Tipo == K::SmallInt || Tipo == K::BigInt || Tipo == K::Decimal || Tipo == K::Float;
}

QString itemsTextoNumero(long double Valor, const QString& Mascara)
{
    return Mascara.isEmpty() ? fw::NumeroGeneralRegional(Valor) : fw::FormatearConPlantilla(Valor, Mascara);
}

// The printed value of a field taken where its dataset keeps it (a whole
// number, a real, a text's bytes) and written straight into its text, the
// very text DisplayText or the mask gives; false when the field has its own
// text handler or format, or its value is not kept so.
bool itemsValorEnSitio(const fw::dataset::TField& Campo, const QString& Mascara, TValorImpreso& V,
                       TQRDBText::TTextoRepetido& Repetido)
{
    using TClase = fw::dataset::TValorEnSitio::TClase;
    if (Campo.OnGetText || !Campo.DisplayFormat.isEmpty())
        return false;
    fw::dataset::TValorEnSitio en;
    if (!Campo.ValorEnSitio(en))
        return false;
    const fw::db::TColumnKind tipo = Campo.DataType();
    switch (en.Clase) {
    case TClase::Nulo:
        V = {};
        return true;
    case TClase::Entero:
    case TClase::Real: {
        if (!itemsEsNumerico(tipo))
            return false;
        const long double x =
            en.Clase == TClase::Entero ? static_cast<long double>(en.Entero) : static_cast<long double>(en.Real);
        V.EsNumero = true;
        V.Numero = static_cast<double>(x);
        if (!Mascara.isEmpty())
            V.Texto = fw::FormatearConPlantilla(x, Mascara);
        else
            fw::dataset::TField::TextoEnSitio(en, tipo, V.Texto);
        return true;
    }
    case TClase::Texto:
        if (tipo != fw::db::TColumnKind::Text && tipo != fw::db::TColumnKind::Memo)
            return false;
        V = {};
        if (en.Bytes == Repetido.Largo
            && (en.Bytes == 0 || std::memcmp(en.Utf8, Repetido.Bytes, size_t(en.Bytes)) == 0)) {
            V.Texto = Repetido.Texto;
            return true;
        }
        V.Texto = QString::fromUtf8(en.Utf8, en.Bytes);
        if (en.Bytes <= qsizetype(sizeof Repetido.Bytes)) {
            if (en.Bytes > 0)
                std::memcpy(Repetido.Bytes, en.Utf8, size_t(en.Bytes));
            Repetido.Largo = int(en.Bytes);
            Repetido.Texto = V.Texto;
        } else {
            Repetido.Largo = -1;
            Repetido.Texto = QString();
        }
        return true;
    case TClase::FechaHora:
        V = {};
        return fw::dataset::TField::TextoEnSitio(en, tipo, V.Texto);
    }
    return false;
}

// "Sum(Importe)" → ("SUM", "Importe"); "Count" → ("COUNT", "").
bool itemsAgregado(const QString& Expresion, QString& Funcion, QString& Campo)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(sum|count|max|min|average)\s*(?:\(\s*([^)]*?)\s*\))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(Expresion);
    if (!m.hasMatch())
        return false;
    Funcion = m.captured(1).toUpper();
    Campo = m.captured(2);
    if (Campo.startsWith(u'\'') && Campo.endsWith(u'\'') && Campo.size() >= 2)
        Campo = Campo.mid(1, Campo.size() - 2);
    return true;
}

} // namespace

fw::dataset::TField* TCampoBuscado::De(fw::dataset::TDataSet* Ds, const QString& Buscado)
{
    if (!Ds || Buscado.isEmpty() || !Ds->Active())
        return nullptr;
    // The same name is mostly the very same text: its data is compared
    // before its characters. The field kept is compared as a pointer with
    // the one at its place before it is read: a field freed since (the
    // dataset closed and opened again) is never touched.
    const bool mismoNombre =
        (Buscado.constData() == Nombre.constData() && Buscado.size() == Nombre.size()) || Buscado == Nombre;
    const QList<fw::dataset::TField*>& campos = Ds->Fields();
    if (Ds == DataSet && mismoNombre && Campo && Indice < campos.size() && campos.at(Indice) == Campo) {
        const QString nombreCampo = Campo->FieldName();
        if (!NombreCampo.isEmpty() && nombreCampo.constData() == NombreCampo.constData()
            && nombreCampo.size() == NombreCampo.size())
            return Campo;
        if (nombreCampo == Buscado) {
            NombreCampo = nombreCampo;
            return Campo;
        }
    }
    DataSet = Ds;
    Nombre = Buscado;
    Campo = Ds->FindField(Buscado);
    Indice = Campo ? static_cast<int>(campos.indexOf(Campo)) : -1;
    NombreCampo = Campo ? Campo->FieldName() : QString();
    return Campo;
}

TQRPrintable::TQRPrintable(TQRBand* Band, const QString& Nombre) : TQRComponent(Nombre), band_(Band) { }

TValorImpreso TQRPrintable::Valor(const TQuickRep&) const
{
    return {};
}

TValorImpreso TQRLabel::Valor(const TQuickRep&) const
{
    return {Caption, false, 0};
}

TValorImpreso TQRDBText::Valor(const TQuickRep&) const
{
    TValorImpreso v;
    fw::dataset::TField* campo = campo_.De(DataSet, DataField);
    if (!campo || itemsValorEnSitio(*campo, Mask, v, repetido_))
        return v;
    if (itemsEsNumerico(campo->DataType()) && !campo->IsNull()) {
        const long double x = campo->AsFloat();
        v.EsNumero = true;
        v.Numero = static_cast<double>(x);
        v.Texto = Mask.isEmpty() ? campo->DisplayText() : itemsTextoNumero(x, Mask);
        return v;
    }
    v.Texto = campo->DisplayText();
    return v;
}

TValorImpreso TQRSysData::Valor(const TQuickRep& Report) const
{
    const QDateTime momento = Report.PrintTime();
    QString dato;
    switch (Data) {
    case TQRSysDataType::PageNumber:
        dato = QString::number(Report.PageNumber());
        break;
    case TQRSysDataType::DateTime:
        dato = fw::FechaHoraRegional(momento);
        break;
    case TQRSysDataType::Date:
        dato = fw::FechaRegional(momento.date());
        break;
    case TQRSysDataType::Time:
        dato = fw::HoraRegional(momento.time());
        break;
    case TQRSysDataType::ReportTitle:
        dato = Report.ReportTitle;
        break;
    case TQRSysDataType::DetailNo:
        dato = QString::number(Report.RecordNumber());
        break;
    }
    return {Text + dato, false, 0};
}

void TQRExpr::Analizar() const
{
    if (analizadaValida_ && analizada_ == Expression)
        return;
    analizada_ = Expression;
    analizadaValida_ = true;
    funcion_.clear();
    campo_.clear();
    agregado_ = itemsAgregado(Expression, funcion_, campo_);
}

bool TQRExpr::EsAgregado() const
{
    Analizar();
    return agregado_;
}

void TQRExpr::Reiniciar()
{
    suma_ = maximo_ = minimo_ = 0;
    cuenta_ = 0;
}

void TQRExpr::Acumular(const TQuickRep& Report)
{
    Analizar();
    if (!agregado_)
        return;
    if (funcion_ == QLatin1String("COUNT") && campo_.isEmpty()) {
        ++cuenta_;
        return;
    }
    fw::dataset::TField* campo = buscado_.De(Report.DataSet, campo_);
    if (!campo)
        return;
    // A number kept in place is added as it is (as AsFloat reads it).
    using TClase = fw::dataset::TValorEnSitio::TClase;
    fw::dataset::TValorEnSitio en;
    long double x = 0;
    if (campo->ValorEnSitio(en) && en.Clase != TClase::Texto && en.Clase != TClase::FechaHora) {
        if (en.Clase == TClase::Nulo)
            return;
        x = en.Clase == TClase::Entero ? static_cast<long double>(en.Entero) : static_cast<long double>(en.Real);
    } else {
        if (campo->IsNull())
            return;
        x = campo->AsFloat();
    }
    if (cuenta_ == 0) {
        maximo_ = minimo_ = x;
    } else {
        maximo_ = std::max(maximo_, x);
        minimo_ = std::min(minimo_, x);
    }
    suma_ += x;
    ++cuenta_;
}

TValorImpreso TQRExpr::Valor(const TQuickRep& Report) const
{
    TValorImpreso v;
    Analizar();
    if (agregado_) {
        long double x = 0;
        if (funcion_ == QLatin1String("SUM"))
            x = suma_;
        else if (funcion_ == QLatin1String("COUNT"))
            x = static_cast<long double>(cuenta_);
        else if (funcion_ == QLatin1String("MAX"))
            x = maximo_;
        else if (funcion_ == QLatin1String("MIN"))
            x = minimo_;
        else
            x = cuenta_ ? suma_ / static_cast<long double>(cuenta_) : 0;
        v.EsNumero = true;
        v.Numero = static_cast<double>(x);
        v.Texto = itemsTextoNumero(x, Mask);
        return v;
    }
    const QString e = Expression.trimmed();
    if (e.size() >= 2 && e.startsWith(u'\'') && e.endsWith(u'\''))
        return {e.mid(1, e.size() - 2), false, 0};
    if (fw::dataset::TField* campo = buscado_.De(Report.DataSet, e)) {
        if (itemsEsNumerico(campo->DataType()) && !campo->IsNull())
            return {itemsTextoNumero(campo->AsFloat(), Mask), true, static_cast<double>(campo->AsFloat())};
        return {campo->DisplayText(), false, 0};
    }
    bool ok = false;
    const double numero = e.toDouble(&ok);
    if (ok)
        return {itemsTextoNumero(numero, Mask), true, numero};
    return {e, false, 0};
}

TValorImpreso TQRMemo::Valor(const TQuickRep&) const
{
    return {Lines, false, 0};
}

QImage TQRImage::Imagen() const
{
    if (fw::dataset::TField* campo = campo_.De(DataSet, DataField)) {
        QImage img;
        const QVariant v = campo->Value();
        if (!v.isNull())
            img.loadFromData(v.toByteArray());
        return img;
    }
    return Picture;
}

} // namespace fw::report
