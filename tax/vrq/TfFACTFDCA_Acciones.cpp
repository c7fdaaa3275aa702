// The commands of the transport documents' window: the prior validation,
// sending or updating at the VRQ service, the notification sent again,
// deleting (at the service first), printing the service's PDF, duplicating
// a document and adding auxiliary documents as shipments.
#include "tax/vrq/TfFACTFDCA.h"

#include "common/services/TfGENEINIC.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/services/ClienteHTTP.h"
#include "platform/widgets/TCursorEspera.h"
#include "sales/TMDFacturacion.h"
#include "tax/vrq/TMDVRQ.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QUuid>

#include <optional>
#include <utility>

using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfFactFdcaAcciones {

// Looked for in the program's working folder by the prior validation, and only when the document's
// "Logo" field holds "SI".
const QString kArchivoLogo = QStringLiteral("LOGO.BMP");
const QString kPreguntaEliminar = QStringLiteral("¿Está seguro de querer eliminar el registro y todas sus líneas?");
const QString kNoEliminado = QStringLiteral("No se ha podido eliminar el registro.");
// The same texts serve as the choices offered to the user, as the marks searched for inside Modo
// and as the value stored in TipoDocumentoAux, so a change here must agree with the shipments
// already stored and with the callers of AgregarDocumentoAux.
const QString kTiposAuxiliares[] = {QStringLiteral("Albaran"), QStringLiteral("Consignacion"),
                                    QStringLiteral("Compras")};

// The tables and key fields of the auxiliary documents, by kind.
QString TablaAuxiliar(const QString& Tipo)
{
    if (Tipo == QLatin1String("Albaran"))
        return QStringLiteral("ALBARAN");
    if (Tipo == QLatin1String("Consignacion"))
        return QStringLiteral("ALBACOP");
    if (Tipo == QLatin1String("Compras"))
        return QStringLiteral("PEDIDOC");
    // An empty name means the kind is unknown; pbImportar_DocumentoAuxClick relies on it to drop a
    // choice that has no table.
    return QString();
}

// The reason phrase of the usual statuses of a download.
QString TextoEstadoHTTP(long Codigo)
{
    switch (Codigo) {
    case 301:
        return QStringLiteral("Moved Permanently");
    case 302:
        return QStringLiteral("Found");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 500:
        return QStringLiteral("Internal Server Error");
    case 502:
        return QStringLiteral("Bad Gateway");
    case 503:
        return QStringLiteral("Service Unavailable");
    // A status not listed gets no phrase, and the download message then shows its number alone.
    default:
        return QString();
    }
}

} // namespace tfFactFdcaAcciones

using namespace tfFactFdcaAcciones;

// Callers hand over the result without looking at it first: blank or all-space text opens nothing.
// For a deletion, blank text is also the sign that the service accepted it.
void TfFACTFDCA::MostrarResultado(const QString& Resultado)
{
    if (!Resultado.trimmed().isEmpty())
        TMDVRQ::MostrarResultadoEnvio(Resultado);
}

// ------------------------------------------------------------ prior validation

