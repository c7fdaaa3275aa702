// Invoices and delivery notes mailed to their customers as PDF files.
//
// The PDF is drawn synchronously by the document's listing into the run's
// private temporary folder, under a new GUID and the document's number, so
// it is whole when the listing returns and nothing waits for it. An invoice
// is signed into a "_Firmada" copy when the company signs invoices, kept in
// BLOBTAB when the parameters ask for it, and handed to the channel its
// customer's TipoEmisionFactura chooses. Whatever becomes of the sending,
// neither PDF stays behind, and the progress window closes.
#include "sales/TMDFacturacion.h"

#include "common/services/DocumentosOffice.h"
#include "common/services/PlataformaDocumentos.h"
#include "common/services/TfGENEINIC.h"
#include "data/ConfiguracionPrograma.h"
#include "data/FalloSentencia.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Sistema.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "purchasing/CorreoDocumentosCompras.h"
#include "sales/FacturaElectronica.h"
#include "sales/ImpresionFacturas.h"
#include "sales/TfFACTLALB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tmdFacturacionCorreo {

// AccesoProgramaAutorizado receives this title as the listing's name, so rewording it changes what
// the permission check is asked about and not just a caption.
const QString kTituloListadoFacturas = QStringLiteral("Listado de Facturas");

// Callers pass "ON" to open the progress window, an empty Funcion to change its text and "OFF" to
// close it. Without the data module nothing is shown and the work goes on.
void Progreso(const QString& Funcion, const QString& Titulo, const QString& Texto)
{
    if (ModuloDatos)
        ModuloDatos->MensajeProgreso(Funcion, Titulo, Texto, QString());
}

// The value after Clave in the options, up to the next ",".
QString ValorOpcion(const QString& Opciones, const QString& Clave)
{
    // The first occurrence of the key counts, wherever it stands. With
    // "Masivo,CodigoImpreso=F2,TipoDocumento=A" the key "CodigoImpreso=" gives "F2". The key must
    // include its "=", because the value starts right after it.
    const qsizetype i = Opciones.indexOf(Clave);
    if (i < 0)
        return QString();
    const qsizetype desde = i + Clave.size();
    const qsizetype coma = Opciones.indexOf(u',', desde);
    // A length of -1 makes mid() run to the end, which serves an option that is the last one and
    // has no comma after it.
    return Opciones.mid(desde, coma < 0 ? -1 : coma - desde);
}

void AvisarCanalNoDisponible(const QString& Canal)
{
    MensajeAviso(QStringLiteral("Error: El canal ") + Canal + QStringLiteral(" no está disponible."));
}

// Whether the general parameter's list of signed documents takes invoices
// (an empty list signs every document).
bool FirmaFacturas(const QString& Modo)
{
    if (Modo.trimmed().isEmpty())
        return true;
    // Entries are trimmed and compared whole: "Albaran, Factura" takes invoices, while a longer
    // name that merely contains "Factura" does not.
    for (const QString& d : Modo.split(u','))
        if (d.trimmed() == QLatin1String("Factura"))
            return true;
    return false;
}

// The temporary files of one sending and its progress window, gone however
// the sending ends.
struct TLimpiezaEnvio {
    // Paths may be listed before their files exist, and some never will, such as the signed copy
    // when nothing is signed. The destructor therefore looks for each file before removing it.
    QStringList Archivos;
    // This runs at every return that follows the creation of the object. Keep a single local
    // object: a copy would delete the files and close the window as soon as it went out of scope.
    // A file that cannot be deleted is reported and the rest are still tried.
    ~TLimpiezaEnvio()
    {
        for (const QString& a : Archivos)
            if (QFile::exists(a) && !QFile::remove(a))
                MensajeAviso(QStringLiteral("¡No se ha podido borrar el archivo ") + a + QStringLiteral("!"));
        Progreso(QStringLiteral("OFF"), QString(), QString());
    }
};

