// The offer window's small actions: the keyed sections of the observations,
// the breakdowns of the stocks page, the delivery addresses read again on
// entering their list, the e-mail, the attached Word document and the
// electronic documentation, the send to the e-document platform and the
// denial of the open lines.
#include "sales/TfOCLIOFER.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "common/services/PlataformaDocumentos.h"
#include "sales/TMDOfertas.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>


namespace tfOcliOferAcciones {

// The entries of the observations' pop-up and the keys they add.
struct TClaveObservaciones {
    // Nombre becomes the action's object name and is read as Latin-1, so it keeps to plain ASCII.
    // Texto and Clave carry accents and are read as UTF-8. The & in Texto marks the menu's
    // shortcut letter.
    const char* Nombre;
    const char* Texto;
    const char* Clave;
};
// The order matters: the actions are created by walking this table and are later matched to their
// key by position alone. A new entry needs nothing more than its row here.
constexpr TClaveObservaciones kClavesObservaciones[] = {
    {"InsertarObservacionesDeOferta", "Insertar Observaciones de Oferta", "Observaciones de Oferta="},
    {"InsertarObservacionesDePedido", "Insertar Observaciones de &Pedido", "Observaciones de Pedido="},
    {"InsertarObservacionesDeAlbaran", "Insertar Observaciones de &Albarán", "Observaciones de Albarán="},
    {"InsertarObservacionesDeFactura", "Insertar Observaciones de &Factura", "Observaciones de Factura="},
    {"InsertarObservacionesDeListaDeEmpaque", "Insertar Observaciones de Lista de &Empaque",
     "Observaciones de Lista de Empaque="},
    {"InsertarObservacionesDeTalonDeTransporte", "Insertar Observaciones de &Talón de Transporte",
     "Observaciones de Talón de Transporte="},
};

const QString kTituloEnvioPlataforma = QStringLiteral("Envío de Documentos a Plataforma Gaia Net");

// The article of the current line (empty when none).
QString ArticuloLinea(TZRBTable* Lineas)
{
    // Whether the table is open is asked first, so neither the empty check nor the field read runs
    // on a closed table. The code is trimmed, so a blank one also comes back empty and callers
    // need a single isEmpty() test.
    return Lineas->Active() && !TModuloDatos::EsTablaVacia(Lineas)
               ? Lineas->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed()
               : QString();
}

} // namespace tfOcliOferAcciones

using namespace tfOcliOferAcciones;