bool TfFACTFDCA::ValidarDocumentoVuRA()
{
    // Findings pile up here instead of stopping at the first, so the user sees them all in one
    // report. The header is read from Table1 and the shipments from the database, which is why the
    // buttons demand that nothing is being edited before they validate.
    QStringList lista;
    const auto c = [this](const char* Campo) {
        return Table1->FieldByName(QLatin1String(Campo))->AsString().trimmed();
    };
    // The mark in front gives the severity of each finding: "$Error$" here, "$Warning$" for the
    // missing logo.
    const auto error = [&](const QString& Texto) { lista << QStringLiteral("$Error$ - ") + Texto; };

    if (c("NombreCargador").isEmpty() || c("DireccionCargador").isEmpty() || c("CIFCargador").isEmpty())
        error(QStringLiteral("Los datos del Cargador son obligatorios."));
    if (!TModuloDatos::EsDocumentoNacionalValido(c("CIFCargador")))
        error(QStringLiteral("El CIF del Cargador no es válido."));
    // Only a warning, yet it joins the same list, so a missing logo alone also makes the method
    // return false and holds back whatever depends on it.
    if (c("Logo") == QLatin1String("SI")
        && !QFileInfo::exists(QDir(ConfiguracionPrograma().DirectorioTrabajo()).filePath(kArchivoLogo)))
        lista << QStringLiteral("$Warning$ - El Logotipo de la empresa no existe (") + kArchivoLogo
                     + QStringLiteral(").");
    if (c("NombreTransportista").isEmpty() || c("CIFTransportista").isEmpty())
        error(QStringLiteral("Los datos del Transportista son obligatorios."));
    if (!TModuloDatos::EsDocumentoNacionalValido(c("CIFTransportista")))
        error(QStringLiteral("El CIF del Transportista no es válido."));
    if (c("CanalNotificacion").isEmpty())
        error(QStringLiteral("El Canal de Notificación es un dato obligatorio."));
    if (c("DireccionNotificacion").isEmpty())
        error(QStringLiteral("La Dirección de Notificación es un dato obligatorio."));
    const TField* fecha = Table1->FieldByName(QStringLiteral("FechaTransporte"));
    // A null date is passed on as empty text rather than converted, so ValidarFecha decides on
    // both the missing and the wrong date.
    if (!ValidarFecha(fecha->IsNull() ? QString() : fw::FechaRegional(fecha->AsDateTime().date()), QString()))
        error(QStringLiteral("La Fecha del Envío es incorrecta."));
    if (c("MatriculaVehiculo").isEmpty())
        error(QStringLiteral("La Matrícula del Vehículo es un dato obligatorio."));
    // Comparing the two emptiness tests finds the half-filled case: with a trailer plate and no
    // semi-trailer plate it is false != true, an error; with both empty or both filled the sides
    // are equal and nothing is reported.
    if (c("MatriculaRemolque").isEmpty() != c("MatriculaSemiRemolque").isEmpty())
        error(QStringLiteral("Las matrículas de Remolque y SemiRemolque deben ser informadas ambas o ninguna."));

    // Every shipment of the document, as stored.
    if (fw::db::TDbConnection* con = TMDFacturacion::Conexion())
        con->ReadRows(QStringLiteral("SELECT NumeroDocumentoAux, LugarOrigenEnvio, LugarDestinoEnvio, "
                                     "NaturalezaMercancia, NumeroBultos, Peso, MagnitudAlternativa FROM LDECA WHERE "
                                     "NumeroDocumento = ? ORDER BY TipoDocumentoAux, NumeroDocumentoAux"),
                      {NumeroDocumentoActual()}, 7, [&](const QVariant* v) {
                          // The tail of each shipment's finding, which tells the user which line
                          // is meant: for auxiliary document 15 the text ends in "(Documento Aux.
                          // N.15)." The indexes of v follow the order of the SELECT's columns, so
                          // both must change together.
                          const QString cierre = v[0].toString().trimmed() + QStringLiteral(").");
                          const auto linea = [&](const QString& Texto) {
                              error(Texto + QStringLiteral(" (Documento Aux. N.") + cierre);
                          };
                          if (v[1].toString().trimmed().isEmpty())
                              linea(QStringLiteral("El Origen del Envío es un dato obligatorio"));
                          if (v[2].toString().trimmed().isEmpty())
                              linea(QStringLiteral("El Destino del Envío es un dato obligatorio"));
                          if (v[3].toString().trimmed().isEmpty())
                              linea(QStringLiteral("La Naturaleza del Envío es un dato obligatorio"));
                          // Zero packages is accepted, and a null counts as zero; only a negative
                          // number is a finding.
                          if (v[4].toDouble() < 0)
                              linea(QStringLiteral("El valor del Número de Bultos no puede ser negativo"));
                          // A null weight reads as 0 and so needs the alternative magnitude. A
                          // weight of -5 is not 0, so it passes this test and is reported by the
                          // next one alone.
                          if (v[5].toDouble() == 0 && v[6].toString().trimmed().isEmpty())
                              linea(QStringLiteral("Debe indicar el Peso o la Magnitud Alternativa"));
                          if (v[5].toDouble() < 0)
                              linea(QStringLiteral("El valor del Peso no puede ser negativo"));
                      });

    // Any finding ends in the report and false. The success message further down is shown on each
    // valid call, also when the validation is only a step of sending, notifying or deleting.
    if (!lista.isEmpty()) {
        TfGENEINIC::VerDetalleListaErrores(lista.join(QStringLiteral("\r\n")),
                                           QStringLiteral("Informe de validación previa del documento VuRA"));
        return false;
    }
    MensajeInformacion(QStringLiteral("El documento es válido"));
    return true;
}

