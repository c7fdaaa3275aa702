// The format of a message file, and the import and summary dispatch to the
// reader of a configuration's type and format.
#include "edi/import/GrabadorProgramasBD.h"
#include "edi/import/LectorEDIFACT.h"
#include "edi/module/InstruccionesEDI.h"
#include "edi/module/TMDOdette.h"
#include "edi/module/TMDOdetteExt.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"

namespace {

enum class TLectorEDI { Ninguno, EDIFACT, XML, VDA, NexMart, X12 };

// The reader of a configuration's type and format; none for the pairs that
// do not import.
TLectorEDI LectorDeConfiguracion(const QString& Tipo, const QString& Formato)
{
    if (Formato == QLatin1String("EDIFACT")
        && (Tipo == QLatin1String("DELINS") || Tipo == QLatin1String("DELFOR") || Tipo == QLatin1String("ORDERS")
            || Tipo == QLatin1String("DELJIT")))
        return TLectorEDI::EDIFACT;
    if (Tipo == QLatin1String("DELFOR") && Formato == QLatin1String("XML"))
        return TLectorEDI::XML;
    if (Tipo == QLatin1String("VDA 4905") && Formato == QLatin1String("VDA"))
        return TLectorEDI::VDA;
    if (Tipo == QLatin1String("ORDERS") && Formato == QLatin1String("NexMart"))
        return TLectorEDI::NexMart;
    if (Tipo == QLatin1String("X12 850 PEDIDOS") && Formato == QLatin1String("X12"))
        return TLectorEDI::X12;
    return TLectorEDI::Ninguno;
}

struct TConfiguracionEDI {
    QString Tipo, Formato, Instrucciones;
};

TConfiguracionEDI LeerConfiguracion(const QString& Codigo)
{
    TConfiguracionEDI cfg;
    if (fw::db::TDbConnection* c = TMDOdette::Conexion())
        c->ReadRows(QStringLiteral("SELECT TipoMensaje, FormatoMensaje, Instrucciones FROM CFGEDI WHERE Codigo = ?"),
                    {Codigo}, 3, [&](const QVariant* v) {
                        cfg.Tipo = v[0].toString();
                        cfg.Formato = v[1].toString();
                        cfg.Instrucciones = v[2].toString();
                    });
    return cfg;
}

void AvisarFormatoDesconocido()
{
    MensajeAviso(QStringLiteral("Configuración de mensaje con formato desconocido"));
}

void AvisarLectorNoDisponible(const QString& Formato)
{
    MensajeAviso(QStringLiteral("¡La lectura de mensajes ") + Formato + QStringLiteral(" no está disponible!"));
}

// The progress window for the length of a reader's run.
class TProgresoLectura {
public:
    explicit TProgresoLectura(const QString& Titulo)
    {
        MostrarMensajeProgreso(QStringLiteral("ON"), Titulo, QStringLiteral("Generando..."), QString());
    }
    ~TProgresoLectura() { MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString()); }
    TProgresoLectura(const TProgresoLectura&) = delete;
    TProgresoLectura& operator=(const TProgresoLectura&) = delete;

private:
    fw::ui::TCursorEspera espera;
};

// What every reader does before reading: the customer's code a number, the
// file read, the instructions sound. False, told, when the import cannot
// go on.
bool PrepararLectura(const QString& CodigoConfiguracion, const QString& NombreArchivo, const QString& CodigoCliente,
                     TFormatoEDI Formato, QStringList& Lineas, TInstruccionesEDI& Instrucciones)
{
    bool esNumero = false;
    CodigoCliente.trimmed().toInt(&esNumero);
    if (!esNumero) {
        MensajeAviso(QStringLiteral("El código de cliente ") + CodigoCliente + QStringLiteral(" no es válido."));
        return false;
    }
    QString texto;
    if (!TMDOdette::LeerTextoMensaje(NombreArchivo, texto)) {
        MensajeAviso(QStringLiteral("No ha sido posible leer el mensaje ") + NombreArchivo + u'.');
        return false;
    }
    Lineas = TMDOdette::LineasTexto(texto);
    Instrucciones = AnalizarInstruccionesEDI(LeerConfiguracion(CodigoConfiguracion).Instrucciones, Formato);
    return ComprobarInstruccionesEDI(Instrucciones, CodigoConfiguracion) && TMDOdette::Conexion();
}