// Builds the window's extra controls in code and joins them to their handlers. The handlers are
// given by name as text, so renaming one means changing its string here as well. The tool bar, the
// observations memo, the stocks page and the address field must already exist when this runs.
void TfOCLIOFER::CrearAccionesFormulario()
{
    // The tool bar's document and sending buttons, after its stretch.
    pbMailing_EnviarEMail =
        AgregarBotonBarra(fBarra, "pbMailing_EnviarEMail",
                          QStringLiteral("Enviar el documento en formato PDF por Correo Electrónico"),
                          QStyle::SP_DialogYesButton, "pbMailing_EnviarEMailClick");
    pbWord_RevisarDocumento = AgregarBotonBarra(fBarra, "pbWord_RevisarDocumento",
                                                QStringLiteral("Crear/Revisar documento Word adjunto"),
                                                QStyle::SP_FileIcon, "pbWord_RevisarDocumentoClick");
    pbBorrar_DocumentoWord = AgregarBotonBarra(fBarra, "pbBorrar_DocumentoWord",
                                               QStringLiteral("Eliminar el documento Word adjunto"),
                                               QStyle::SP_TrashIcon, "pbBorrar_DocumentoWordClick");
    pbDocumentacionElectronica =
        AgregarBotonBarra(fBarra, "pbDocumentacionElectronica", QStringLiteral("Acceso a la Documentación Electrónica"),
                          QStyle::SP_FileDialogInfoView, "pbDocumentacionElectronicaClick");
    pbEnviar_GNE = AgregarBotonBarra(fBarra, "pbEnviar_GNE", QStringLiteral("Enviar la oferta a la plataforma GAIA NET"),
                                     QStyle::SP_DriveNetIcon, "pbEnviar_GNEClick");
    pbRechazar_DenegarLineas = AgregarBotonBarra(fBarra, "pbRechazar_DenegarLineas",
                                                 QStringLiteral("Denegar las líneas solicitadas y ofertadas de la oferta"),
                                                 QStyle::SP_DialogCancelButton, "pbRechazar_DenegarLineasClick");
    pbRechazar_DenegarLineas->setText(QStringLiteral("Denegar"));
    pbRechazar_DenegarLineas->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // The observations' pop-up.
    MenuObservaciones = new QMenu(this);
    // The menu belongs to the window and is reused: it is built once here and only popped up on
    // each right click.
    MenuObservaciones->setObjectName(QStringLiteral("MenuObservaciones"));
    for (const TClaveObservaciones& c : kClavesObservaciones) {
        QAction* a = MenuObservaciones->addAction(QString::fromUtf8(c.Texto));
        a->setObjectName(QLatin1String(c.Nombre));
        // The action is captured by value and passed on as the sender, because the handler finds
        // out which key to add from the action it receives.
        connect(a, &QAction::triggered, this, [this, a] { InsertarObservacionesDeOfertaClick(a); });
        // Appending inside the same loop keeps InsertarObservaciones in step with
        // kClavesObservaciones: the action at position 2 is the one for "Observaciones de
        // Albarán=".
        InsertarObservaciones << a;
    }
    // With this policy Qt emits customContextMenuRequested instead of showing the memo's own edit
    // menu. The signal's point is relative to the memo, while popup() wants screen coordinates,
    // hence mapToGlobal below.
    MemoObservaciones->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MemoObservaciones, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Punto) { MenuObservaciones->popup(MemoObservaciones->mapToGlobal(Punto)); });

    // The stocks page's breakdowns, under their figures.
    if (auto* g = qobject_cast<QGridLayout*>(TabSheetStocks->layout())) {
        // Makes one breakdown button and derives its handler from its object name:
        // pbVer_PendienteFabricar is joined to pbVer_PendienteFabricarClick. When the page's
        // layout is not a grid, the cast above gives null and none of the three buttons is
        // created.
        const auto boton = [&](const char* Nombre, const QString& Pista, int Columna) {
            auto* b = new QToolButton(TabSheetStocks);
            b->setObjectName(QLatin1String(Nombre));
            b->setToolTip(Pista);
            b->setText(QStringLiteral("..."));
            ConectarBoton(b, QLatin1String(Nombre) + QStringLiteral("Click"));
            g->addWidget(b, g->rowCount(), Columna);
            return b;
        };
        pbVer_DesglosePendienteEnviar = boton("pbVer_DesglosePendienteEnviar",
                                              QStringLiteral("Ver Desglose de la Cantidad Pendiente de Enviar"), 2);
        pbVer_DetallePendienteRecibir = boton("pbVer_DetallePendienteRecibir",
                                              QStringLiteral("Ver Desglose de la Cantidad Pendiente de Recibir"), 3);
        pbVer_PendienteFabricar = boton("pbVer_PendienteFabricar",
                                        QStringLiteral("Ver Desglose de la Cantidad Pendiente de Fabricar"), 4);
    }

    // The delivery addresses read again whenever their list is entered.
    fw::ui::AlEvento(EditCodigoDireccion, QEvent::FocusIn, [this] { Proteger([this] { AbrirDireccionesEnvio(); }); });
}

// ------------------------------------------------------------ observations

void TfOCLIOFER::InsertarObservacionesDeOfertaClick(QObject* Sender)
{
    // A sender that is not a QAction casts to null and, like an action outside the list, gives -1,
    // so nothing is added. Any other index is valid in the key table because both have the same
    // length and order.
    const qsizetype i = InsertarObservaciones.indexOf(qobject_cast<QAction*>(Sender));
    if (i >= 0)
        AnadirClaveObservaciones(QString::fromUtf8(kClavesObservaciones[i].Clave));
}

// ------------------------------------------------------------ stocks and addresses

void TfOCLIOFER::pbVer_DesglosePendienteEnviarClick(QObject*)
{
    // The article is taken from the current line at the moment of the click, so the breakdown
    // follows the line selected in Table2. Without the warehouse module, or with no article on the
    // line, the click does nothing.
    Proteger([this] {
        const QString articulo = ArticuloLinea(Table2);
        if (MDAlmacen && !articulo.isEmpty())
            MDAlmacen->VerDetalleCantidadPendienteEnviar(articulo);
    });
}

void TfOCLIOFER::pbVer_DetallePendienteRecibirClick(QObject*)
{
    // Same guards as the breakdown of the quantity to send; only the warehouse query differs.
    Proteger([this] {
        const QString articulo = ArticuloLinea(Table2);
        if (MDAlmacen && !articulo.isEmpty())
            MDAlmacen->VerDetalleCantidadPendienteRecibir(articulo);
    });
}

void TfOCLIOFER::pbVer_PendienteFabricarClick(QObject*)
{
    // Same guards again, for the quantity still to be manufactured.
    Proteger([this] {
        const QString articulo = ArticuloLinea(Table2);
        if (MDAlmacen && !articulo.isEmpty())
            MDAlmacen->VerDetalleCantidadPendienteFabricar(articulo);
    });
}