void TfFACTFDCA::pbValidarClick(QObject*)
{
    Proteger([this] {
        // An empty table is let through while the header is being edited, because that is a first
        // document not stored yet; it deserves the warning below rather than silence.
        if (TModuloDatos::EsTablaVacia(Table1) && !EditandoCabecera())
            return;
        if (EditandoCabecera()) {
            MensajeAviso(QStringLiteral("Debe guardar los datos antes de validarlos"));
            return;
        }
        ValidarDocumentoVuRA();
    });
}

// ------------------------------------------------------------ the service

void TfFACTFDCA::EnviarOActualizarVuRA()
{
    QString resultado;
    {
        // The inner block ends the wait cursor's life before the result is shown, so the user does
        // not answer a message under an hourglass.
        fw::ui::TCursorEspera espera;
        // A document without a service identifier is sent as new; one that has it is updated. The
        // service's answer comes back in resultado.
        TMDVRQ().EnviarDocumentoVuRA(NumeroDocumentoActual(),
                                     IdActual().isEmpty() ? QStringLiteral("Enviar") : QStringLiteral("Actualizar"),
                                     resultado);
    }
    MostrarResultado(resultado);
    // The header is read again whatever the result was, since the identifier shown there decides
    // between "Enviar" and "Actualizar" the next time.
    RefrescarCabecera();
}

void TfFACTFDCA::pbEnviar_VRQClick(QObject*)
{
    Proteger([this] {
        // Sending works from the document's number, not from what is on the screen, so a header or
        // a line still being typed stops it here, without a message.
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        if (!ValidarDocumentoVuRA())
            return;
        QString respuesta;
        MensajeConfirmacion(
            IdActual().isEmpty()
                ? QStringLiteral("¿Enviar el documento VuRA al servicio de VRQ?")
                : QStringLiteral("El documento VuRA ya ha sido enviado al servicio de VRQ, ¿Desea actualizarlo?"),
            QStringLiteral("NO"), respuesta);
        // Only an explicit "SI" goes on; an empty answer counts as a refusal.
        if (respuesta != QLatin1String("SI"))
            return;
        EnviarOActualizarVuRA();
    });
}

void TfFACTFDCA::pbEnviar2_NotificacionClick(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        // No question is asked before notifying again: a valid document goes straight to the
        // service. The header is not refreshed afterwards, unlike after sending.
        if (!ValidarDocumentoVuRA())
            return;
        QString resultado;
        {
            fw::ui::TCursorEspera espera;
            TMDVRQ().EnviarDocumentoVuRA(NumeroDocumentoActual(), QStringLiteral("Reenviar"), resultado);
        }
        MostrarResultado(resultado);
    });
}

