// Purchasing documents mailed as PDF files printed by their printouts
// (the one road of orders, offers and requests for quotation), material
// requests mailed, and the states of material requests.
//
// Printing is synchronous: the PDF is complete when the printout's list
// action returns, so nothing waits for it. The PDF is written in the run's
// private temporary folder and removed once the mail went (or failed).
#include "purchasing/TMDCompras.h"

#include "common/services/TfGENEINIC.h"
#include "data/ConfiguracionPrograma.h"
#include "data/FalloSentencia.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Sistema.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/CorreoDocumentosCompras.h"
#include "purchasing/TfCCOMLDOC.h"
#include "purchasing/TfCCOMLDSO.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

namespace tmdComprasCorreo {

// The line separator of the parameter text handed to the mail service, which takes one Name=value
// pair to a line.
const QString kCRLF = QStringLiteral("\r\n");

// Prints through a printout opened by name into the PDF file; false when the
// printout could not be opened or wrote nothing.
bool ImprimirEnPdf(const QString& Clase, const QString& NombreForm, const QString& Ruta)
{
    // LlamarPrograma fills form with whatever window it creates. The cast then refuses a null
    // pointer as well as a window of another class, so only a purchasing printout gets past it.
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(Clase, form, NombreForm, QStringLiteral("Create"));
    auto* listado = qobject_cast<TfListadoDocumentoCompras*>(form);
    if (!listado)
        return false;
    listado->showMinimized();
    // The destination and the preview switch must be set before pbListarClick, because the list
    // action reads the printout's state as it stands. With "PDF:" and the path as unconditional
    // printer and the preview unchecked, the run goes straight into the file.
    listado->ImpresoraIncondicional = QStringLiteral("PDF:") + Ruta;
    listado->VisualizacionPrevia->setChecked(false);
    listado->pbListarClick(listado->pbListar);
    listado->Cerrar();
    // The list action gives no result here, so the file's existence is the only sign of success. A
    // PDF already lying at Ruta would therefore count as printed, which is why callers use a fresh
    // name or remove the file afterwards.
    return QFile::exists(Ruta);
}

// Callers send "ON" first, an empty Funcion to change the text while the work goes on, and "OFF"
// at the end. Every return after an "ON" has to send its "OFF", or the progress message would be
// left standing.
void Progreso(const QString& Funcion, const QString& Titulo, const QString& Texto)
{
    if (ModuloDatos)
        ModuloDatos->MensajeProgreso(Funcion, Titulo, Texto, QString());
}

// A failed send is told in the system's words with its reason.
void AvisarFalloEnvio(const QString& Motivo)
{
    // An empty Motivo leaves out the " Motivo: " part. That happens, for instance, when there was
    // no mail service to give a reason.
    MensajeAviso(QStringLiteral("¡No se ha podido enviar el correo electrónico!")
                 + (Motivo.isEmpty() ? QString() : QStringLiteral(" Motivo: ") + Motivo));
}

} // namespace tmdComprasCorreo

bool ImprimirDocumentoEnPdf(const QString& Clase, const QString& NombreForm, const QString& Ruta)
{
    // ImprimirEnPdf uses ModuloDatos without testing it, so this entry point for other units tests
    // it first and answers false.
    return ModuloDatos && tmdComprasCorreo::ImprimirEnPdf(Clase, NombreForm, Ruta);
}