void TfOCLIOFER::AbrirDireccionesEnvio()
{
    // An open dataset is closed before loading, so that entering the list starts a new read rather
    // than keeping the rows of an earlier one.
    if (Direccion->Active())
        Direccion->Close();
    CargarDireccionesEnvio();
}

// ------------------------------------------------------------ documents and sending

void TfOCLIOFER::pbMailing_EnviarEMailClick(QObject*)
{
    Proteger([this] {
        // An offer number of 0 stands for no current offer, and then nothing is sent.
        if (MDOfertas && NumeroOfertaActual() != 0)
            MDOfertas->EnviarOfertaPorEMail(NumeroOfertaActual(), QString());
    });
}

void TfOCLIOFER::pbWord_RevisarDocumentoClick(QObject*)
{
    RevisarDocumentoWord();
}

void TfOCLIOFER::pbBorrar_DocumentoWordClick(QObject*)
{
    BorrarDocumentoWord();
}

void TfOCLIOFER::pbDocumentacionElectronicaClick(QObject* Sender)
{
    // A call without a sender passes the menu entry instead, so the shared handler receives an
    // object in both cases.
    DocumentacionElectronica1Click(Sender ? Sender : DocumentacionElectronica1);
}

void TfOCLIOFER::pbEnviar_GNEClick(QObject*)
{
    // Checks come first, then the question, then the sending: the user is not asked to confirm
    // something that cannot start. The early returns leave only this lambda, before the progress
    // message is shown.
    Proteger([this] {
        fw::db::TDbConnection* c = ConexionDocumento();
        const int oferta = NumeroOfertaActual();
        if (!c || oferta == 0)
            return;
        IPlataformaDocumentos* plataforma = PlataformaDocumentos();
        // The order of the test matters: the service is asked about its configuration only once it
        // is known to exist. A missing platform and an unconfigured one give the same notice.
        if (!plataforma || !plataforma->ServicioConfigurado(*c)) {
            MensajeAviso(QStringLiteral("No tiene configurado el servicio de GNE correctamente."));
            return;
        }
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Está seguro de enviar la Oferta actual a la plataforma GAIA NET?"),
                            QStringLiteral("NO"), respuesta);
        // Only the exact answer "SI" goes on; anything else ends here with nothing sent.
        if (respuesta != QLatin1String("SI"))
            return;
        // Each "ON" needs its "OFF" under the same title. From here on, both the normal path and
        // the exception path must take the message down.
        MostrarMensajeProgreso(QStringLiteral("ON"), kTituloEnvioPlataforma, QStringLiteral("Enviando documento..."),
                               QString());
        QString aviso;
        try {
            aviso = plataforma->ComprobarEnvioGaiaNet(QStringLiteral("Oferta"), oferta, QString(), 0);
        } catch (...) {
            // The progress message is removed before the same exception is thrown on, so Proteger
            // still receives the failure and the message does not stay on the screen.
            MostrarMensajeProgreso(QStringLiteral("OFF"), kTituloEnvioPlataforma, QString(), QString());
            throw;
        }
        MostrarMensajeProgreso(QStringLiteral("OFF"), kTituloEnvioPlataforma, QString(), QString());
        // Only a returned text that is not blank is shown; a blank one ends the action silently.
        if (!aviso.trimmed().isEmpty())
            MensajeAviso(aviso);
    });
}

// ------------------------------------------------------------ denial

void TfOCLIOFER::pbRechazar_DenegarLineasClick(QObject*)
{
    // Denies the lines in the database first, then has the offer's state assigned again, and
    // finally rereads header and lines so that the window shows the result.
    Proteger([this] {
        fw::db::TDbConnection* c = ConexionDocumento();
        const int oferta = NumeroOfertaActual();
        if (!c || !MDOfertas || oferta == 0)
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Está seguro de querer denegar las líneas solicitadas y ofertadas?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // Only lines still requested or offered change; those in any other state keep it. In an
        // offer with one 'Ofertada' and one 'Aceptada' line, only the first becomes 'Denegada'.
        if (!c->Exec(QStringLiteral("UPDATE LOFERTA SET Estado = 'Denegada' WHERE NumeroOferta = ? "
                                    "AND Estado IN ('Solicitada', 'Ofertada')"),
                     {oferta})
                 .Ok()) {
            // When the update fails, the database's own text is shown and the offer's state is
            // left alone.
            MensajeAviso(c->LastError().Text);
            return;
        }
        // This must follow the update of the lines and precede RefrescarCabecera, or the header
        // would be reread before its new state was assigned. Table2 is refreshed too, since the
        // update went past it straight to the database.
        MDOfertas->AsignaEstadoOferta(oferta);
        RefrescarCabecera();
        Table2->Refresh();
    });
}
