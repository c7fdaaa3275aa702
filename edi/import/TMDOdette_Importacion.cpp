// The format of a message file, and the import and summary dispatch to the
// reader of a configuration's type and format.
#include "edi/import/EnvolturaEDI.h"
#include "edi/import/GrabadorProgramasBD.h"
#include "edi/import/LectorEDIFACT.h"
#include "edi/import/LectoresEDI.h"
#include "edi/import/ValoresEDI.h"
#include "edi/module/InstruccionesEDI.h"
#include "edi/module/TMDOdette.h"
#include "edi/module/TMDOdetteExt.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"

namespace {

// ResumirArchivo uses these values as indexes into its table of hook names. A reader added or
// moved here needs the same place there, besides its cases in FormatoDeLector and Importar.
enum class TLectorEDI { Ninguno, EDIFACT, XML, VDA, NexMart, X12 };

// The reader of a configuration's type and format; none for the pairs that
// do not import.
TLectorEDI LectorDeConfiguracion(const QString& Tipo, const QString& Formato)
{
    // Type and format are compared together, exactly and with case. ORDERS alone does not choose a
    // reader: with EDIFACT it goes to one, with NexMart to another, and with a different format to
    // none.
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

// Without a connection, or when no row has the code, the three texts stay empty.
// LectorDeConfiguracion then answers Ninguno, which is how a missing configuration ends in the
// unknown format warning.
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

// The progress window for the length of a reader's run.
class TProgresoLectura {
public:
    explicit TProgresoLectura(const QString& Titulo)
    {
        MostrarMensajeProgreso(QStringLiteral("ON"), Titulo, QStringLiteral("Generando..."), QString());
    }
    // The window is closed by the destructor, so each return of Importar, the failing ones
    // included, takes it away without a call of its own.
    ~TProgresoLectura() { MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString()); }
    // A copy would send "OFF" when destroyed and close the window while the first object is still
    // in use.
    TProgresoLectura(const TProgresoLectura&) = delete;
    TProgresoLectura& operator=(const TProgresoLectura&) = delete;

private:
    fw::ui::TCursorEspera espera;
};

// What every reader does before reading: the customer's code a number, the
// file read and whole, the instructions sound. False, told, when the import
// cannot go on; nothing has been recorded then.
bool PrepararLectura(const QString& CodigoConfiguracion, const QString& NombreArchivo, const QString& CodigoCliente,
                     TFormatoEDI Formato, QString& Texto, QStringList& Lineas, TInstruccionesEDI& Instrucciones)
{
    // Only the flag matters; the number itself is thrown away. Blanks around it are accepted,
    // while "12A" or an empty code stops the import before the file is touched.
    bool esNumero = false;
    CodigoCliente.trimmed().toInt(&esNumero);
    if (!esNumero) {
        MensajeAviso(QStringLiteral("El código de cliente ") + CodigoCliente + QStringLiteral(" no es válido."));
        return false;
    }
    if (!TMDOdette::LeerTextoMensaje(NombreArchivo, Texto)) {
        MensajeAviso(QStringLiteral("No ha sido posible leer el mensaje ") + NombreArchivo + u'.');
        return false;
    }
    // A message cut in transit or damaged reads as a shorter schedule: it is
    // refused whole, and the file stays where it is to be sent again.
    QString falta;
    // Shared by the envelope and the value checks: falta is captured by reference, so the message
    // shows the reason left by the check that failed. It returns false so the caller can return
    // the call directly.
    const auto danado = [&] {
        MensajeAviso(QStringLiteral("El mensaje ") + NombreArchivo
                     + QStringLiteral(" está incompleto o dañado y no se ha importado: ") + falta + u'.');
        return false;
    };
    // The envelope is checked on the whole text, before it is cut into lines and before the
    // configuration is read.
    if (!ComprobarEnvolturaEDI(Formato, Texto, falta))
        return danado();
    Lineas = TMDOdette::LineasTexto(Texto);
    // The instructions are read again by code, since the functions that name their reader directly
    // arrive here without having read any configuration. They are parsed for the reader's format,
    // not for the one stored with them.
    Instrucciones = AnalizarInstruccionesEDI(LeerConfiguracion(CodigoConfiguracion).Instrucciones, Formato);
    if (!ComprobarInstruccionesEDI(Instrucciones, CodigoConfiguracion))
        return false;
    // A damaged byte inside a quantity or a date passes the envelope: the
    // reader would take 0 or no date and skip the line without a word.
    if (!ComprobarValoresEDI(Formato, Lineas, Instrucciones, falta))
        return danado();
    // Importar dereferences the connection to build its recorder and does not test it again, so
    // this last condition is what keeps a null pointer out of there.
    return TMDOdette::Conexion();
}

// Ninguno falls into the default and would pass for EDIFACT. Callers have to rule it out first, as
// FormatoInstruccionesImportacion, ImportarMensajeEDI and MostrarMensajeEDI do.
TFormatoEDI FormatoDeLector(TLectorEDI Lector)
{
    switch (Lector) {
    case TLectorEDI::XML:
        return TFormatoEDI::XML;
    case TLectorEDI::VDA:
        return TFormatoEDI::VDA;
    case TLectorEDI::NexMart:
        return TFormatoEDI::NexMart;
    case TLectorEDI::X12:
        return TFormatoEDI::X12;
    default:
        return TFormatoEDI::EDIFACT;
    }
}

// The summary of a file: the walk of its format, then its customer.
void ResumirArchivo(TLectorEDI Lector, const QString& CodigoConfiguracion, const QString& NombreArchivo,
                    TMDOdetteExt::TResumenMensaje& R)
{
    // Indexed by the value of TLectorEDI, the empty first entry standing for Ninguno: XML is 2 and
    // gives "MostrarMensajeXML". The order must follow the enumeration.
    static const char* const kNombres[] = {"",
                                           "MostrarMensajeEDIFACT",
                                           "MostrarMensajeXML",
                                           "MostrarMensajeVDA",
                                           "MostrarMensajeNexMart",
                                           "MostrarMensajeX12"};
    const QString nombre = QLatin1String(kNombres[static_cast<int>(Lector)]);
    // A redefined summary replaces everything below, the customer search included, so R then holds
    // just what the hook put in it.
    if (TMDOdetteExt::EstaRedefinida(nombre)) {
        TMDOdetteExt::MostrarMensaje(nombre, CodigoConfiguracion, NombreArchivo, R);
        return;
    }
    const TFormatoEDI formato = FormatoDeLector(Lector);
    const TInstruccionesEDI ins =
        AnalizarInstruccionesEDI(LeerConfiguracion(CodigoConfiguracion).Instrucciones, formato);
    if (!ComprobarInstruccionesEDI(ins, CodigoConfiguracion))
        return;
    QString texto;
    TMDOdette::LeerTextoMensaje(NombreArchivo, texto);
    TDatosResumenEDI d;
    ResumirMensajeEDI(formato, texto, ins, d);
    // One number or date per line, as the form's multi-line edits show them.
    R.NumerosMensajes = d.Numeros.join(QStringLiteral("\r\n"));
    R.FechasMensajes = d.Fechas.join(QStringLiteral("\r\n"));
    R.FormatoMensaje = d.Formato;
    R.CodigoProveedor = d.Proveedor;
    // NexMart: the customer by its delivery point alone (the central one
    // when the message names none).
    const bool nexmart = formato == TFormatoEDI::NexMart;
    // With NexMart an empty point gives way to the central one: point "" and central "C1" search
    // by "C1". In the other formats an empty point stays empty and the supplier code goes along
    // with it.
    const QString punto = nexmart && d.Punto.isEmpty() ? d.PuntoCentral : d.Punto;
    TMDOdette::GetCodigoClienteEDI(nexmart ? QString() : d.Proveedor, punto, R.CodigoCliente);
    // The numbers, dates and format are already in R and are still shown. The customer's name
    // stays empty, and that keeps the form's import button disabled.
    if (R.CodigoCliente.isEmpty()) {
        MensajeAviso(QStringLiteral("Imposible localizar el cliente con el codigo de proveedor ") + d.Proveedor
                     + QStringLiteral(" y con el punto de descarga ") + punto);
        return;
    }
    if (fw::db::TDbConnection* c = TMDOdette::Conexion())
        R.NombreCliente =
            c->Scalar(QStringLiteral("SELECT Nombre FROM CLIENTE WHERE Codigo = ?"), {R.CodigoCliente.toInt()})
                .toString();
}

// A reader's run: its hook, the progress window, the file and the
// instructions checked, the schedules recorded, the closing warning.
void Importar(TLectorEDI Lector, const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
              const QString& CodigoCliente)
{
    // Two closing warnings for a run that recorded nothing: XML and VDA use the one that speaks of
    // quantities alone, the rest the one that names the delivery date too.
    static const QString kConFecha =
        QStringLiteral("¡ No se ha generado ningún mensaje (Cantidades = 0 y Fecha Entrega = 0)!");
    static const QString kSinFecha = QStringLiteral("¡ No se ha generado ningún mensaje (Cantidades = 0)!");
    QString gancho, titulo;
    bool avisoConFecha = true;
    switch (Lector) {
    case TLectorEDI::XML:
        gancho = QStringLiteral("ImportarMensajeXML");
        titulo = QStringLiteral("Importendo Mensaje XML");
        avisoConFecha = false;
        break;
    case TLectorEDI::VDA:
        gancho = QStringLiteral("ImportarMensajeVDA");
        titulo = QStringLiteral("Importendo Mensaje VDA 4905");
        avisoConFecha = false;
        break;
    case TLectorEDI::X12:
        gancho = QStringLiteral("ImportarMensajeX12");
        titulo = QStringLiteral("Importendo Mensaje X12");
        break;
    case TLectorEDI::NexMart:
        gancho = QStringLiteral("ImportarMensajeNexMart");
        titulo = QStringLiteral("Importendo Mensaje EDIFACT");
        break;
    default:
        gancho = QStringLiteral("ImportarMensajeEDIFACT");
        titulo = QStringLiteral("Importendo Mensaje EDIFACT");
        break;
    }
    // The hook is looked up before the window opens and before any check, so a redefined import
    // gets the customer's code as it came, untrimmed and unchecked. Resultado is not cleared here
    // either: ImportarMensajeEDI has done it, while the functions for one format pass on what they
    // were given.
    if (TMDOdetteExt::EstaRedefinida(gancho)) {
        switch (Lector) {
        case TLectorEDI::XML:
            return TMDOdetteExt::ImportarMensajeXML(CodigoConfiguracion, NombreArchivo, Resultado, CodigoCliente);
        case TLectorEDI::VDA:
            return TMDOdetteExt::ImportarMensajeVDA(CodigoConfiguracion, NombreArchivo, Resultado, CodigoCliente);
        case TLectorEDI::X12:
            return TMDOdetteExt::ImportarMensajeX12(CodigoConfiguracion, NombreArchivo, Resultado, CodigoCliente);
        case TLectorEDI::NexMart:
            return TMDOdetteExt::ImportarMensajeNexMart(CodigoConfiguracion, NombreArchivo, Resultado, CodigoCliente);
        default:
            return TMDOdetteExt::ImportarMensajeEDIFACT(CodigoConfiguracion, NombreArchivo, Resultado, CodigoCliente);
        }
    }
    Resultado.clear();
    TProgresoLectura progreso(titulo);
    QString texto;
    QStringList lineas;
    TInstruccionesEDI instrucciones;
    if (!PrepararLectura(CodigoConfiguracion, NombreArchivo, CodigoCliente, FormatoDeLector(Lector), texto, lineas,
                         instrucciones))
        return;
    const QString cliente = CodigoCliente.trimmed();
    // Build the recorder only after PrepararLectura has answered true: until then the connection
    // may be null.
    TGrabadorProgramasBD grabador(*TMDOdette::Conexion());
    switch (Lector) {
    case TLectorEDI::XML: {
        QString motivo;
        // XML is read from the whole text and not from the lines. Its reader answers success or
        // failure with a reason and fills Resultado by reference, where the others return the
        // numbers. A failure returns here, so the closing warning is not shown on top of it.
        if (!LeerProgramasXML(texto, instrucciones, grabador, NombreArchivo, cliente, Resultado, motivo)) {
            MensajeAviso(QStringLiteral("El mensaje ") + NombreArchivo + QStringLiteral(" no se puede leer: ")
                         + motivo);
            return;
        }
        break;
    }
    case TLectorEDI::VDA:
        Resultado = LeerProgramasVDA(lineas, instrucciones, grabador, NombreArchivo, cliente);
        break;
    case TLectorEDI::X12:
        Resultado = LeerProgramasX12(lineas, instrucciones, grabador, NombreArchivo, cliente);
        break;
    case TLectorEDI::NexMart:
        Resultado = LeerProgramasNexMart(lineas, instrucciones, grabador, NombreArchivo, cliente);
        break;
    default:
        Resultado = LeerProgramasEDIFACT(lineas, instrucciones, grabador, NombreArchivo, cliente);
        break;
    }
    // Resultado carries the numbers of the messages recorded; when it is empty the file was read
    // and no line was kept.
    if (Resultado.isEmpty())
        MensajeAviso(avisoConFecha ? kConFecha : kSinFecha);
}

} // namespace

