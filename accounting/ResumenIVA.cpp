/*
 * Keeps VAT summary rows in a table owned by the caller, and turns parameter texts into dates,
 * flags and SQL conditions. A row is reached through BuscarOAgregar, which leaves it open for
 * changes; Sumar and Poner then alter its fields and Grabar posts them. Buscar only positions the
 * table, so Editar has to come before a change that follows it. The free functions keep no state,
 * but Conv and Rnd use the global ModuloDatos when there is one and the base currency's decimals
 * otherwise.
 */
#include "accounting/ResumenIVA.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/RangosSQL.h"
#include "helpers/Textos.h"
#include "platform/format/Redondeo.h"
#include "platform/format/Regional.h"

namespace resumenIVA {

bool TTablaResumen::Buscar(const QString& Regimen, const QString& Origen, double PorcentajeIVA, double PorcentajeRgo)
{
    QVariantList clave;
    // The values follow the fields of the table's current order, so Regimen is left out
    // altogether, not passed empty, in a summary that is not split by it.
    if (fConRegimen)
        clave << Regimen;
    clave << Origen << PorcentajeIVA << PorcentajeRgo;
    return fTabla.FindKey(clave);
}

bool TTablaResumen::BuscarOAgregar(const QString& Regimen, const QString& Origen, double PorcentajeIVA,
                                   double PorcentajeRgo)
{
    if (Buscar(Regimen, Origen, PorcentajeIVA, PorcentajeRgo)) {
        fTabla.Edit();
        return true;
    }
    fTabla.Append();
    // Amounts start at zero, so that every sum reads a number.
    for (fw::dataset::TField* campo : fTabla.Fields())
        if ((campo->DataType() == fw::db::TColumnKind::Float || campo->DataType() == fw::db::TColumnKind::Decimal)
            && campo->FieldKind() == fw::dataset::TFieldKind::Data)
            campo->SetAsFloat(0);
    if (fConRegimen)
        fTabla.FieldByName(QStringLiteral("Regimen"))->SetAsString(Regimen);
    fTabla.FieldByName(QStringLiteral("Origen"))->SetAsString(Origen);
    // The rates are set after the zeroing loop, which clears float and decimal fields and would
    // take them back to 0.
    fTabla.FieldByName(QStringLiteral("PorcentajeIVA"))->SetAsFloat(PorcentajeIVA);
    fTabla.FieldByName(QStringLiteral("PorcentajeRgo"))->SetAsFloat(PorcentajeRgo);
    return false;
}

void TTablaResumen::Editar()
{
    fTabla.Edit();
}

double TTablaResumen::Valor(const QString& Campo) const
{
    return static_cast<double>(fTabla.FieldByName(Campo)->AsFloat());
}

void TTablaResumen::Sumar(const QString& Campo, double Cantidad)
{
    Poner(Campo, Valor(Campo) + Cantidad);
}

void TTablaResumen::Poner(const QString& Campo, double Cantidad)
{
    fTabla.FieldByName(Campo)->SetAsFloat(Cantidad);
}

void TTablaResumen::Grabar()
{
    fTabla.Post();
}

long double TFilaLibro::Total() const
{
    long double t = 0;
    for (int i = 0; i < 3; ++i)
        t += static_cast<long double>(Base[i]) + ImporteIVA[i] + ImporteRgo[i];
    return t;
}

double Conv(double Valor, double Cambio)
{
    if (ModuloDatos)
        return ModuloDatos->ValorAlCambio(Valor, Cambio, QString());
    // Without the data module a rate of zero counts as 1: 100 at rate 0 stays 100, and at 1.25 it
    // gives 125.
    return RedondearDecimales(TModuloDatos::DecimalesMonedaBase,
                              static_cast<long double>(Valor) * (EsCero(Cambio) ? 1.0 : Cambio));
}

double Rnd(double Valor, int CodigoMoneda)
{
    const int decimales = CodigoMoneda > 0 && ModuloDatos ? ModuloDatos->DecimalesMoneda(CodigoMoneda)
                                                         : TModuloDatos::DecimalesMonedaBase;
    return RedondearDecimales(decimales, Valor);
}

QString Rango(const QString& Campo, const QString& Desde, const QString& Hasta, const char* Tipo)
{
    QString condicion;
    CondicionRango(Campo, Desde, Hasta, QLatin1String(Tipo), condicion);
    return condicion;
}

QString Parametro(const QString& Texto, const QString& Nombre)
{
    QString valor;
    ValorParametro(Nombre, Texto, valor);
    return valor.trimmed();
}

bool EsSI(const QString& Texto, const QString& Nombre)
{
    return Parametro(Texto, Nombre).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

QDate FechaParametro(const QString& Texto, const QString& Nombre)
{
    QDate fecha;
    if (!fw::LeerFechaRegional(Parametro(Texto, Nombre), fecha) || !fecha.isValid())
        return fw::FechaCero().date();
    return fecha;
}

QString ListaOrigenes(const QString& Lista)
{
    QString lista;
    ListaEntrecomillada(Lista, lista);
    return lista;
}

QString ClausulaSituacion(const QString& Parametros)
{
    const QString f = EsSI(Parametros, QStringLiteral("EsBATUZ")) ? QStringLiteral("SituacionBATUZ")
                                                                  : QStringLiteral("SituacionSII");
    QStringList partes;
    // An empty state counts as pending too, so this option brings its own OR of two tests.
    if (EsSI(Parametros, QStringLiteral("SituacionSIIPendiente")))
        partes << f + QStringLiteral(" = 'Pendiente' OR ") + f + QStringLiteral(" = ''");
    const std::pair<const char*, const char*> estados[] = {{"SituacionSIIEnviadoAlta", "Alta-%"},
                                                           {"SituacionSIIEnviadoModificacion", "Modificacion-%"},
                                                           {"SituacionSIIEnviadoBaja", "Baja-%"}};
    for (const auto& [clave, patron] : estados)
        if (EsSI(Parametros, QLatin1String(clave))) {
            QString literal;
            Entrecomillar(QLatin1String(patron), literal);
            partes << f + QStringLiteral(" LIKE ") + literal;
        }
    // The brackets let a caller join the clause with AND. Pending and sent removals together give
    // (SituacionSII = 'Pendiente' OR SituacionSII = '' OR SituacionSII LIKE 'Baja-%'); with no
    // option chosen the text is empty and restricts nothing.
    return partes.isEmpty() ? QString() : u'(' + partes.join(QStringLiteral(" OR ")) + u')';
}

double Proporcion(double Importe, long double Total)
{
    // Tested before dividing; a payment of 50 on a total of 200 gives 0.25.
    if (EsCero(static_cast<double>(Total)))
        return 0;
    return RedondearDecimales(15, FloatValido(static_cast<double>(Importe / Total), 0));
}

} // namespace resumenIVA
