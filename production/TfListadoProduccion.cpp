// The production printouts: what they share.
#include "production/TfListadoProduccion.h"

#include "common/services/TfGENEINIC.h"
#include "data/TZRBTable.h"
#include "helpers/Horas.h"
#include "helpers/Numeros.h"

#include <cmath>

// Builds the texts and line rows that production printouts share: an operation's times,
// modalities, quantities and descriptions, read with Fila or taken from rows already read. For a
// route sheet, NuevaLineaRuta opens a row and the other helpers fill it, so its fields must be
// written before that row is posted. The line counter travels by reference through these calls,
// which lets the numbering run on from the operations to the materials. The window itself gets the
// standard keys on construction.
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
    // A time of an operation, not of the day: hours past 24 stay hours
    // (40 hours are 40:00). Read to four decimals as the time of day reads
    // them: the hundredths of an hour times 0.6, truncated, are its minutes.
    if (!std::isfinite(Horas) || Horas < 0)
        return HoraDesdeDecimal(0).toString(QStringLiteral("hh:mm"));
    // Rounding comes before the split, so a fraction can carry into the hour: 0.99996 becomes
    // 10000 and prints 01:00. For 2.75 the scaled value is 27500, which gives 2 hours and 75
    // hundredths, and 75 * 0.6 is 45: 02:45. The largest remainder, 99 hundredths, gives 59
    // minutes, so the minutes cannot reach 60.
    const long long escalado = std::llround(static_cast<long double>(Horas) * 10000.0L);
    const long long horas = escalado / 10000;
    const int minutos = static_cast<int>(static_cast<int>((escalado % 10000) / 100) * 0.6);
    return QStringLiteral("%1:%2").arg(horas, 2, 10, QLatin1Char('0')).arg(minutos, 2, 10, QLatin1Char('0'));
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
    // The cut must come before the padding, because rightJustified widens a short text but leaves
    // a long one whole. The unit therefore starts at the seventeenth character whatever the
    // figures: 4 + 4 + 8 come before it.
    const QString operacion = TextoNumero(Operacion).left(4);
    const QString cantidad = TextoNumero(Cantidad).left(8);
    return operacion.rightJustified(4) + QStringLiteral("    ") + cantidad.rightJustified(8) + Unidad;
}

// ------------------------------------------------------------ route sheets' rows

void TfListadoProduccion::NuevaLineaRuta(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta)
{
    // The row stays open on return: the caller adds its own fields and posts it.
    Lineas.Append();
    for (const auto& [campo, valor] : Ruta)
        Lineas.FieldByName(campo)->SetAsString(valor);
    Asignar(Lineas, QStringLiteral("Linea"), Linea++);
    Asignar(Lineas, QStringLiteral("LineaMemo"), 0);
}

void TfListadoProduccion::LineasOperacionesRuta(
    TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta, const QList<TFilaListado>& Operaciones,
    const std::function<QList<TFilaListado>(const TFilaListado& Operacion)>& Alternativas,
    const std::function<void(const TFilaListado& Operacion, const TFilaListado* Alternativa)>& LineaOperacion)
{
    // With one row written per call of LineaOperacion, two operations, the first with one
    // alternative, give six rows: operation, alternative, blank, operation, blank, blank. An empty
    // list gives none, not even the closing blank.
    for (const TFilaListado& op : Operaciones) {
        LineaOperacion(op, nullptr);
        for (const TFilaListado& alt : Alternativas(op))
            LineaOperacion(op, &alt);
        NuevaLineaRuta(Lineas, Linea, Ruta);
        Lineas.Post();
    }
    if (!Operaciones.isEmpty()) {
        NuevaLineaRuta(Lineas, Linea, Ruta);
        Lineas.Post();
    }
}