namespace TMDOdette {

// When the pair has no reader the answer is false and Resultado keeps the value the caller gave
// it.
bool FormatoInstruccionesImportacion(const QString& Tipo, const QString& Formato, TFormatoEDI& Resultado)
{
    const TLectorEDI lector = LectorDeConfiguracion(Tipo, Formato);
    if (lector == TLectorEDI::Ninguno)
        return false;
    Resultado = FormatoDeLector(lector);
    return true;
}

void ImportarMensajeEDI(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                        const QString& CodigoCliente)
{
    // Cleared before the configuration is looked at, so an unknown format does not leave the
    // numbers of an earlier import in the caller's text.
    Resultado.clear();
    const TConfiguracionEDI cfg = LeerConfiguracion(CodigoConfiguracion);
    const TLectorEDI lector = LectorDeConfiguracion(cfg.Tipo, cfg.Formato);
    if (lector == TLectorEDI::Ninguno)
        return AvisarFormatoDesconocido();
    Importar(lector, CodigoConfiguracion, NombreArchivo, Resultado, CodigoCliente);
}

void MostrarMensajeEDI(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& NombreCliente,
                       QString& CodigoCliente, QString& CodigoProveedor, QString& FormatoMensaje,
                       QString& FechasMensajes, QString& NumerosMensajes)
{
    // The summary is built in r and copied out at the end in every case, so an unknown format
    // empties the caller's six texts instead of leaving those of the previous file.
    TMDOdetteExt::TResumenMensaje r;
    const TConfiguracionEDI cfg = LeerConfiguracion(CodigoConfiguracion);
    const TLectorEDI lector = LectorDeConfiguracion(cfg.Tipo, cfg.Formato);
    if (lector == TLectorEDI::Ninguno)
        AvisarFormatoDesconocido();
    else
        ResumirArchivo(lector, CodigoConfiguracion, NombreArchivo, r);
    NombreCliente = r.NombreCliente;
    CodigoCliente = r.CodigoCliente;
    CodigoProveedor = r.CodigoProveedor;
    FormatoMensaje = r.FormatoMensaje;
    FechasMensajes = r.FechasMensajes;
    NumerosMensajes = r.NumerosMensajes;
}

// This function and the four after it name their reader themselves: the configuration's type and
// format are not compared, only its instructions are used, parsed for that reader's format.
void ImportarMensajeEDIFACT(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                            const QString& CodigoCliente)
{
    Importar(TLectorEDI::EDIFACT, CodigoConfiguracion, NombreArchivo, Resultado, CodigoCliente);
}

void ImportarMensajeXML(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                        const QString& CodigoCliente)
{
    Importar(TLectorEDI::XML, CodigoConfiguracion, NombreArchivo, Resultado, CodigoCliente);
}

void ImportarMensajeVDA(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                        const QString& CodigoCliente)
{
    Importar(TLectorEDI::VDA, CodigoConfiguracion, NombreArchivo, Resultado, CodigoCliente);
}

void ImportarMensajeX12(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                        const QString& CodigoCliente)
{
    Importar(TLectorEDI::X12, CodigoConfiguracion, NombreArchivo, Resultado, CodigoCliente);
}

void ImportarMensajeNexMart(const QString& CodigoConfiguracion, const QString& NombreArchivo, QString& Resultado,
                            const QString& CodigoCliente)
{
    Importar(TLectorEDI::NexMart, CodigoConfiguracion, NombreArchivo, Resultado, CodigoCliente);
}

} // namespace TMDOdette