void MostrarMensajeEDIFACT(const QString& CodigoConfiguracion, const QString& NombreArchivo,
                           TMDOdetteExt::TResumenMensaje& R)
{
    if (TMDOdetteExt::EstaRedefinida(QStringLiteral("MostrarMensajeEDIFACT"))) {
        TMDOdetteExt::MostrarMensaje(QStringLiteral("MostrarMensajeEDIFACT"), CodigoConfiguracion, NombreArchivo, R);
        return;
    }
    QString texto;
    TMDOdette::LeerTextoMensaje(NombreArchivo, texto);
    const TInstruccionesEDI ins =
        AnalizarInstruccionesEDI(LeerConfiguracion(CodigoConfiguracion).Instrucciones, TFormatoEDI::EDIFACT);
    if (!ComprobarInstruccionesEDI(ins, CodigoConfiguracion))
        return;
    TSintaxisEDIFACT sintaxis;
    QStringList numeros, fechas;
    QString punto;
    TSeccionEDI seccion = TSeccionEDI::Ninguna;
    for (const QStringList& segmentos : SegmentosEDIFACT(TMDOdette::LineasTexto(texto), sintaxis))
        for (const QString& segmento : segmentos)
            for (const TLineaInstruccionEDI& l : ins.Lineas) {
                if (l.Tipo == TLineaInstruccionEDI::TTipo::Seccion) {
                    seccion = l.Seccion;
                    continue;
                }
                if (l.Tipo != TLineaInstruccionEDI::TTipo::Mapeo || l.Valor.isEmpty()
                    || !segmento.startsWith(l.Etiqueta))
                    continue;
                const QString valor = ValorEDIFACT(segmento, l.Numeros.value(0), l.Numeros.value(1), sintaxis);
                if (valor.isEmpty())
                    continue;
                if (seccion == TSeccionEDI::Cabecera) {
                    if (l.Campo == QLatin1String("NumeroMensaje")) {
                        numeros << valor;
                    } else if (l.Campo == QLatin1String("FechaMensaje")) {
                        const QDate f = TMDOdette::FechaCampoEDI(valor);
                        fechas << (f.isValid() ? f : fw::FechaCero().date())
                                      .toString(fw::AjustesRegionales().FormatoFechaCorta);
                    } else if (l.Campo == QLatin1String("FormatoMensaje")) {
                        R.FormatoMensaje = valor;
                    } else if (l.Campo == QLatin1String("SuProveedor")) {
                        R.CodigoProveedor = valor;
                    }
                } else if (seccion == TSeccionEDI::LineasCabecera && l.Campo == QLatin1String("PuntoDescarga")) {
                    punto = valor;
                }
            }
    R.NumerosMensajes = numeros.join(QStringLiteral("\r\n"));
    R.FechasMensajes = fechas.join(QStringLiteral("\r\n"));
    TMDOdette::GetCodigoClienteEDI(R.CodigoProveedor, punto, R.CodigoCliente);
    if (R.CodigoCliente.isEmpty()) {
        MensajeAviso(QStringLiteral("Imposible localizar el cliente con el codigo de proveedor ") + R.CodigoProveedor
                     + QStringLiteral(" y con el punto de descarga ") + punto);
        return;
    }
    if (fw::db::TDbConnection* c = TMDOdette::Conexion())
        R.NombreCliente = c->Scalar(QStringLiteral("SELECT Nombre FROM CLIENTE WHERE Codigo = ?"),
                                    {R.CodigoCliente.toInt()})
                              .toString();
}

} // namespace