// Runs one document from preselection to mail: it sets the printout's selection, checks the user's
// right, prints, forgets the selection, sends and deletes the PDF. The caller describes the
// document in Envio, and both selection callbacks may be empty. True means that the mail service
// accepted the message; a printout that wrote nothing gives false without a notice.
bool EnviarDocumentoCompraPorEMail(const TEnvioDocumentoCompra& Envio)
{
    if (!ModuloDatos)
        return false;
    // Both early returns come before the progress message is shown and the selection is set, so
    // they have nothing to undo.
    const QString carpeta = ConfiguracionPrograma().DirectorioTemporal();
    if (carpeta.isEmpty())
        return false;
    QString guid;
    NuevoGUID(guid);
    guid.remove(u'{').remove(u'}');
    // A new GUID without its braces starts the name, so two sends of the same document never share
    // a file. Order 1250 becomes the GUID followed by "_1250.pdf".
    const QString ruta = QDir(carpeta).filePath(guid + u'_' + QString::number(Envio.Numero) + QStringLiteral(".pdf"));

    tmdComprasCorreo::Progreso(QStringLiteral("ON"), Envio.TituloProgreso, QStringLiteral("Listando..."));
    tmdComprasCorreo::Progreso(QString(), Envio.TituloProgreso, Envio.TextoImpresion);
    if (Envio.Preseleccionar)
        Envio.Preseleccionar();
    // The selection lives outside this function and would otherwise still be there when the
    // printout is next opened. It is therefore forgotten on both ways out, after a refused right
    // and after printing.
    const auto olvidar = [&Envio] {
        if (Envio.OlvidarPreseleccion)
            Envio.OlvidarPreseleccion();
    };
    if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), Envio.TituloDerecho,
                                               Envio.OpcionesDerecho)) {
        olvidar();
        tmdComprasCorreo::Progreso(QStringLiteral("OFF"), QString(), QString());
        return false;
    }
    const bool impreso = tmdComprasCorreo::ImprimirEnPdf(Envio.Clase, Envio.NombreForm, ruta);
    // Forgotten as soon as the printout is done, whether it printed or not, and before the mail,
    // which no longer needs it.
    olvidar();
    bool enviado = false;
    if (impreso) {
        tmdComprasCorreo::Progreso(QString(), Envio.TituloProgreso, QStringLiteral("Enviando correo electrónico..."));
        // The mail service gets everything as text, including the path of the file to attach under
        // ArchivoTemporal. An invalid date still leaves its line in place, as "FechaDocumento="
        // with nothing after it.
        const QString datos =
            QStringList{Envio.Masivo ? QStringLiteral("Modo=Masivo") : QStringLiteral("Modo=Normal"),
                        QStringLiteral("Destinatario=") + Envio.Destinatario,
                        QStringLiteral("CodigoDestinatario=") + QString::number(Envio.CodigoProveedor),
                        QStringLiteral("Documento=") + Envio.Documento,
                        QStringLiteral("TipoDocumento=") + Envio.TipoDocumento,
                        QStringLiteral("NumeroDocumento=") + QString::number(Envio.Numero),
                        QStringLiteral("ArchivoTemporal=") + ruta,
                        QStringLiteral("FechaDocumento=")
                            + (Envio.Fecha.isValid() ? fw::FechaRegional(Envio.Fecha.date()) : QString())}
                .join(tmdComprasCorreo::kCRLF);
        QString error;
        TfGENEINIC* servicios = TfGENEINIC::Instancia();
        // Without a service instance the call is skipped, enviado stays false and error stays
        // empty, so the notice appears without a reason.
        enviado = servicios && servicios->EnviarEMail(datos, error, QString(), QString());
        if (!enviado)
            tmdComprasCorreo::AvisarFalloEnvio(error);
    }
    // Whatever became of the mail, the document's PDF does not stay behind.
    if (QFile::exists(ruta) && !QFile::remove(ruta))
        MensajeAviso(QStringLiteral("¡No se ha podido borrar el archivo ") + ruta + QStringLiteral("!"));
    tmdComprasCorreo::Progreso(QStringLiteral("OFF"), QString(), QString());
    // A PDF that could not be deleted brings its own notice but does not change the result of the
    // send.
    return enviado;
}

// Reads the order's supplier and date, describes the order in a TEnvioDocumentoCompra and leaves
// the rest to EnviarDocumentoCompraPorEMail. That function's result is dropped, so the caller
// learns of a failure only through the notices on screen.
void TMDCompras::EnviarPedidoPorEMail(int NumeroPedido)
{
    // A redefined routine replaces the standard one completely. If it is marked as redefined but
    // no hook is set, nothing is sent.
    if (EsRutinaRedefinida(QStringLiteral("EnviarPedidoPorEMail"))) {
        if (const auto& gancho = MDComprasExt().EnviarPedidoPorEMail)
            gancho(NumeroPedido);
        return;
    }
    if (!ModuloDatos || !Conexion())
        return;
    const TFilaCompras pedido =
        TfListadoDocumentoCompras::Fila({QStringLiteral("CodigoProveedor"), QStringLiteral("Fecha")},
                                        QStringLiteral("FROM PEDIDOC WHERE NumeroPedido = ?"), {NumeroPedido});
    TEnvioDocumentoCompra envio;
    envio.Numero = NumeroPedido;
    envio.CodigoProveedor = pedido.Entero(QStringLiteral("CodigoProveedor"));
    envio.Fecha = pedido.Fecha(QStringLiteral("Fecha"));
    envio.TituloProgreso = QStringLiteral("Listado de Pedidos");
    envio.TextoImpresion = QStringLiteral("Imprimiendo Pedido en formato PDF...");
    envio.Clase = QStringLiteral("TfCCOMLDOC");
    envio.NombreForm = QStringLiteral("fCCOMLDOC");
    envio.TituloDerecho = TfCCOMLDOC::Titulo();
    envio.OpcionesDerecho = QStringLiteral("Silenciosa");
    envio.Documento = QStringLiteral("Pedido");
    envio.TipoDocumento = QStringLiteral("Pedido");
    // Copied into a plain int so that the lambda captures the value and not envio, the very object
    // that stores the lambda.
    const int proveedor = envio.CodigoProveedor;
    envio.Preseleccionar = [NumeroPedido, proveedor] {
        TSeleccionInicialPedidos& p = SeleccionInicialPedidos();
        p.DesdeNumeroPedido = NumeroPedido;
        p.HastaNumeroPedido = NumeroPedido;
        // The date range is wide open so that the order number alone decides what is printed. A
        // narrower one could leave out an old order.
        p.DesdeFecha = QDate(1980, 1, 1);
        p.HastaFecha = QDate(3000, 1, 1);
        p.DesdeProveedor = proveedor;
        p.HastaProveedor = proveedor;
        p.LineasAImprimir = QStringLiteral("Todas");
    };
    // Only the two order numbers are reset; the dates, the supplier and the line choice keep their
    // last values.
    envio.OlvidarPreseleccion = [] {
        SeleccionInicialPedidos().DesdeNumeroPedido = SeleccionInicialPedidos().HastaNumeroPedido = 0;
    };
    EnviarDocumentoCompraPorEMail(envio);
}