// The invoice drawn by the listing; without the listing's entry, the
// listing is asked for by its class name and the launcher answers.
bool DibujarFactura(const TPreseleccionFacturas& Preseleccion, const QString& Ruta)
{
    const TListadoFacturasEnlace& enlace = ListadoFacturasEnlace();
    // Success takes both the listing's own answer and the file on disk, so a listing that answers
    // true without writing anything does not lead to a mail with a missing attachment.
    if (enlace.DibujarPDF)
        return enlace.DibujarPDF(Preseleccion, Ruta) && QFile::exists(Ruta);
    // This way produces no PDF at Ruta, so the answer is false even when a form was opened, and
    // that form is closed again. ModuloDatos must be set here; EnviarFacturaPorEMail checks it
    // before calling.
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(QStringLiteral("TfFACTLFAC"), form, QStringLiteral("fFACTLFAC"),
                                QStringLiteral("Create"));
    if (form)
        form->close();
    return false;
}

// A signer registered in ServiciosFiscales takes precedence over the one in DocumentosOffice. With
// either, the signature counts only if the signed file is really there.
bool FirmarFactura(const QString& Origen, const QString& Destino)
{
    const auto& firmar = TMDFacturacion::ServiciosFiscales().FirmarPDF;
    return (firmar ? firmar(Origen, Destino) : DocumentosOffice::FirmarPDF(Origen, Destino)) && QFile::exists(Destino);
}

} // namespace tmdFacturacionCorreo


// Without the data module the answer is empty, which EnviarFacturaPorEMail reads as a customer
// with no special channel, to be sent an ordinary mail.
QString TMDFacturacion::GetValorInstruccionCliente(int CodigoCliente, const QString& Nombre)
{
    return ModuloDatos ? ModuloDatos->GetValorInstruccionTabla(QStringLiteral("CLIENTE"),
                                                               QString::number(CodigoCliente), Nombre)
                       : QString();
}

// Just the shape is tested: at least nine characters and no dot, hyphen, slash or space.
// "B12345678" passes, "B-12345678" fails for its hyphen and "12345678" for its length. No check
// digit is calculated.
bool TMDFacturacion::EsCodigoSinSeparadores(const QString& Codigo)
{
    if (Codigo.size() <= 8)
        return false;
    for (const QChar c : Codigo)
        if (c == u'.' || c == u'-' || c == u'/' || c == u' ')
            return false;
    return true;
}

// The comparison is exact, including case and accents, so an empty language or another spelling,
// such as "Inglés", gives "none".
QString TMDFacturacion::CodigoIdiomaPlataforma(const QString& Idioma)
{
    if (Idioma == QLatin1String("Ingles"))
        return QStringLiteral("EN");
    if (Idioma == QLatin1String("Frances"))
        return QStringLiteral("FR");
    if (Idioma == QLatin1String("Castellano"))
        return QStringLiteral("ES");
    return QStringLiteral("none");
}

