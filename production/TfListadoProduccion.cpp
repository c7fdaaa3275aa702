// The production printouts: what they share.
#include "production/TfListadoProduccion.h"

#include "common/services/TfGENEINIC.h"
#include "helpers/Horas.h"
#include "helpers/Numeros.h"

#include <cmath>

TfListadoProduccion::TfListadoProduccion(const QString& NombreForm, const QString& Titulo,
                                         const QString& TipoDocumento, QWidget* Parent)
    : TfListadoDocumentos(NombreForm, Titulo, TipoDocumento, TAspecto(), Parent)
{
    TfGENEINIC::AsignarTecladoEstandar(*this);
}

TfListadoProduccion::~TfListadoProduccion() = default;

double TfListadoProduccion::ValorFinito(double Valor)
{
    return std::isfinite(Valor) ? Valor : 0;
}

QString TfListadoProduccion::Sexagesimal(double Horas)
{
    return HoraDesdeDecimal(Horas).toString(QStringLiteral("hh:mm"));
}

QString TfListadoProduccion::ModalidadesGama(const QString& CodigosGama)
{
    QString r;
    for (const QString& codigo : LineasMemo(CodigosGama)) {
        const TFilaListado g =
            Fila({QStringLiteral("Codigo"), QStringLiteral("Modalidad")},
                 QStringLiteral("FROM GCNTROL WHERE Codigo = ?"), {codigo});
        if (!g.Contiene(QStringLiteral("Codigo")))
            continue;
        const QString modalidad = g.Texto(QStringLiteral("Modalidad"));
        r += modalidad == QLatin1String("Documento") ? QStringLiteral("\r\n") : modalidad + QStringLiteral("\r\n");
    }
    return r;
}

QString TfListadoProduccion::TextoNumero(const QVariant& Valor)
{
    QString r;
    VariantATexto(Valor, r);
    return r;
}

QString TfListadoProduccion::ObservacionesMaterial(const QVariant& Operacion, double Cantidad, const QString& Unidad)
{
    const QString operacion = TextoNumero(Operacion).left(4);
    const QString cantidad = TextoNumero(Cantidad).left(8);
    return operacion.rightJustified(4) + QStringLiteral("    ") + cantidad.rightJustified(8) + Unidad;
}
