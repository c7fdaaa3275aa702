#include "platform/report/Items.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/ValoresCampo.h"
#include "platform/format/GeneracionRegional.h"
#include "platform/format/Regional.h"
#include "platform/format/RegionalEnSitio.h"
#include "platform/report/Bands.h"
#include "platform/report/Report.h"

#include <QRegularExpression>
#include <cstring>
#include <utility>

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

// The place of a value among the texts seen, and whether the text kept
// there is the value's: whole numbers and reals by their bits, dates by day
// and milliseconds, texts by their bytes (up to kBytesTexto).
using TItemsVistos = TQRDBText::TTextosVistos;

quint64 itemsMezcla(quint64 H, quint64 V)
{
    return (H ^ V) * 0x9E3779B97F4A7C15ULL;
}

TItemsVistos::TEntrada* itemsEntradaVista(TItemsVistos& Vistos, const fw::dataset::TValorEnSitio& En, bool& Hallada)
{
    using TClase = fw::dataset::TValorEnSitio::TClase;
    Hallada = false;
    const auto clase = static_cast<unsigned char>(static_cast<unsigned char>(En.Clase) + 1);
    quint64 a = 0, b = 0;
    switch (En.Clase) {
    case TClase::Entero:
        a = static_cast<quint64>(En.Entero);
        break;
    case TClase::Real:
        std::memcpy(&a, &En.Real, sizeof a);
        break;
    case TClase::FechaHora:
        a = static_cast<quint64>(En.Entero);
        b = static_cast<quint64>(En.MsDia);
        break;
    case TClase::Texto: {
        if (En.Bytes > TItemsVistos::kBytesTexto)
            return nullptr;
        quint64 h = quint64(En.Bytes);
        int i = 0;
        for (; i + 8 <= En.Bytes; i += 8) {
            quint64 w;
            std::memcpy(&w, En.Utf8 + i, 8);
            h = itemsMezcla(h, w);
        }
        if (i < En.Bytes) {
            quint64 w = 0;
            std::memcpy(&w, En.Utf8 + i, size_t(En.Bytes - i));
            h = itemsMezcla(h, w);
        }
        a = h;
        break;
    }
    case TClase::Nulo:
        return nullptr;
    }
    if (Vistos.Entradas.empty())
        Vistos.Entradas.resize(TItemsVistos::kEntradas);
    // Two places a value: the one it hashes to and its pair. A value found
    // in the second is moved to the first; a new one takes the first, what
    // was there moving to the second (two values that hash alike and
    // alternate row after row are both kept).
    const quint64 h = itemsMezcla(itemsMezcla(clase, a), b);
    const size_t i = size_t(h >> 58) & ~size_t(1);
    auto es = [&](const TItemsVistos::TEntrada& E) {
        return E.Clase == clase && E.A == a && E.B == b
               && (En.Clase != TClase::Texto
                   || (E.Largo == En.Bytes && (En.Bytes == 0 || std::memcmp(E.Bytes, En.Utf8, size_t(En.Bytes)) == 0)));
    };
    TItemsVistos::TEntrada& e = Vistos.Entradas[i];
    TItemsVistos::TEntrada& par = Vistos.Entradas[i + 1];
    Hallada = es(e);
    if (!Hallada && es(par)) {
        std::swap(e, par);
        Hallada = true;
    }
    if (!Hallada) {
        std::swap(e, par);
        e.Clase = 0; // until its text is made
        e.A = a;
        e.B = b;
        e.Largo = En.Clase == TClase::Texto ? En.Bytes : 0;
        if (En.Clase == TClase::Texto && En.Bytes > 0)
            std::memcpy(e.Bytes, En.Utf8, size_t(En.Bytes));
    }
    return &e;
}

// The texts seen are forgotten when what makes a value's text changes.
void itemsVigentes(TItemsVistos& Vistos, const fw::dataset::TField& Campo, int Tipo, const QString& Mascara)
{
    const unsigned regional = fw::GeneracionAjustesRegionales();
    const bool mismaMascara =
        (Mascara.constData() == Vistos.Mascara.constData() && Mascara.size() == Vistos.Mascara.size())
        || Mascara == Vistos.Mascara;
    if (Vistos.Campo == &Campo && Vistos.Tipo == Tipo && mismaMascara && Vistos.Regional == regional)
        return;
    for (TItemsVistos::TEntrada& e : Vistos.Entradas) {
        e.Clase = 0;
        e.Texto = QString();
    }
    Vistos.Campo = &Campo;
    Vistos.Tipo = Tipo;
    Vistos.Mascara = Mascara;
    Vistos.Regional = regional;
    Vistos.Buscados = Vistos.Hallados = Vistos.SinBuscar = 0;
}

// Whether this value is looked up among the texts seen: the sample's share
// found decides whether the values after it are (see TTextosVistos).
bool itemsBuscarVisto(TItemsVistos& Vistos)
{
    if (Vistos.SinBuscar > 0) {
        --Vistos.SinBuscar;
        return false;
    }
    return true;
}

void itemsContarBusqueda(TItemsVistos& Vistos, bool Hallada)
{
    ++Vistos.Buscados;
    Vistos.Hallados += Hallada ? 1 : 0;
    if (Vistos.Buscados < TItemsVistos::kMuestra)
        return;
    if (Vistos.Hallados * TItemsVistos::kAciertoMinimo < Vistos.Buscados)
        Vistos.SinBuscar = TItemsVistos::kSinBuscar;
    Vistos.Buscados = Vistos.Hallados = 0;
}

