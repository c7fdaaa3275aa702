// The production printouts: what they share.
#include "production/TfListadoProduccion.h"

#include "common/services/TfGENEINIC.h"
#include "helpers/Horas.h"
#include "helpers/Numeros.h"

#include <QFormLayout>
#include <QRadioButton>
#include <cmath>

TfListadoProduccion::TfListadoProduccion(const QString& NombreForm, const QString& Titulo,
                                         const QString& TipoDocumento, QWidget* Parent)
    : TfListadoDocumentos(NombreForm, Titulo, TipoDocumento, TAspecto(), Parent)
{
    TfGENEINIC::AsignarTecladoEstandar(*this);
}

TfListadoProduccion::~TfListadoProduccion() = default;

QRadioButton* TfListadoProduccion::AgregarTipo(const char* Nombre, const QString& Texto, const QString& Tipo,
                                               bool Marcado)
{
    auto* r = new QRadioButton(Texto, this);
    r->setObjectName(QLatin1String(Nombre));
    r->setChecked(Marcado);
    Opciones()->addRow(QString(), r);
    connect(r, &QRadioButton::toggled, this, [this, Tipo](bool Marcada) {
        if (Marcada)
            ElegirTipoDocumento(Tipo);
    });
    return r;
}

double TfListadoProduccion::ValorFinito(double Valor)
{
    return std::isfinite(Valor) ? Valor : 0;
}

QString TfListadoProduccion::Sexagesimal(double Horas)
{
    return HoraDesdeDecimal(Horas).toString(QStringLiteral("hh:mm"));
}

QStringList TfListadoProduccion::CodigosMemo(const QString& Texto)
{
    QStringList r;
    for (const QString& l : QString(Texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n'))
        if (!l.trimmed().isEmpty())
            r << l.trimmed();
    return r;
}

QString TfListadoProduccion::ModalidadesGama(const QString& CodigosGama)
{
    QString r;
    for (const QString& codigo : CodigosMemo(CodigosGama)) {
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