void TfFACTFDCA::Eliminar1Click(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(kPreguntaEliminar, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        try {
            // A sent document goes at the service first; the row stays
            // unless the service confirmed its deletion.
            if (!IdActual().isEmpty()) {
                // The service is asked to delete only a document that passes the validation; with
                // findings, the report is shown and both the service's copy and the row stay.
                if (!ValidarDocumentoVuRA())
                    return;
                QString resultado;
                {
                    fw::ui::TCursorEspera espera;
                    TMDVRQ().EnviarDocumentoVuRA(NumeroDocumentoActual(), QStringLiteral("Eliminar"), resultado);
                }
                // Here any text means the deletion was not confirmed. Stopping now keeps the local
                // row, and with it the identifier needed to try again.
                if (!resultado.trimmed().isEmpty()) {
                    MostrarResultado(resultado);
                    return;
                }
            }
            fw::db::TDbConnection* c = TMDFacturacion::Conexion();
            // True only when this method opened the transaction. If there is no connection or the
            // transaction could not be begun, neither the commit nor the rollback below is run.
            const bool propia = c && c->BeginTransaction();
            bool eliminado = false;
            // The two handlers differ in what the user hears: a deletion refused through EAbort
            // has already given its reason, so it is only noted, while any other failure gets the
            // general message. Both leave eliminado false.
            try {
                Table1->Delete();
                eliminado = true;
            } catch (const fw::dataset::EAbort&) {
                fw::dataset::FalloTolerado("the document's deletion was refused and said why");
            } catch (const std::exception&) {
                MensajeAviso(kNoEliminado);
            }
            // Commit is tried only after a successful deletion. A deletion that failed, or one
            // that succeeded but whose commit returned false, is rolled back, and the header is
            // read again because the table may no longer show the row that the database still has.
            if (propia && !(eliminado && c->Commit())) {
                c->Rollback();
                Table1->Refresh();
            }
            // The shipments are read again in both outcomes, to match the header that is now
            // current.
            Table2->Refresh();
        } catch (const std::exception&) {
            // Catches what happens outside the deletion itself, such as an exception from the
            // service call, the rollback or the refreshes.
            MensajeAviso(kNoEliminado);
        }
    });
}

// ------------------------------------------------------------ printing

