// The documents window: the picks of each page and sending them by e-mail.
// Linked files and stored objects go as attachments; folders never do, and
// web addresses and notes go as references in the text.
#include "tools/TfGENEDOCE.h"

#include "common/services/TfGENEINIC.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"

#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

namespace tfGeneDoceCorreo {

// Separates the entries exchanged with the list dialog and ends each line of the mail text.
const QString kCRLF = QStringLiteral("\r\n");
const QString kAsuntoVarios = QStringLiteral("Documentos/referencias de su interés");
const QString kTextoVarios = QStringLiteral("Adjunto le remitimos los siguientes documentos/referencias: \r\n");
const QString kTextoUno = QStringLiteral("Ver documentos adjuntos...");

// Keeps a pick list sorted and free of repeats. An empty entry, which is what a page without a
// current row yields, is ignored, so callers need not test for it. The comparison is exact:
// entries that differ only in case count as two.
void AgregarOrdenada(QStringList& Lista, const QString& Entrada)
{
    if (Entrada.isEmpty() || Lista.contains(Entrada))
        return;
    Lista << Entrada;
    Lista.sort();
}

} // namespace tfGeneDoceCorreo

using namespace tfGeneDoceCorreo;

// Returns the member itself, not a copy, so what a caller assigns or clears changes the picks. The
// choice is made at the moment of the call; a reference already taken does not follow a later
// change of page.
QStringList& TfGENEDOCE::ListaPagina()
{
    return EnPrimeraPagina() ? ListaDocumentosSeleccionados : ListaDocumentosAdjuntosSeleccionados;
}

// Builds the text by which the current row is picked, or an empty string when the page has no
// current row. Readers cut it at the first "|", so whatever follows that bar, further bars
// included, belongs to the second half.
QString TfGENEDOCE::EntradaSeleccionada() const
{
    if (EnPrimeraPagina()) {
        const QTreeWidgetItem* fila = ListView1->currentItem();
        return fila ? fila->text(0) + QLatin1Char('|') + fila->text(1) : QString();
    }
    const QTreeWidgetItem* fila = ListView2->currentItem();
    // Column 4 supplies the extension: the cells "Pdf3", "Contrato" and "pdf" give
    // "Pdf3|Contrato.pdf".
    return fila ? fila->text(0) + QLatin1Char('|') + fila->text(1) + QLatin1Char('.') + fila->text(4) : QString();
}

// ------------------------------------------------------------ picks

void TfGENEDOCE::Agregaralalistadedocumentosseleccionados1Click(QObject*)
{
    // The page has to be changed first, because EntradaSeleccionada reads the row of whichever
    // page is in front.
    PageControl1->setCurrentWidget(PaginaDocumentacionElectronica);
    AgregarOrdenada(ListaDocumentosSeleccionados, EntradaSeleccionada());
}

void TfGENEDOCE::Agregaralalistadedocumentacionadjuntaseleccionados1Click(QObject*)
{
    PageControl1->setCurrentWidget(PaginaDocumentacionAdjunta);
    AgregarOrdenada(ListaDocumentosAdjuntosSeleccionados, EntradaSeleccionada());
}

void TfGENEDOCE::Vaciarlalistadedocumentosseleccionados1Click(QObject*)
{
    ListaDocumentosSeleccionados.clear();
}

void TfGENEDOCE::Vaciarlalistadedocumentacionadjuntaseleccionados1Click(QObject*)
{
    ListaDocumentosAdjuntosSeleccionados.clear();
}

namespace tfGeneDoceCorreo {

// The list dialog on the picks; what it gives back replaces them.
void VerLista(const QString& Parametros, QStringList& Lista)
{
    // The picks travel as one text with an entry per line, and the answer is read back in the same
    // form.
    const QString respuesta = PuertaPantallas().MantenimientoLista(Parametros, Lista.join(kCRLF));
    QStringList nueva;
    // Passing each line through AgregarOrdenada restores the order and drops repeats whatever the
    // dialog returns. An empty answer leaves no picks.
    for (const QString& fila : respuesta.split(kCRLF, Qt::SkipEmptyParts))
        AgregarOrdenada(nueva, fila);
    Lista = nueva;
}

} // namespace tfGeneDoceCorreo

void TfGENEDOCE::Verlalistadedocumentosseleccionados1Click(QObject*)
{
    // The two fields declared here match the two halves of a pick, title and location.
    VerLista(
        QStringLiteral("Titulo=Lista de Documentos Seleccionados\r\nFormato=0,0,530,0;\r\nNumeroCampos=2\r\n"
                       "DefinicionCampos=Titulo,ftString,125;Ubicacion,ftString,255;\r\nModo=Consulta,Eliminar\r\n"),
        ListaDocumentosSeleccionados);
}

void TfGENEDOCE::Verlalistadedocumentacionadjuntaseleccionados1Click(QObject*)
{
    VerLista(QStringLiteral("Titulo=Lista de Documentación Adjunta Seleccionadas\r\nFormato=0,0,530,0;\r\n"
                            "NumeroCampos=2\r\nDefinicionCampos=IdObjeto,ftString,40;Nombre,ftString,255;\r\n"
                            "Modo=Consulta,Eliminar\r\n"),
             ListaDocumentosAdjuntosSeleccionados);
}