// The order is fixed: read the invoice, draw the PDF, sign it, store it, send it. Each step works
// on the file left by the one before, and a failure in any step up to the sending ends the method
// with false. True means that the platform gave an id, that the mail service accepted the message
// or that a redefined routine answered true.
bool TMDFacturacion::EnviarFacturaPorEMail(int NumeroFactura, const QString& Opciones)
{
    // Once the routine is declared redefined the standard sending below is never used; a
    // redefinition without a function behind it answers false.
    if (EsRutinaRedefinida(QStringLiteral("EnviarFacturaPorEMail"))) {
        const auto& gancho = MDFacturacionExt().EnviarFacturaPorEMail;
        return gancho && gancho(NumeroFactura, Opciones);
    }
    fw::db::TDbConnection* c = Conexion();
    if (!ModuloDatos || !c)
        return false;
    // This tells an invoice that does not exist from one whose fields are blank or 0.
    bool existe = false;
    int cliente = 0;
    QDateTime fecha;
    QString enviada, cifFactura;
    c->ReadRows(QStringLiteral("SELECT CodigoCliente, Fecha, EnviadaEMail, CIF FROM FACTURA WHERE NumeroFactura = ?"),
                {NumeroFactura}, 4, [&](const QVariant* v) {
                    existe = true;
                    cliente = v[0].toInt();
                    fecha = fw::db::FechaDeValor(v[1]);
                    enviada = v[2].toString().trimmed();
                    cifFactura = v[3].toString().trimmed();
                });
    if (!existe)
        return false;
    const QString tipoEmision = GetValorInstruccionCliente(cliente, QStringLiteral("TipoEmisionFactura"));
    const bool porPlataforma = tipoEmision.contains(QLatin1String("E-Mail GNE"));
    // The GNE platform wins when the customer's text names both channels. Factura-e has a further
    // condition below: it applies just to mass sendings, so a single sending to such a customer is
    // an ordinary mail with the PDF alone.
    const bool porFacturae = !porPlataforma && tipoEmision.contains(QLatin1String("E-Mail Factura-e"));
    const bool masivo = Opciones.contains(QLatin1String("Masivo"));

    const QString carpeta = ConfiguracionPrograma().DirectorioTemporal();
    if (carpeta.isEmpty())
        return false;
    QString guid;
    NuevoGUID(guid);
    guid.remove(u'{').remove(u'}');
    // Both names grow from one base, so a signed copy sits beside its original and differs by
    // "_Firmada" alone. The GUID keeps two sendings of the same invoice from writing to the same
    // file.
    const QString base = QDir(carpeta).filePath(guid + u'_' + QString::number(NumeroFactura));
    const QString ruta = base + QStringLiteral(".pdf");
    const QString firmada = base + QStringLiteral("_Firmada.pdf");
    const QString titulo = QStringLiteral("Envío de la Factura N.") + QString::number(NumeroFactura);
    tmdFacturacionCorreo::Progreso(QStringLiteral("ON"), titulo, QStringLiteral("Iniciando..."));
    // Created straight after the window opens and before anything is drawn, so that each return
    // from here on closes the window and removes the files. A return placed between the two would
    // leave the window open.
    tmdFacturacionCorreo::TLimpiezaEnvio limpieza{{ruta, firmada}};
    tmdFacturacionCorreo::Progreso(QString(), titulo, QStringLiteral("Convirtiendo Factura a formato PDF..."));

    TPreseleccionFacturas p;
    // Equal limits narrow the listing to this invoice and its customer, while the dates from 1980
    // to 3000 are wide enough not to filter out an ordinary invoice.
    p.DesdeFactura = p.HastaFactura = NumeroFactura;
    p.DesdeCliente = p.HastaCliente = cliente;
    p.DesdeFecha = QDate(1980, 1, 1);
    p.HastaFecha = QDate(3000, 1, 1);
    p.CodigoImpreso = tmdFacturacionCorreo::ValorOpcion(Opciones, QStringLiteral("CodigoImpreso="));
    p.TipoDocumento = tmdFacturacionCorreo::ValorOpcion(Opciones, QStringLiteral("TipoDocumento="));
    // An invoice already marked as mailed is drawn again with a watermark that says so. The mark
    // is read here, but this method does not write it.
    if (enviada == QLatin1String("SI"))
        p.OpcionesListado = QStringLiteral("MarcaAgua=DUPLICADO");
    // The invoice is printed whatever its customer's emission type.
    p.EmisionNormal = p.EmisionEMail = p.EmisionEMailGNE = p.EmisionXMLGNE = true;
    // The permission is asked first, so a user without the right to the listing causes no drawing
    // at all. Neither case shows a message from here.
    if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), tmdFacturacionCorreo::kTituloListadoFacturas,
                                               QStringLiteral("Silenciosa"))
        || !tmdFacturacionCorreo::DibujarFactura(p, ruta))
        return false;

    // From here on archivo names the file to store and send: the plain PDF, or the signed one once
    // signing has succeeded.
    QString archivo = ruta;
    // Signing needs both a configured certificate and invoices among the documents to sign. If it
    // fails the sending stops, so that an unsigned PDF does not go out where a signed one is
    // expected.
    if (!ModuloDatos->GetHuellaDigitalCertificadoFirmaElectronica().trimmed().isEmpty()
        && tmdFacturacionCorreo::FirmaFacturas(ParametroGeneral("ModoAplicHuellaDigital"))) {
        tmdFacturacionCorreo::Progreso(QString(), titulo, QStringLiteral("Firmando Factura en formato PDF..."));
        if (!tmdFacturacionCorreo::FirmarFactura(ruta, firmada))
            return false;
        archivo = firmada;
    }
    // The copy is stored before the sending, so an invoice that cannot be stored is not mailed.
    // Nothing here takes the stored copy back if the sending fails afterwards.
    if (Parametro(QStringLiteral("GuardarFraPDFEmailBD")) == QLatin1String("SI")) {
        tmdFacturacionCorreo::Progreso(QString(), titulo, QStringLiteral("Guardando archivos en la base de datos..."));
        if (!ModuloDatos->SetArchivoEnBLOBTAB(QStringLiteral("FACTURA"), QString::number(NumeroFactura),
                                              QStringLiteral("PDFEMail"), QStringLiteral("PDF"), archivo,
                                              QStringLiteral("PDFEMail"), QString())) {
            MensajeAviso(QStringLiteral("¡No se ha podido guardar el archivo ") + QFileInfo(archivo).fileName()
                         + QStringLiteral(" en la base de datos!"));
            return false;
        }
    }

    if (porPlataforma) {
        tmdFacturacionCorreo::Progreso(QString(), titulo, QStringLiteral("Enviando correo electronico por la plataforma GNE..."));
        IPlataformaDocumentos* plataforma = PlataformaDocumentos();
        if (!plataforma || !plataforma->CanalEMailDisponible()) {
            tmdFacturacionCorreo::AvisarCanalNoDisponible(QStringLiteral("GAIA NET"));
            return false;
        }
        QString cifCliente, idioma;
        c->ReadRows(QStringLiteral("SELECT CIF, Idioma FROM CLIENTE WHERE Codigo = ?"), {cliente}, 2,
                    [&](const QVariant* v) {
                        cifCliente = v[0].toString().trimmed();
                        idioma = v[1].toString().trimmed();
                    });
        // The CIF written on the invoice goes first and the one in the customer's record is the
        // fallback. The result is tested again because the fallback has not been checked yet; if
        // both are unusable, the message shows the customer's.
        const QString identificador = EsCodigoSinSeparadores(cifFactura) ? cifFactura : cifCliente;
        if (!EsCodigoSinSeparadores(identificador)) {
            MensajeAviso(QStringLiteral("Error: El CIF ") + identificador + QStringLiteral(" del cliente ")
                         + QString::number(cliente) + QStringLiteral(" no es correcto"));
            return false;
        }
        TEnvioArchivoPlataforma envio;
        envio.Archivo = archivo;
        envio.Cultura = CodigoIdiomaPlataforma(idioma);
        envio.FechaDocumento = fecha.isValid() ? fw::FechaRegional(fecha.date()) : QString();
        envio.NumeroDocumento = QString::number(NumeroFactura);
        envio.TipoDocumento = QStringLiteral("Factura");
        envio.Receptor = identificador;
        QString motivo;
        // A positive id means the platform took the document. With 0 or less, the platform's own
        // reason is shown if it gave one, otherwise a general text.
        const int id = plataforma->EnviarArchivoEMail(envio, motivo);
        if (id <= 0) {
            MensajeAviso(motivo.isEmpty() ? QStringLiteral("Error: El documento de Factura N.")
                                                + QString::number(NumeroFactura)
                                                + QStringLiteral(" no ha sido enviado a la plataforma.")
                                          : motivo);
            return false;
        }
        // The id returned by the platform is stored with the invoice's number and the starting
        // states OPEN and NEW. It is kept nowhere else in this method.
        tmdFacturacionCorreo::Progreso(QString(), titulo, QStringLiteral("Guardando identificador GNE..."));
        // The invoice went: a record that cannot be written is told, and
        // the sending stands.
        if (EsFalloSentenciaSQL(ModuloDatos->EjecutarSentenciaSQLParametros(
                QStringLiteral("INSERT INTO GAIADOC (TipoDocumento, NumeroDocumento, SuperEstadoGNET, EstadoGNET, "
                               "IdDocumentoGNET) VALUES (?, ?, ?, ?, ?)"),
                QString(), QStringLiteral("Silenciosa"),
                {QStringLiteral("FacturaPDF"), NumeroFactura, QStringLiteral("OPEN"), QStringLiteral("NEW"), id})))
            MensajeAviso(QStringLiteral("Error: Se ha producido un error al insertar el documento de Factura PDF  N.")
                         + QString::number(NumeroFactura));
        return true;
    }

    // The PDF always goes first; a mass Factura-e sending adds its XML as a second attachment.
    QStringList adjuntos{archivo};
    if (porFacturae && masivo) {
        IFacturaElectronica* facturae = FacturaElectronica();
        if (!facturae || !facturae->Disponible()) {
            tmdFacturacionCorreo::AvisarCanalNoDisponible(QStringLiteral("Facturae"));
            return false;
        }
        bool correcta = false;
        // Just the existence of a centre matters, so one row is enough. The answer decides both
        // whether the administrative data are asked for and whether a mail is sent after the XML
        // has been made.
        const bool conCentros =
            !ModuloDatos
                 ->FilasSentencia(QStringLiteral("SELECT CodigoCentro FROM CENTRO WHERE CodigoCliente = ? ORDER BY "
                                                 "CodigoCentro LIMIT 1"),
                                  {cliente}, QStringLiteral("Open,Silencio"), nullptr, &correcta)
                 .isEmpty();
        TDatosFacturae datos;
        // Left with "&Salir": nothing is sent.
        if (conCentros && !facturae->PedirDatosAdministrativos(cliente, NumeroFactura, datos))
            return false;
        QString motivo;
        QStringList temporales;
        const QString xml = facturae->GenerarFacturae(NumeroFactura, datos, motivo, temporales);
        // The writer's temporary files join the cleanup before its result is looked at, so a
        // failed generation has its files removed too.
        limpieza.Archivos << temporales;
        if (xml.isEmpty()) {
            if (!motivo.isEmpty())
                MensajeAviso(motivo);
            return false;
        }
        // A customer without administrative centres gets the file, not a
        // mail.
        if (!conCentros)
            return false;
        // The writer answers the document it has just made and checked.
        adjuntos << xml;
    }

    tmdFacturacionCorreo::Progreso(QString(), titulo, QStringLiteral("Enviando correo electrónico..."));
    // The mail service receives one "key=value" pair per line. The attachments share a single
    // line, separated by "|", as in "ArchivoTemporal=a.pdf|b.xml", and an invoice without a valid
    // date sends an empty FechaDocumento.
    const QString datos =
        QStringList{masivo ? QStringLiteral("Modo=Masivo") : QStringLiteral("Modo=Normal"),
                    QStringLiteral("Destinatario=Cliente"),
                    QStringLiteral("CodigoDestinatario=") + QString::number(cliente),
                    QStringLiteral("Documento=Factura"),
                    QStringLiteral("TipoDocumento=Factura"),
                    QStringLiteral("NumeroDocumento=") + QString::number(NumeroFactura),
                    QStringLiteral("ArchivoTemporal=") + adjuntos.join(u'|'),
                    QStringLiteral("FechaDocumento=") + (fecha.isValid() ? fw::FechaRegional(fecha.date()) : QString())}
            .join(QStringLiteral("\r\n"));
    QString error;
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    // The attachments exist only until this method returns, when limpieza deletes them, so the
    // service has to be done with the files by the end of this call. Without a service instance
    // the result is false and the warning carries no reason.
    const bool enviado = servicios && servicios->EnviarEMail(datos, error, QString(), Opciones);
    if (!enviado)
        MensajeAviso(QStringLiteral("¡No se ha podido enviar el correo electrónico!")
                     + (error.isEmpty() ? QString() : QStringLiteral(" Motivo: ") + error));
    return enviado;
}