// The printed value of a field taken where its dataset keeps it (a whole
// number, a real, a text's bytes, a date) and written straight into its
// text, the very text DisplayText or the mask gives, or taken from the texts
// seen; false when the field has its own text handler or format, or its
// value is not kept so.
bool itemsValorEnSitio(const fw::dataset::TField& Campo, const QString& Mascara, TValorImpreso& V, TItemsVistos& Vistos)
{
    using TClase = fw::dataset::TValorEnSitio::TClase;
    if (Campo.OnGetText || !Campo.DisplayFormat.isEmpty())
        return false;
    fw::dataset::TValorEnSitio en;
    if (!Campo.ValorEnSitio(en))
        return false;
    const fw::db::TColumnKind tipo = Campo.DataType();
    V.EsNumero = false;
    V.Numero = 0;
    long double x = 0;
    switch (en.Clase) {
    case TClase::Nulo:
        // Empty; the room it came with kept.
        if (V.Texto.isDetached())
            V.Texto.resize(0);
        else
            V.Texto = QString();
        return true;
    case TClase::Entero:
    case TClase::Real:
        if (!itemsEsNumerico(tipo))
            return false;
        x = en.Clase == TClase::Entero ? static_cast<long double>(en.Entero) : static_cast<long double>(en.Real);
        V.EsNumero = true;
        V.Numero = static_cast<double>(x);
        break;
    case TClase::Texto:
        if (tipo != fw::db::TColumnKind::Text && tipo != fw::db::TColumnKind::Memo)
            return false;
        break;
    case TClase::FechaHora:
        if (tipo != fw::db::TColumnKind::DateTime)
            return false;
        break;
    }
    itemsVigentes(Vistos, Campo, static_cast<int>(tipo), Mascara);
    bool hallada = false;
    TItemsVistos::TEntrada* e = nullptr;
    if (itemsBuscarVisto(Vistos)) {
        e = itemsEntradaVista(Vistos, en, hallada);
        if (e)
            itemsContarBusqueda(Vistos, hallada);
    }
    // Texts are written into the room V's text brings, when it has some
    // (see TQRDBText::ValorEn), as the text-giving forms would make them.
    if (hallada) {
        fw::AsignarTextoEnSitio(V.Texto, e->Texto);
        return true;
    }
    switch (en.Clase) {
    case TClase::Entero:
    case TClase::Real:
        if (!Mascara.isEmpty())
            fw::FormatearConPlantilla(x, Mascara, V.Texto);
        else if (en.Clase == TClase::Entero)
            fw::EnteroEnSitio(en.Entero, V.Texto);
        else
            fw::dataset::TField::TextoEnSitio(en, tipo, V.Texto);
        break;
    case TClase::Texto:
        fw::AsignarUtf8EnSitio(V.Texto, en.Utf8, en.Bytes);
        break;
    case TClase::FechaHora:
        fw::FechaHoraRegional(QDate::fromJulianDay(en.Entero), QTime::fromMSecsSinceStartOfDay(en.MsDia), V.Texto);
        break;
    case TClase::Nulo:
        break;
    }
    if (e) {
        fw::AsignarTextoEnSitio(e->Texto, V.Texto);
        e->Clase = static_cast<unsigned char>(static_cast<unsigned char>(en.Clase) + 1);
    }
    return true;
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
    // The usual case in the fewest steps: the same dataset, open, with the
    // same list of fields, asked with the very same text of the name (its
    // data; a name kept is never empty). A dataset freed and another made at
    // its address has another number, so a field freed since is never
    // handed out.
    if (Ds && Ds == DataSet && Ds->Active() && Ds->GeneracionCampos() == Generacion
        && Buscado.data_ptr().data() == Nombre.data_ptr().data() && Buscado.size() == Nombre.size())
        return Campo;
    return Buscar(Ds, Buscado);
}

fw::dataset::TField* TCampoBuscado::Buscar(fw::dataset::TDataSet* Ds, const QString& Buscado)
{
    if (!Ds || Buscado.isEmpty() || !Ds->Active())
        return nullptr;
    if (Ds == DataSet && Ds->GeneracionCampos() == Generacion && Buscado == Nombre) {
        Nombre = Buscado;
        return Campo;
    }
    DataSet = Ds;
    Generacion = Ds->GeneracionCampos();
    Nombre = Buscado;
    Campo = Ds->FindField(Buscado);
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

TValorImpreso TQRDBText::Valor(const TQuickRep& Report) const
{
    TValorImpreso v;
    ValorEn(Report, v);
    return v;
}

void TQRDBText::ValorEn(const TQuickRep&, TValorImpreso& V) const
{
    fw::dataset::TField* campo = campo_.De(DataSet, DataField);
    if (!campo) {
        V = {};
        return;
    }
    if (itemsValorEnSitio(*campo, Mask, V, vistos_))
        return;
    V.EsNumero = false;
    V.Numero = 0;
    if (itemsEsNumerico(campo->DataType()) && !campo->IsNull()) {
        const long double x = campo->AsFloat();
        V.EsNumero = true;
        V.Numero = static_cast<double>(x);
        V.Texto = Mask.isEmpty() ? campo->DisplayText() : itemsTextoNumero(x, Mask);
        return;
    }
    V.Texto = campo->DisplayText();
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
    // The expression kept is mostly the very same text: its data is
    // compared before its characters.
    if (analizadaValida_
        && ((analizada_.data_ptr().data() == Expression.data_ptr().data() && analizada_.size() == Expression.size())
            || analizada_ == Expression))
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