void TfGENEDOCE::EnviarListaDocumentosPorCorreoElectronicoClick(QObject*)
{
    // EnviarDocumentosPorCorreo takes its list from the page in front, so the page must be set
    // before the call.
    PageControl1->setCurrentWidget(PaginaDocumentacionElectronica);
    EnviarDocumentosPorCorreo();
}

void TfGENEDOCE::EnviarListaDocumentosAdjuntosPorCorreoElectronicoClick(QObject*)
{
    PageControl1->setCurrentWidget(PaginaDocumentacionAdjunta);
    EnviarDocumentosPorCorreo();
}

void TfGENEDOCE::EnviarDocumentoSeleccionadoPorCorreoElectronicoClick(QObject*)
{
    PageControl1->setCurrentWidget(PaginaDocumentacionElectronica);
    const QString entrada = EntradaSeleccionada();
    if (entrada.isEmpty())
        return;
    // Replaces whatever had been picked on this page. If the sending fails or is abandoned, this
    // single entry remains as the list.
    ListaDocumentosSeleccionados = QStringList{entrada};
    EnviarDocumentosPorCorreo();
}

void TfGENEDOCE::EnviarDocumentoAdjuntoSeleccionadoPorCorreoElectronicoClick(QObject*)
{
    PageControl1->setCurrentWidget(PaginaDocumentacionAdjunta);
    const QString entrada = EntradaSeleccionada();
    if (entrada.isEmpty())
        return;
    ListaDocumentosAdjuntosSeleccionados = QStringList{entrada};
    EnviarDocumentosPorCorreo();
}

void TfGENEDOCE::pbMailing_EnviarEMailClick(QObject*)
{
    // Picks made earlier take precedence; the current row is used only when the page has none.
    // Since this is a reference, the assignment below fills the member that
    // EnviarDocumentosPorCorreo then reads.
    QStringList& lista = ListaPagina();
    if (lista.isEmpty()) {
        const QString entrada = EntradaSeleccionada();
        if (entrada.isEmpty()) {
            MensajeAviso(EnPrimeraPagina() ? QStringLiteral("¡Debe seleccionar algún documento!")
                                           : QStringLiteral("¡Debe seleccionar algún documento adjunto!"));
            return;
        }
        lista = QStringList{entrada};
    }
    EnviarDocumentosPorCorreo();
}

// ------------------------------------------------------------ sending