namespace TMDOdette {

void DetectarFormatoMensaje(const QString& NombreArchivo, QString& Formato)
{
    Formato = QStringLiteral("DESCONOCIDO");
    QString texto;
    if (!TMDOdette::LeerTextoMensaje(NombreArchivo, texto))
        return;
    const QStringList lineas = TMDOdette::LineasTexto(texto.left(4096));
    if (lineas.isEmpty())
        return;
    const QString juzgado = lineas.first().section(u'\'', 0, 0).left(100);
    for (qsizetype i = 0; i < juzgado.size(); ++i) {
        const QChar ch = juzgado.at(i);
        const bool alfanumerico = (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9');
        if (!alfanumerico)
            continue;
        const QString tres = juzgado.mid(i, 3);
        if (tres == QLatin1String("UNB") || tres == QLatin1String("UNA") || tres == QLatin1String("UNH"))
            Formato = QStringLiteral("EDIFACT");
        else if (tres == QLatin1String("511"))
            Formato = QStringLiteral("VDA");
        else if (tres == QLatin1String("<?x") || tres == QLatin1String("xml"))
            Formato = QStringLiteral("XML");
        else if (tres == QLatin1String("HDR"))
            Formato = QStringLiteral("NexMart");
        else if (tres == QLatin1String("ISA"))
            Formato = QStringLiteral("X12");
        return;
    }
}

void ImportarMensajeEDI(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                        const QString& CodigoCliente)
{
    Resultado.clear();
    const TConfiguracionEDI cfg = LeerConfiguracion(CodigoConfiguracion);
    switch (LectorDeConfiguracion(cfg.Tipo, cfg.Formato)) {
    case TLectorEDI::EDIFACT:
        return ImportarMensajeEDIFACT(CodigoConfiguracion, NombreArchivo, Resultado, CodigoCliente);
    case TLectorEDI::XML:
    case TLectorEDI::VDA:
    case TLectorEDI::NexMart:
    case TLectorEDI::X12:
        return AvisarLectorNoDisponible(cfg.Formato);
    case TLectorEDI::Ninguno:
        return AvisarFormatoDesconocido();
    }
}

void MostrarMensajeEDI(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& NombreCliente,
                       QString& CodigoCliente, QString& CodigoProveedor, QString& FormatoMensaje,
                       QString& FechasMensajes, QString& NumerosMensajes)
{
    TMDOdetteExt::TResumenMensaje r;
    const TConfiguracionEDI cfg = LeerConfiguracion(CodigoConfiguracion);
    switch (LectorDeConfiguracion(cfg.Tipo, cfg.Formato)) {
    case TLectorEDI::EDIFACT:
        MostrarMensajeEDIFACT(CodigoConfiguracion, NombreArchivo, r);
        break;
    case TLectorEDI::XML:
    case TLectorEDI::VDA:
    case TLectorEDI::NexMart:
    case TLectorEDI::X12:
        AvisarLectorNoDisponible(cfg.Formato);
        break;
    case TLectorEDI::Ninguno:
        AvisarFormatoDesconocido();
        break;
    }
    NombreCliente = r.NombreCliente;
    CodigoCliente = r.CodigoCliente;
    CodigoProveedor = r.CodigoProveedor;
    FormatoMensaje = r.FormatoMensaje;
    FechasMensajes = r.FechasMensajes;
    NumerosMensajes = r.NumerosMensajes;
}

void ImportarMensajeEDIFACT(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                            const QString& CodigoCliente)
{
    if (TMDOdetteExt::EstaRedefinida(QStringLiteral("ImportarMensajeEDIFACT"))) {
        TMDOdetteExt::ImportarMensajeEDIFACT(CodigoConfiguracion, NombreArchivo, Resultado, CodigoCliente);
        return;
    }
    Resultado.clear();
    TProgresoLectura progreso(QStringLiteral("Importendo Mensaje EDIFACT"));
    QStringList lineas;
    TInstruccionesEDI instrucciones;
    if (!PrepararLectura(CodigoConfiguracion, NombreArchivo, CodigoCliente, TFormatoEDI::EDIFACT, lineas,
                         instrucciones))
        return;
    TGrabadorProgramasBD grabador(*Conexion());
    Resultado = LeerProgramasEDIFACT(lineas, instrucciones, grabador, NombreArchivo, CodigoCliente.trimmed());
    if (Resultado.isEmpty())
        MensajeAviso(QStringLiteral("¡ No se ha generado ningún mensaje (Cantidades = 0 y Fecha Entrega = 0)!"));
}

} // namespace TMDOdette