void TfFACTFDCA::pbImprimirClick(QObject*)
{
    Proteger([this] {
        if (TModuloDatos::EsTablaVacia(Table1) && !EditandoCabecera())
            return;
        if (EditandoCabecera()) {
            MensajeAviso(QStringLiteral("Debe guardar los datos antes de imprimir el documento"));
            return;
        }
        // The PDF belongs to the service, so a document never sent has none to print.
        if (IdActual().isEmpty()) {
            MensajeAviso(
                QStringLiteral("El documento VuRA no se ha enviado al servicio de VRQ. Aún no se dispone de PDF."));
            return;
        }
        const int numero = NumeroDocumentoActual();
        fw::db::TDbConnection* c = TMDFacturacion::Conexion();
        // The link is stored apart from the document, under its table, its number as text and the
        // name "pdfURL". Sorting before LIMIT 1 makes the choice repeatable if there are several.
        const QString enlace =
            c ? c->Scalar(QStringLiteral("SELECT Ubicacion FROM VARUZUZO WHERE NombreTabla = ? AND ClaveTabla = ? AND "
                                         "Nombre = ? ORDER BY Ubicacion LIMIT 1"),
                          {QStringLiteral("VURA"), QString::number(numero), QStringLiteral("pdfURL")})
                    .toString()
                    .trimmed()
              : QString();
        // One test covers a missing link, which reads as empty text, and a stored value that is no
        // web address; "https" passes too, as it begins with "http".
        if (!enlace.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) {
            MensajeAviso(QStringLiteral("No se ha encontrado el enlace al PDF del documento VuRA."));
            return;
        }
        const QString carpeta = ConfiguracionPrograma().DirectorioTemporal();
        if (carpeta.isEmpty()) {
            MensajeAviso(QStringLiteral("No se ha podido imprimir el PDF del documento VuRA: ")
                         + QStringLiteral("no hay carpeta temporal."));
            return;
        }
        // The random part keeps two prints of the same document, or two users sharing the folder,
        // from writing to one file; document 25 gives a name ending in "_VuRA25.pdf".
        const QString archivo =
            QDir(carpeta).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("_VuRA")
                                   + QString::number(numero) + QStringLiteral(".pdf"));
        try {
            fw::services::TClienteHTTP cliente;
            cliente.TiempoConexionMs = 15000;
            cliente.TiempoRespuestaMs = 30000;
            fw::services::TRespuestaHTTP respuesta;
            QString motivo;
            // A request that gets no answer is thrown, to share the message of the handler below.
            // An answer with another status than 200 is no exception: it has its own message, such
            // as "(404 Not Found)".
            if (!cliente.Get(enlace, respuesta, motivo))
                throw std::runtime_error(motivo.toStdString());
            if (respuesta.Codigo != 200) {
                MensajeAviso(QStringLiteral("No se ha podido descargar el PDF del documento VuRA (")
                             + QString::number(respuesta.Codigo) + u' ' + TextoEstadoHTTP(respuesta.Codigo)
                             + QStringLiteral(")."));
            } else {
                QFile f(archivo);
                // The count written is compared with the body's size, so a partial write, on a
                // full disk for example, is a failure too and a truncated PDF is not printed.
                if (!f.open(QIODevice::WriteOnly) || f.write(respuesta.Cuerpo) != respuesta.Cuerpo.size())
                    throw std::runtime_error(f.errorString().toStdString());
                // Closed before printing, because part of the content may still be in QFile's
                // buffer and the printing opens the file by its name.
                f.close();
                TfGENEINIC::ImprimirPDF(archivo, QString());
            }
        } catch (const std::exception& e) {
            MensajeAviso(QStringLiteral("No se ha podido imprimir el PDF del documento VuRA: ")
                         + QString::fromUtf8(e.what()));
        }
        // Reached after success, a bad status and a caught failure alike. When nothing was
        // written, remove just returns false. ImprimirPDF has the file only until it returns.
        QFile::remove(archivo);
    });
}

// ------------------------------------------------------------ duplicating

void TfFACTFDCA::pbDuplicarClick(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        // The shipper, carrier, vehicle and notification; neither the
        // service's identifier, the date, the logo nor the shipments.
        static const char* const kCampos[] = {
            "NombreCargador",        "DireccionCargador",          "CIFCargador",       "NombreTransportista",
            "CIFTransportista",      "MatriculaVehiculo",          "MatriculaRemolque", "MatriculaSemiRemolque",
            "CambioVehiculo",        "PermisoCirculacionEspecial", "Observaciones",     "CanalNotificacion",
            "DireccionNotificacion", "NombreNotificacion"};
        // The values are taken before Append, which moves Table1 to a new blank record; read after
        // it, the fields would no longer be those of the source document.
        QList<QPair<QString, QVariant>> valores;
        for (const char* campo : kCampos)
            valores.append({QLatin1String(campo), Table1->FieldByName(QLatin1String(campo))->Value()});
        Table1->Append();
        for (const auto& v : std::as_const(valores))
            Table1->FieldByName(v.first)->SetValue(v.second);
        // Stored through the same path as a typed document, so the copy meets the same checks on
        // posting.
        GrabarDatos(Table1);
    });
}

// ------------------------------------------------------------ auxiliary documents