void TfListadoProduccion::InicioLineaOperacion(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta,
                                               const TFilaListado& Operacion, const TFilaListado* Alternativa,
                                               std::initializer_list<const char*> Campos)
{
    // The printed fields come from the alternative when there is one, while the bar code below
    // keeps the main operation's number: an alternative of operation 10 shows "Alt" and *10*.
    const TFilaListado& o = Alternativa ? *Alternativa : Operacion;
    NuevaLineaRuta(Lineas, Linea, Ruta);
    Asignar(Lineas, QStringLiteral("NumeroOperacion"),
            Alternativa ? QStringLiteral("Alt") : o.Texto(QStringLiteral("NumeroOperacion")));
    Asignar(Lineas, QStringLiteral("NumeroOperacionBar"), u'*' + Operacion.Texto(QStringLiteral("NumeroOperacion")) + u'*');
    // One name serves for both sides, so each field in Campos must be called the same in the row
    // read and in Lineas.
    for (const char* c : Campos)
        Asignar(Lineas, QLatin1String(c), o.Valor(QLatin1String(c)));
}

TFilaListado TfListadoProduccion::DescripcionOperacionRuta(TZRBTable& Lineas, const TFilaListado& Operacion,
                                                            bool ConCentro)
{
    const bool interna = Operacion.Texto(QStringLiteral("TipoOperacion")) == QLatin1String("Interna");
    // Read even without ConCentro, because the caller gets this row back whatever is printed.
    const TFilaListado centro =
        interna ? Fila({QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("TarifaCTS")},
                       QStringLiteral("FROM PROCESO WHERE Codigo = ?"), {Operacion.Texto(QStringLiteral("CodigoProceso"))})
                : TFilaListado();
    const QString salto = QStringLiteral("\r\n");
    const QString texto =
        Operacion.Texto(QStringLiteral("Descripcion")) + salto + Operacion.Texto(QStringLiteral("DescripcionAmpliada"));
    if (!ConCentro) {
        Asignar(Lineas, QStringLiteral("Descripcion"), texto);
    } else if (interna) {
        if (centro.Contiene(QStringLiteral("Codigo")))
            Asignar(Lineas, QStringLiteral("Descripcion"), centro.Texto(QStringLiteral("Descripcion")) + salto + texto);
    } else {
        // An external operation's process is its supplier's code.
        bool numero = false;
        // The supplier's code is compared as an integer, so a process such as "A12" skips the
        // query and leaves the description unwritten, the same as an unknown supplier.
        const int codigo = Operacion.Texto(QStringLiteral("CodigoProceso")).trimmed().toInt(&numero);
        const TFilaListado proveedor =
            numero ? Fila({QStringLiteral("Codigo"), QStringLiteral("Nombre")},
                          QStringLiteral("FROM PROVEEDR WHERE Codigo = ?"), {codigo})
                   : TFilaListado();
        if (proveedor.Contiene(QStringLiteral("Codigo")))
            Asignar(Lineas, QStringLiteral("Descripcion"), proveedor.Texto(QStringLiteral("Nombre")) + salto + texto);
    }
    return centro;
}

void TfListadoProduccion::CabeceraMaterialesRuta(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta)
{
    NuevaLineaRuta(Lineas, Linea, Ruta);
    Asignar(Lineas, QStringLiteral("Descripcion"), QStringLiteral("M A T E R I A L E S"));
    Asignar(Lineas, QStringLiteral("Observaciones"), QStringLiteral("N.Op. - Cantidad"));
    Lineas.Post();
}

QString TfListadoProduccion::DescripcionMaterialRuta(const QString& Componente, const QString& RutaComponente,
                                                     const TFilaListado& Articulo)
{
    // Parts are separated by two blanks and a missing part leaves no gap: "P100", route "R1" and
    // article "Tornillo" give "P100  R1  Tornillo", and without a route "P100  Tornillo".
    QString descripcion = Componente;
    if (!RutaComponente.isEmpty())
        descripcion += QStringLiteral("  ") + RutaComponente;
    if (Articulo.Contiene(QStringLiteral("Codigo")))
        descripcion += QStringLiteral("  ") + Articulo.Texto(QStringLiteral("Descripcion"));
    return descripcion;
}