// This method draws and mails nothing itself. It describes the note in a TEnvioDocumentoCompra,
// the structure used for purchase documents, and EnviarDocumentoCompraPorEMail gives the result.
bool TMDFacturacion::EnviarAlbaranPorEMail(int NumeroAlbaran, const QString& Opciones)
{
    // Unlike the invoice's method, a redefined routine here answers true whether or not a function
    // is set, and its own outcome is not passed on.
    if (EsRutinaRedefinida(QStringLiteral("EnviarAlbaranPorEMail"))) {
        if (const auto& gancho = MDFacturacionExt().EnviarAlbaranPorEMail)
            gancho(NumeroAlbaran, Opciones);
        return true;
    }
    fw::db::TDbConnection* c = Conexion();
    if (!ModuloDatos || !c)
        return false;
    TEnvioDocumentoCompra envio;
    envio.Numero = NumeroAlbaran;
    c->ReadRows(QStringLiteral("SELECT CodigoCliente, Fecha FROM ALBARAN WHERE NumeroAlbaran = ?"), {NumeroAlbaran}, 2,
                [&](const QVariant* v) {
                    // The structure has a supplier field, which carries the customer's code here;
                    // Destinatario is set to "Cliente" below to match.
                    envio.CodigoProveedor = v[0].toInt();
                    envio.Fecha = fw::db::FechaDeValor(v[1]);
                });
    envio.Destinatario = QStringLiteral("Cliente");
    envio.Masivo = Opciones.contains(QLatin1String("Masivo"));
    envio.TituloProgreso = TfFACTLALB::Titulo();
    envio.TextoImpresion = QStringLiteral("Imprimiendo Albarán en formato PDF...");
    envio.Clase = QStringLiteral("TfFACTLALB");
    envio.NombreForm = QStringLiteral("fFACTLALB");
    envio.TituloDerecho = TfFACTLALB::Titulo();
    envio.OpcionesDerecho = QStringLiteral("Silenciosa");
    envio.Documento = QStringLiteral("Albaran");
    envio.TipoDocumento = QStringLiteral("Albarán");
    // Copied out of envio so that the function below captures three plain values and the note's
    // number, and not the whole structure it is going to be stored in.
    const int cliente = envio.CodigoProveedor;
    const QString impreso = tmdFacturacionCorreo::ValorOpcion(Opciones, QStringLiteral("CodigoImpreso="));
    const QString tipo = tmdFacturacionCorreo::ValorOpcion(Opciones, QStringLiteral("TipoDocumento="));
    // The preselection is shared, so it is first reset to its defaults; otherwise a filter left by
    // an earlier listing would still apply to this one. The values are captured by copy, as the
    // sender decides when this runs.
    envio.Preseleccionar = [=] {
        TPreseleccionAlbaranes& p = PreseleccionAlbaranes();
        p = TPreseleccionAlbaranes();
        p.DesdeAlbaran = p.HastaAlbaran = NumeroAlbaran;
        p.DesdeCliente = p.HastaCliente = cliente;
        p.DesdeFecha = QDate(1980, 1, 1);
        p.HastaFecha = QDate(3000, 1, 1);
        p.CodigoImpreso = impreso;
        p.TipoDocumento = tipo;
    };
    // Resetting the shared preselection keeps a later listing from being limited to this one note.
    envio.OlvidarPreseleccion = [] { PreseleccionAlbaranes() = TPreseleccionAlbaranes(); };
    return EnviarDocumentoCompraPorEMail(envio);
}