// Follows the same steps as EnviarDocumentoCompraPorEMail but does them itself, because a request
// has no supplier to write to and passes subject, text and attachment to the mail service
// separately.
void TMDCompras::EnviarSolicitudMaterialPorEMail(int NumeroSolicitud)
{
    if (!ModuloDatos || !Conexion())
        return;
    const QString configuracion = compras::Primero(*Conexion(),
                                                   QStringLiteral("SELECT CfgCorreoElectronico FROM PARAGENE ORDER BY "
                                                                  "IdRegistro LIMIT 1"),
                                                   {})
                                      .toString();
    QString direccion;
    // The address is asked for only with this mail client setting; otherwise direccion goes to the
    // mail service empty. An empty answer cancels the send before any progress message or
    // selection exists.
    if (configuracion.contains(QLatin1String("ClienteSMTP=Indy"))) {
        MensajePedirDato(QStringLiteral("Introduzca la dirección de Correo Electrónico:"), direccion);
        direccion = direccion.trimmed();
        if (direccion.isEmpty())
            return;
    }
    const QString carpeta = ConfiguracionPrograma().DirectorioTemporal();
    if (carpeta.isEmpty())
        return;
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("Solicitud_Material_") + QString::number(NumeroSolicitud)
                                                + QStringLiteral(".pdf"));
    const QString titulo = QStringLiteral("Listado de Solicitud");
    tmdComprasCorreo::Progreso(QStringLiteral("ON"), titulo, QStringLiteral("Listando..."));
    tmdComprasCorreo::Progreso(QString(), titulo, QStringLiteral("Imprimiendo Solicitud en formato PDF..."));
    // A reference to the shared selection, not a copy, so what is set here is what the printout
    // finds. Both ways out below put the two request numbers back to 0.
    TSeleccionInicialSolicitudes& p = SeleccionInicialSolicitudes();
    p.DesdeSolicitud = NumeroSolicitud;
    p.HastaSolicitud = NumeroSolicitud;
    p.DesdeFechaSolicitud = QDate(1980, 1, 1);
    p.HastaFechaSolicitud = QDate(3000, 1, 1);
    p.DesdeOperario = 0;
    p.HastaOperario = 9999;
    if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfCCOMLDSO::Titulo(),
                                               QStringLiteral("Silenciosa"))) {
        p.DesdeSolicitud = p.HastaSolicitud = 0;
        tmdComprasCorreo::Progreso(QStringLiteral("OFF"), QString(), QString());
        return;
    }
    const bool impreso =
        tmdComprasCorreo::ImprimirEnPdf(QStringLiteral("TfCCOMLDSO"), QStringLiteral("fCCOMLDSO"), ruta);
    p.DesdeSolicitud = p.HastaSolicitud = 0;
    if (impreso) {
        tmdComprasCorreo::Progreso(QString(), titulo, QStringLiteral("Enviando correo electrónico..."));
        // Request 15 gives "Solicitud Material N.15 " followed by the default subject signature.
        const QString asunto = QStringLiteral("Solicitud Material N.") + QString::number(NumeroSolicitud) + u' '
                               + ModuloDatos->GetFirmaAsuntoEMailPorDefecto();
        const QString texto = ModuloDatos->GetTextoEMailEnvioDocs(
            QStringLiteral("TipoDocumento=Solicitud de Material\r\nNumeroDocumento=")
            + QString::number(NumeroSolicitud));
        const QString cfg = ModuloDatos->GetCfgCorreoElectronico(TModuloDatos::CodigoUsuarioActual(), QString());
        QString error;
        TfGENEINIC* servicios = TfGENEINIC::Instancia();
        if (!servicios || !servicios->EnviarEMail(cfg, direccion, asunto, texto, ruta, error, QString(), QString()))
            tmdComprasCorreo::AvisarFalloEnvio(error);
    }
    // The file name depends on the request number alone, so a PDF left behind would be found again
    // by the next send of the same request and pass for a new printout.
    if (QFile::exists(ruta) && !QFile::remove(ruta))
        MensajeAviso(QStringLiteral("¡No se ha podido borrar el archivo ") + ruta + QStringLiteral("!"));
    tmdComprasCorreo::Progreso(QStringLiteral("OFF"), QString(), QString());
}