void TfGENEDOCE::EnviarDocumentosPorCorreo()
{
    // Page and list are fixed together here, so the rest of the method works on one pair even if
    // dialogs open in between.
    const bool primera = EnPrimeraPagina();
    QStringList& lista = ListaPagina();
    if (lista.isEmpty()) {
        MensajeAviso(primera ? QStringLiteral("¡Debe seleccionar algún documento!")
                             : QStringLiteral("¡Debe seleccionar algún documento adjunto!"));
        return;
    }
    // Only a folder sent alone is refused with a message. Within a longer list, folders are passed
    // over in the loop below and the other entries still go.
    if (primera && lista.size() == 1 && QFileInfo(lista.first().section(QLatin1Char('|'), 1)).isDir()
        && !lista.first().section(QLatin1Char('|'), 1).isEmpty()) {
        MensajeAviso(QStringLiteral("¡No se puede enviar este tipo de documento!"));
        return;
    }
    if (!ModuloDatos)
        return;

    // The recipient: the customer's or supplier's own address.
    QString destinatario;
    // Only these two tables are queried for an address. The test also limits the table name joined
    // into the statement to two known values, while the code goes as a bound parameter.
    if (NombreTabla.compare(QLatin1String("CLIENTE"), Qt::CaseInsensitive) == 0
        || NombreTabla.compare(QLatin1String("PROVEEDR"), Qt::CaseInsensitive) == 0) {
        bool numero = false;
        // The code is the first part of the key: "1024|A" gives 1024. If that part is not a
        // number, no query is made and the address stays empty.
        const qlonglong codigo = ClaveTabla.section(QLatin1Char('|'), 0, 0).trimmed().toLongLong(&numero);
        if (numero) {
            const QList<QVariantList> filas = ModuloDatos->FilasSentencia(
                QStringLiteral("SELECT DirecCorreoElectronico FROM ") + NombreTabla.toUpper()
                    + QStringLiteral(" WHERE Codigo = ? ORDER BY Codigo"),
                {codigo});
            if (!filas.isEmpty())
                destinatario = filas.first().value(0).toString().trimmed();
        }
    }
    if (destinatario.isEmpty())
        destinatario = QStringLiteral("Introduzca aquí la dirección de correo del destinatario...");

    // Attachments, subject and text.
    QString adjuntos, asunto, texto;
    // Declared outside the branches so that the folder outlives the one that fills it; the early
    // returns further down also remove it, through the destructor.
    std::unique_ptr<QTemporaryDir> extraidos;
    if (primera) {
        QStringList lineas;
        for (const QString& entrada : lista) {
            const QString titulo = entrada.section(QLatin1Char('|'), 0, 0);
            const QString ubicacion = entrada.section(QLatin1Char('|'), 1);
            const QFileInfo info(ubicacion);
            if (!ubicacion.isEmpty() && info.isDir())
                continue;
            // Anything that is not an existing file, such as a web address, a note or a path no
            // longer found, goes as a reference in the text.
            if (!ubicacion.isEmpty() && info.isFile()) {
                // Every path is followed by a bar, the last one too: two files give
                // "a.pdf|b.pdf|".
                adjuntos += ubicacion + QLatin1Char('|');
                lineas << titulo + QStringLiteral(" (") + info.fileName() + QLatin1Char(')');
            } else {
                lineas << titulo + QStringLiteral(" (") + ubicacion + QLatin1Char(')');
            }
        }
        // Counts picks, not attachments: a folder and a file together are two, and take the
        // general subject and text.
        if (lista.size() == 1) {
            const QString titulo = lista.first().section(QLatin1Char('|'), 0, 0);
            const QString ubicacion = lista.first().section(QLatin1Char('|'), 1);
            asunto = titulo;
            // With nothing attached, the text itself must carry the reference, for example "Manual
            // (estante 4)" after the introduction.
            texto = adjuntos.isEmpty() ? QStringLiteral("La referencia siguiente puede ser de su interés: ") + titulo
                                             + QStringLiteral(" (") + ubicacion + QLatin1Char(')')
                                       : kTextoUno;
        } else {
            asunto = kAsuntoVarios;
            texto = kTextoVarios;
            for (const QString& l : lineas)
                texto += l + kCRLF;
        }
    } else {
        // Each object goes under its own name, in a folder of this sending
        // inside the private temporary folder, removed once sent.
        extraidos = std::make_unique<QTemporaryDir>(ConfiguracionPrograma().DirectorioTemporal()
                                                    + QStringLiteral("envio-XXXXXX"));
        for (const QString& entrada : lista) {
            const QString id = entrada.section(QLatin1Char('|'), 0, 0);
            const QString nombre = NombreArchivoSeguro(entrada.section(QLatin1Char('|'), 1));
            QString destino = QDir(extraidos->path()).filePath(nombre);
            // Two objects may share a name. With "Pdf1|Oferta.pdf" and "Pdf2|Oferta.pdf", the
            // first is written as "Oferta.pdf" and the second as "Pdf2_Oferta.pdf", so neither
            // overwrites the other.
            if (QFileInfo::exists(destino))
                destino = QDir(extraidos->path()).filePath(NombreArchivoSeguro(id) + QLatin1Char('_') + nombre);
            // The object is written out to destino, and only a non-empty result adds its path to
            // the attachments.
            if (!ModuloDatos->GetArchivoEnBLOBTAB(NombreTabla, ClaveTabla, id, destino).isEmpty())
                adjuntos += destino + QLatin1Char('|');
        }
        if (lista.size() == 1) {
            // The subject shows the name as stored; only the file on disk uses the adapted one.
            asunto = lista.first().section(QLatin1Char('|'), 1);
            texto = kTextoUno;
        } else {
            asunto = kAsuntoVarios;
            texto = kTextoVarios;
            for (const QString& entrada : lista)
                texto += entrada.section(QLatin1Char('|'), 0, 0) + QStringLiteral(" (")
                         + entrada.section(QLatin1Char('|'), 1) + QLatin1Char(')') + kCRLF;
        }
    }

    // The program's own SMTP client asks for the address; a desktop mail
    // client shows the message to the user, who completes it there.
    const QList<QVariantList> general = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT CfgCorreoElectronico FROM PARAGENE ORDER BY CfgCorreoElectronico LIMIT 1"), {},
        QStringLiteral("Open,Silencio"));
    // Without a settings row the question is skipped, as it is when the setting does not contain
    // this text.
    if (!general.isEmpty() && general.first().value(0).toString().contains(QLatin1String("ClienteSMTP=Indy"))) {
        // The address found, or the prompt text, is offered as the starting value. Leaving it
        // blank abandons the sending and keeps the picks.
        MensajePedirDato(QStringLiteral("Introduzca la dirección de correo electrónica del destinatario:"),
                         destinatario);
        if (destinatario.trimmed().isEmpty())
            return;
    }
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!servicios)
        return;
    // The user's own mail settings, else the company's.
    const QString configuracion = ModuloDatos->GetCfgCorreoElectronico(TModuloDatos::CodigoUsuarioActual(), QString());
    QString error;
    const bool enviado = servicios->EnviarEMail(configuracion, destinatario.trimmed(), asunto, texto, adjuntos, error,
                                                QString(), QString());
    // Must come after EnviarEMail, which receives the attachments as paths inside this folder. For
    // linked documents the pointer is null and this does nothing, so the user's own files are not
    // touched.
    extraidos.reset();
    if (!enviado) {
        // The picks stay for another try.
        MensajeAviso(QStringLiteral("¡No ha sido posible enviar el correo electrónico!. Motivo: ") + error);
        return;
    }
    // Empties the member behind the reference, and only for the page just sent; the picks of the
    // other page stay.
    lista.clear();
}