void TfFACTFDCA::pbImportar_DocumentoAuxClick(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas())
            return;
        QString opciones;
        for (const QString& t : kTiposAuxiliares)
            opciones += t + QStringLiteral("\r\n");
        const QString tipo = PuertaPantallas()
                                 .SeleccionOpciones(QStringLiteral("Titulo=Tipo de Documento Auxiliar"), opciones)
                                 .trimmed();
        // Leaving the selection without a choice ends here, as does any text that is not one of
        // the three kinds.
        if (tipo.isEmpty() || TablaAuxiliar(tipo).isEmpty())
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Desea crear un nuevo documento VuRA? (Si responde NO, el documento "
                                           "auxiliar se agregará al documento VuRA actual)"),
                            QStringLiteral("NO"), respuesta);
        // Both facts travel in one text, such as "NuevoVuRA,Albaran", and the 0 makes the other
        // method open the search. Any answer but "SI" adds to the current document.
        AgregarDocumentoAux(0, (respuesta == QLatin1String("SI") ? QStringLiteral("NuevoVuRA,")
                                                                 : QStringLiteral("AgregarDocumentoAux,"))
                                   + tipo);
    });
}

void TfFACTFDCA::AgregarDocumentoAux(const QString& NumeroDocumentoAux, const QString& Modo)
{
    // Text that is no number converts to 0, which opens the search instead of naming a document.
    AgregarDocumentoAux(NumeroDocumentoAux.trimmed().toInt(), Modo);
}

void TfFACTFDCA::AgregarDocumentoAux(int NumeroDocumentoAux, const QString& Modo)
{
    Proteger([&] {
        QString tipo;
        // The kind is found by looking for its name inside Modo, so its place in the text and what
        // surrounds it do not matter. With no known kind nothing is done.
        for (const QString& t : kTiposAuxiliares)
            if (Modo.contains(t)) {
                tipo = t;
                break;
            }
        if (tipo.isEmpty())
            return;
        // What is being typed is stored first; a refusal leaves it there.
        if ((EditandoCabecera() && !GrabarDatos(Table1)) || (EditandoLineas() && !GrabarDatos(Table2)))
            return;
        // A successful post of the lines can leave a new empty line open for typing; it is
        // cancelled so the shipment below starts from a clean state.
        if (EditandoLineas())
            Table2->Cancel();
        int numero = NumeroDocumentoAux;
        if (numero == 0) {
            const std::optional<QStringList> clave =
                ServiciosBusqueda().BuscarEnTabla(TablaAuxiliar(tipo), 0, QString(), QString());
            // No answer and an empty key both mean that the user left the search without choosing.
            // Nothing has been created by then, so there is nothing to undo.
            if (!clave || clave->isEmpty())
                return;
            numero = clave->first().trimmed().toInt();
            if (numero == 0)
                return;
        }
        // Read before anything is appended: a number that does not exist must not leave a new
        // document without its shipment.
        const QVariantMap documento = LeerDocumentoAux(tipo, numero);
        if (documento.isEmpty()) {
            MensajeAviso(QStringLiteral("¡El documento auxiliar N. ") + QString::number(numero)
                         + QStringLiteral(" no existe!"));
            return;
        }
        if (Modo.contains(QLatin1String("NuevoVuRA"))) {
            Table1->Append();
            Table1->FieldByName(QStringLiteral("FechaTransporte"))
                ->SetAsDateTime(QDateTime(TModuloDatosModulo::Hoy().date(), QTime(0, 0)));
            PonerTransportista(documento.value(QStringLiteral("CodigoTransporte")).toString(), true);
            // The new header has to be stored before its shipment is added, as the line hangs from
            // the document's number. If the header is refused, no line is begun.
            if (!GrabarDatos(Table1))
                return;
        }
        // Without "NuevoVuRA" the shipment goes to the document shown, so there must be one.
        if (TModuloDatos::EsTablaVacia(Table1))
            return;
        Table2->Append();
        Table2->FieldByName(QStringLiteral("TipoDocumentoAux"))->SetAsString(tipo);
        Table2->FieldByName(QStringLiteral("NumeroDocumentoAux"))->SetAsInteger(numero);
        RellenarLinea(tipo, numero, documento);
        // The empty line the entry appends after a post is not wanted here.
        if (GrabarDatos(Table2) && Table2->State() == TDataSetState::dsInsert)
            Table2->Cancel();
    });
}