// Derives the request's overall state from its lines and stores it in SOLIMAT. In the standard
// routine false means that the request does not exist or the update failed; number 0, a missing
// connection and a failed read all give true with nothing changed. A redefined routine without a
// hook also gives true.
bool TMDCompras::AsignaEstadoSolicitudMaterial(int NumeroSolicitud)
{
    if (EsRutinaRedefinida(QStringLiteral("AsignaEstadoSolicitudMaterial"))) {
        const auto& gancho = MDComprasExt().AsignaEstadoSolicitudMaterial;
        return gancho ? gancho(NumeroSolicitud) : true;
    }
    if (NumeroSolicitud == 0 || !ModuloDatos || !Conexion())
        return true;
    bool correcta = false;
    // correcta tells a query that failed from one that found no row. Both leave existe invalid,
    // yet the first returns true and the second false.
    const QVariant existe =
        compras::Primero(*Conexion(), QStringLiteral("SELECT NumeroSolicitud FROM SOLIMAT WHERE NumeroSolicitud = ?"),
                         {NumeroSolicitud}, &correcta);
    if (!correcta)
        return true;
    if (!existe.isValid())
        return false;
    bool cursada = false, denegada = false;
    const QList<TFilaCompras> lineas = TfListadoDocumentoCompras::Filas(
        {QStringLiteral("Estado")}, QStringLiteral("FROM LSOLIMAT WHERE NumeroSolicitud = ? ORDER BY Linea"),
        {NumeroSolicitud});
    for (const TFilaCompras& l : lineas) {
        const QString estado = l.Texto(QStringLiteral("Estado"));
        cursada = cursada || estado == QLatin1String("Cursada");
        denegada = denegada || estado == QLatin1String("Denegada");
    }
    // One "Cursada" line outweighs any number of "Denegada" ones, and "Denegada" outweighs the
    // rest. Lines in Aceptada, Denegada and Cursada give "Cursada"; without the last they give
    // "Denegada". A request with no lines becomes "Aceptada".
    const QString global = cursada    ? QStringLiteral("Cursada")
                           : denegada ? QStringLiteral("Denegada")
                                      : QStringLiteral("Aceptada");
    if (EsFalloSentenciaSQL(ModuloDatos->EjecutarSentenciaSQLParametros(
            QStringLiteral("UPDATE SOLIMAT SET EstadoGlobal = ? WHERE NumeroSolicitud = ?"), QString(), QString(),
            {global, NumeroSolicitud}))) {
        MensajeAviso(QStringLiteral("¡ El estado del Solicitud no ha sido asignado !"));
        return false;
    }
    return true;
}

// Marks one line as "Cursada" and clears its link to a purchase order. The request's EstadoGlobal
// is not touched here; AsignaEstadoSolicitudMaterial works it out from the lines, so it has to run
// after this to take the change in.
bool TMDCompras::AsignaEstadoCursadaLSolicitud(int NumeroSolicitud, int Linea)
{
    if (NumeroSolicitud == 0 || !ModuloDatos || !Conexion())
        return true;
    // A line that does not exist changes nothing and is no failure.
    if (EsFalloSentenciaSQL(ModuloDatos->EjecutarSentenciaSQLParametros(
            QStringLiteral("UPDATE LSOLIMAT SET Estado = ?, NumeroPedido = 0, LineaPedido = 0 WHERE NumeroSolicitud "
                           "= ? AND Linea = ?"),
            QString(), QString(), {QStringLiteral("Cursada"), NumeroSolicitud, Linea}))) {
        MensajeAviso(QStringLiteral("¡ El estado de la linea de solicitud no ha sido asignado !"));
        return false;
    }
    return true;
}

// The instruction is looked up by table and key, with the supplier's code passed as text. Without
// the data module the answer is an empty string.
QString TMDCompras::GetValorInstruccionProveedor(int CodigoProveedor, const QString& NombreCampo)
{
    return ModuloDatos ? ModuloDatos->GetValorInstruccionTabla(QStringLiteral("PROVEEDR"),
                                                               QString::number(CodigoProveedor), NombreCampo)
                       : QString();
}
