#pragma once
// What the customer and supplier price agreements share: the list of fields
// asked, the default line discounts, and the pass of one source (a group
// agreement, a customer's or a supplier's record of an article) over the
// answer gathered so far.
#include "warehouse/PreciosAlmacen_Interno.h"

#include "helpers/Redondeo.h"
#include "helpers/Textos.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace especificacionesAlmacen {

// One entry of a field list: a name, or a text field ":" a parameter name.
struct TEntrada {
    QString Nombre;
    QString Parametro;
};

// The entries of a ";"-separated list, up to its first empty entry.
inline QList<TEntrada> Entradas(const QString& Campos)
{
    QList<TEntrada> r;
    for (int i = 0;; ++i) {
        QString token;
        ExtraerToken(i, Campos, QStringLiteral(";"), token);
        token = token.trimmed();
        if (token.isEmpty())
            break;
        const qsizetype dosPuntos = token.indexOf(u':');
        r << (dosPuntos < 0 ? TEntrada{token, QString()} : TEntrada{token.left(dosPuntos), token.mid(dosPuntos + 1)});
    }
    return r;
}

inline bool PideCampo(const QList<TEntrada>& Entradas, const QString& Nombre)
{
    for (const TEntrada& e : Entradas)
        if (e.Nombre.compare(Nombre, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// 0, 1 or 2 for DtoLinea1..DtoLinea3; -1 for any other name.
inline int IndiceDescuento(const QString& Nombre)
{
    if (Nombre == QLatin1String("DtoLinea1"))
        return 0;
    if (Nombre == QLatin1String("DtoLinea2"))
        return 1;
    if (Nombre == QLatin1String("DtoLinea3"))
        return 2;
    return -1;
}

struct TDescuentos {
    double Dto[3] = {0, 0, 0};
    bool SonCero() const { return Dto[0] == 0 && Dto[1] == 0 && Dto[2] == 0; }
};

inline TDescuentos Descuentos(const preciosAlmacen::TRegistro& Registro)
{
    TDescuentos d;
    for (int i = 0; i < 3; ++i)
        d.Dto[i] = Registro.Numero(QStringLiteral("DtoLinea") + QString::number(i + 1));
    return d;
}

// A text field's value as the entry asks it: the whole text, or the value
// of its parameter line.
inline QString TextoCampo(const preciosAlmacen::TRegistro& Registro, const TEntrada& Entrada)
{
    const QString texto = Registro.Texto(Entrada.Nombre);
    if (Entrada.Parametro.isEmpty())
        return texto;
    QString valor;
    ValorParametro(Entrada.Parametro, texto, valor);
    return valor;
}

// One source's pass over the answer. For each entry but the excluded one:
// a text field that is not empty replaces the element (through Texto when
// given, which receives the element so far and the source's text); a
// discount is first offered to Descuento, which answers true when it set
// the element; any other field (and a discount Descuento declines) that is
// neither null nor zero replaces it. The pass ends at the first entry the
// source has no field for.
struct TPasada {
    QStringList Excluidos;
    std::function<bool(const TEntrada&, QVariant&)> Descuento;
    std::function<QVariant(const TEntrada&, const QVariant& Actual, const QString& Nuevo)> Texto;
};

inline void Pasada(const preciosAlmacen::TRegistro& Fuente, const QList<TEntrada>& Entradas, const TPasada& Reglas,
                   QVariantList& Resultado)
{
    for (int i = 0; i < Entradas.size() && i < Resultado.size(); ++i) {
        const TEntrada& e = Entradas.at(i);
        if (Reglas.Excluidos.contains(e.Nombre, Qt::CaseInsensitive))
            continue;
        if (!Fuente.Tiene(e.Nombre))
            return;
        if (Fuente.EsTexto(e.Nombre)) {
            const QString nuevo = TextoCampo(Fuente, e);
            if (!Fuente.Texto(e.Nombre).isEmpty())
                Resultado[i] = Reglas.Texto ? Reglas.Texto(e, Resultado.at(i), nuevo) : QVariant(nuevo);
            continue;
        }
        if (e.Nombre.contains(QLatin1String("DtoLinea")) && Reglas.Descuento && Reglas.Descuento(e, Resultado[i]))
            continue;
        const QVariant v = Fuente.Valor(e.Nombre);
        if (v.isNull() || !v.isValid())
            continue;
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
            Resultado[i] = v;
            continue;
        }
        if (!EsCero(preciosAlmacen::NumeroDeValor(v)))
            Resultado[i] = preciosAlmacen::NumeroDeValor(v);
    }
}

// The one-pass form of the customer side: a discount handler, CodigoEAN
// never taken.
inline void Pasada(const preciosAlmacen::TRegistro& Fuente, const QList<TEntrada>& Entradas, const QString& Excluido,
                   std::function<bool(const TEntrada&, QVariant&)> Descuento, QVariantList& Resultado)
{
    TPasada reglas;
    reglas.Excluidos << Excluido;
    reglas.Descuento = std::move(Descuento);
    Pasada(Fuente, Entradas, reglas, Resultado);
}

// Only the first n discounts of elements 1 to 3 survive (n 1 or 2).
inline void LimitarDescuentos(int NumeroDescuentos, QVariantList& Resultado)
{
    if (Resultado.size() < 4)
        return;
    if (NumeroDescuentos == 1)
        Resultado[2] = Resultado[3] = 0.0;
    else if (NumeroDescuentos == 2)
        Resultado[3] = 0.0;
}

} // namespace especificacionesAlmacen
