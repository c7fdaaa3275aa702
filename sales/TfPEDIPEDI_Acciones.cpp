// The order window's actions on the order shown: a work order launched for
// the current line, the order duplicated, printed directly or mailed, the
// state or delivery date of all its lines, the keyed sections of the
// observations, the attached Word document, the components' availability
// of a line, and the EDI programs opened on the order.
#include "sales/TfPEDIPEDI.h"

#include "common/services/PlataformaDocumentos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TDBMemo.h"
#include "production/TfPRODCDIS.h"
#include "production/TfPRODORDA.h"
#include "sales/PreseleccionesEDI.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfPEDICOMP.h"
#include "sales/TfPEDILCNF.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>
#include <stdexcept>

using fw::dataset::TDataSetState;

namespace tfPediPediAcciones {

// The entries of the observations' pop-up and the keys they add.
struct TClaveObservacionesPedido {
    // Object name of the menu action, read as Latin-1; Texto and Clave hold accented letters and
    // are read as UTF-8.
    const char* Nombre;
    const char* Texto;
    // Ends in "=", as the key of a section whose text is written after it.
    const char* Clave;
};
// The position of a row is its identity. CrearAccionesPedido makes one action per row in this
// order, and InsertarObservacionesDePedidoClick takes the position of the action clicked as the
// index here. A row can be added or moved without touching either, as long as both keep walking
// this same table.
constexpr TClaveObservacionesPedido kClavesPedido[] = {
    {"InsertarObservacionesDePedido", "Insertar Observaciones de &Pedido", "Observaciones de Pedido="},
    {"InsertarObservacionesDeAlbaran", "Insertar Observaciones de &Albarán", "Observaciones de Albarán="},
    {"InsertarObservacionesDeFactura", "Insertar Observaciones de &Factura", "Observaciones de Factura="},
    {"InsertarObservacionesDeListaDeEmpaque", "Insertar Observaciones de Lista de &Empaque",
     "Observaciones de Lista de Empaque="},
    {"InsertarObservacionesDeTalonDeTransporte", "Insertar Observaciones de &Talón de Transporte",
     "Observaciones de Talón de Transporte="},
    {"InsertarAvisoDePicking", "Insertar Aviso de Picking", "Aviso de Picking="},
    {"InsertarAvisoDeExpedicion", "Insertar Aviso de Expedición", "Aviso de Expedición="},
};

// The states accepted by the command that changes all the lines. The typed text is compared
// exactly, capitals included, so "pendiente" is refused while "Pendiente" passes.
const QStringList kEstadosLineaAcciones = {QStringLiteral("Previsto"), QStringLiteral("Pendiente"),
                                   QStringLiteral("Terminado"), QStringLiteral("Anulado")};

// The fields of a duplicate's header that never come from the original.
const QStringList kCamposNuevosCabecera = {
    QStringLiteral("NumeroRegistro"), QStringLiteral("Estado"), QStringLiteral("Fecha"),
    QStringLiteral("FechaSolicitudTPVVirtual"), QStringLiteral("FechaPagoTPVVirtual"),
    QStringLiteral("CodigoFPago"), QStringLiteral("PorcentajeIVAPortes"), QStringLiteral("PorcentajeRgoPortes")};

// Answers false when there is no data module, so callers treat that case as a refused permission
// and need no check of their own for it.
bool UsuarioPuedeAccion(const QString& Titulo)
{
    return ModuloDatos && ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), Titulo, QString());
}

// Opens a program by class and form name; the form made, or nullptr.
QWidget* AbrirProgramaPedido(const QString& Clase, const QString& NombreForm)
{
    if (!ModuloDatos)
        return nullptr;
    // LlamarPrograma hands the form back through this variable. It starts as null so that a call
    // that makes no form returns nullptr, which is what callers test before undoing their presets.
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(Clase, form, NombreForm, QStringLiteral("Create"));
    return form;
}

// Trimmed, so that a value padded with blanks still equals the literals it is compared with and a
// field of blanks counts as empty.
QString TextoCampoPedido(fw::dataset::TDataSet* Tabla, const char* Campo)
{
    return Tabla->FieldByName(QLatin1String(Campo))->AsString().trimmed();
}

} // namespace tfPediPediAcciones

using namespace tfPediPediAcciones;

// Adds this part's buttons, line commands and observation menu to widgets made earlier:
// fBarraPedido, PopupMenu1 and MemoObservaciones must exist before it is called, because all three
// are used without a check.
void TfPEDIPEDI::CrearAccionesPedido()
{
    QBoxLayout* barra = fBarraPedido;
    pbDuplicar = AgregarBotonBarra(barra, "pbDuplicar", QStringLiteral("Duplicar el pedido actual en otro nuevo"),
                                   QStyle::SP_FileDialogNewFolder, "pbDuplicarClick");
    pbImprimir = AgregarBotonBarra(barra, "pbImprimir", QStringLiteral("Imprimir el pedido actual"),
                                   QStyle::SP_FileDialogDetailedView, "pbImprimirClick");
    pbImprimir2 = AgregarBotonBarra(barra, "pbImprimir2", QStringLiteral("Imprimir el pedido actual directamente"),
                                    QStyle::SP_DialogSaveButton, "pbImprimir2Click");
    pbMailing_EnviarEMail =
        AgregarBotonBarra(barra, "pbMailing_EnviarEMail",
                          QStringLiteral("Enviar el documento en formato PDF por Correo Electrónico"),
                          QStyle::SP_DialogYesButton, "pbMailing_EnviarEMailClick");
    pbWord = AgregarBotonBarra(barra, "pbWord", QStringLiteral("Crear/Revisar documento Word adjunto"),
                               QStyle::SP_FileIcon, "pbWordClick");
    pbBorrar_DocumentoWord =
        AgregarBotonBarra(barra, "pbBorrar_DocumentoWord", QStringLiteral("Eliminar el documento Word adjunto"),
                          QStyle::SP_TrashIcon, "pbBorrar_DocumentoWordClick");
    pbAccederA_DisponibilidadComponentes = AgregarBotonBarra(
        barra, "pbAccederA_DisponibilidadComponentes", QStringLiteral("Disponibilidad de Componentes"),
        QStyle::SP_FileDialogContentsView, "pbAccederA_DisponibilidadComponentesClick");
    pb_FTP = AgregarBotonBarra(barra, "pb_FTP", QStringLiteral("Consulta del Buzón FTP"), QStyle::SP_DriveNetIcon,
                               "pb_FTPClick");
    // Text instead of a picture: the text-only style hides the icon passed when the button was
    // made.
    pb_FTP->setText(QStringLiteral("ftp"));
    pb_FTP->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pbDinero_SolicitarPagoTPVVirtual = AgregarBotonBarra(
        barra, "pbDinero_SolicitarPagoTPVVirtual", QStringLiteral("Solicitar el Pago mediante el TPV Virtual"),
        QStyle::SP_DialogApplyButton, "pbDinero_SolicitarPagoTPVVirtualClick");
    pbEDI_RespuestaPedido = AgregarBotonBarra(
        barra, "pbEDI_RespuestaPedido", QStringLiteral("Exportación de Mensajes EDI de Respuesta de Pedidos de Cliente"),
        QStyle::SP_ArrowUp, "pbEDI_RespuestaPedidoClick");

    // The lines' pop-up.
    const auto accion = [this](const char* Nombre, const QString& Texto, void (TfPEDIPEDI::*Manejador)(QObject*)) {
        QAction* a = PopupMenu1->addAction(Texto);
        a->setObjectName(QLatin1String(Nombre));
        // The action travels as Sender. Handlers here are member pointers, so a wrong name stops
        // the build, while the tool bar buttons above give theirs as text.
        connect(a, &QAction::triggered, this, [this, a, Manejador] { (this->*Manejador)(a); });
        return a;
    };
    PopupMenu1->addSeparator();
    LanzarunaOrdendeFabricacinconDilogo1 =
        accion("LanzarunaOrdendeFabricacinconDilogo1", QStringLiteral("Lanzar una Orden de Fabricación de la línea"),
               &TfPEDIPEDI::LanzarunaOrdendeFabricacinconDilogo1Click);
    CambiarelEstadoaTodaslasLneasnoTerminadas1 = accion(
        "CambiarelEstadoaTodaslasLneasnoTerminadas1", QStringLiteral("Cambiar el Estado a Todas las Líneas no Terminadas"),
        &TfPEDIPEDI::CambiarelEstadoaTodaslasLneasnoTerminadas1Click);
    CambiarlaFechadeEntregaaTodaslasLneas1 = accion(
        "CambiarlaFechadeEntregaaTodaslasLneas1", QStringLiteral("&Cambiar la Fecha de Entrega a Todas las Líneas"),
        &TfPEDIPEDI::CambiarlaFechadeEntregaaTodaslasLneas1Click);
    // Shares the handler of the tool bar button, so both entries follow the same checks; that
    // handler does not look at its Sender.
    AccesoaDisponibilidaddeComponentes1 =
        accion("AccesoaDisponibilidaddeComponentes1", QStringLiteral("Acceso a Disponibilidad de Componentes"),
               &TfPEDIPEDI::pbAccederA_DisponibilidadComponentesClick);
    IntroducciondeEstructurasVariables1 =
        accion("IntroducciondeEstructurasVariables1", QStringLiteral("&Introducción de Estructuras Variables"),
               &TfPEDIPEDI::IntroducciondeEstructurasVariables1Click);

    // The observations' pop-up.
    MenuObservaciones = new QMenu(this);
    MenuObservaciones->setObjectName(QStringLiteral("MenuObservaciones"));
    for (const TClaveObservacionesPedido& c : kClavesPedido) {
        QAction* a = MenuObservaciones->addAction(QString::fromUtf8(c.Texto));
        a->setObjectName(QLatin1String(c.Nombre));
        // The action itself must be the Sender: the one handler serves all these entries and tells
        // them apart by it.
        connect(a, &QAction::triggered, this, [this, a] { InsertarObservacionesDePedidoClick(a); });
        // Appended in the order of kClavesPedido, which keeps the list position equal to the table
        // index.
        InsertarObservaciones << a;
    }
    // The custom policy replaces the memo's standard menu and is what makes it emit the signal
    // connected below. The point of that signal belongs to the memo, and popup wants screen
    // coordinates, hence the mapping.
    MemoObservaciones->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MemoObservaciones, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Punto) { MenuObservaciones->popup(MemoObservaciones->mapToGlobal(Punto)); });
}

// ------------------------------------------------------------ work order

void TfPEDIPEDI::LanzarunaOrdendeFabricacinconDilogo1Click(QObject*)
{
    Proteger([this] { LanzarOrdenFabricacionLinea(); });
}

// Prepares the launch form from the current line and leaves the launch itself to that form:
// nothing is written to the order here. The refusals and both questions come before the form is
// opened, so a declined launch leaves no window behind.
void TfPEDIPEDI::LanzarOrdenFabricacionLinea()
{
    // The values are read from the current record of Table2, so a line still being edited could
    // launch a quantity or version that is cancelled afterwards.
    if (EditandoLineas()) {
        MensajeAviso(QStringLiteral("¡Debe cancelar o confirmar la edición previamente!"));
        return;
    }
    if (!Table2->Active() || TModuloDatos::EsTablaVacia(Table2))
        return;
    if (TextoCampoPedido(Table2, "Estado") == QLatin1String("Previsto")) {
        MensajeAviso(QStringLiteral("¡No puede lanzar una Orden de Fabricación de una previsión!"));
        return;
    }
    QString respuesta;
    // A NumeroOrden of 0 means the line has no work order. Another number does not forbid a second
    // one, but it has to be confirmed, with "NO" as the preset answer.
    if (const int orden = Table2->FieldByName(QStringLiteral("NumeroOrden"))->AsInteger(); orden != 0) {
        MensajeConfirmacion(QStringLiteral("¡Ya existe una Orden de Fabricación con el Número: ") + QString::number(orden)
                                + QStringLiteral(" asociada a la línea!. ¿Desea continuar igualmente?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            return;
    }
    const QString articulo = TextoCampoPedido(Table2, "CodigoArticulo");
    // A line can hold something that is not an article code, and without an article there is
    // nothing to manufacture or to look up a route for.
    if (!EsCodigoArticulo(articulo)) {
        MensajeAviso(QStringLiteral("¡La línea del pedido debe contener un artículo!"));
        return;
    }
    // Asked even after the question about an existing order, so such a line takes two
    // confirmations.
    MensajeConfirmacion(QStringLiteral("¿Realmente desea lanzar la Orden de Fabricación?"), QStringLiteral("NO"),
                        respuesta);
    if (respuesta == QLatin1String("NO"))
        return;
    const QString version = TextoCampoPedido(Table2, "Version");
    // A missing connection does not stop the launch; the route's observations are then simply left
    // empty.
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    QString ruta, observacionesRuta;
    if (c)
        c->ReadRows(QStringLiteral("SELECT CodigoRuta, Observaciones FROM RUTA WHERE CodigoArticulo = ? AND Version = ? "
                                   "ORDER BY CodigoRuta LIMIT 1"),
                    {articulo, version}, 2, [&](const QVariant* v) {
                        ruta = v[0].toString().trimmed();
                        // Taken from the first route by code among those of this article and
                        // version. They serve below as a fallback for a line without observations;
                        // with no route the text stays empty.
                        observacionesRuta = v[1].toString();
                    });
    // The cast gives null both when no form was made and when the form is of another class, so one
    // test covers the two.
    auto* lanzamiento = qobject_cast<TfPRODORDA*>(AbrirProgramaPedido(QStringLiteral("TfPRODORDA"), QStringLiteral("fPRODORDA")));
    if (!lanzamiento)
        return;
    lanzamiento->EsImportacionPedido = true;
    const int numero = NumeroRegistroActual();
    const QString linea = Table2->FieldByName(QStringLiteral("Linea"))->AsString();
    lanzamiento->EditDescripcion->setText(TextoCampoPedido(Table2, "Descripcion"));
    lanzamiento->EditNumeroPedido->setText(QString::number(numero) + u'/' + linea);
    lanzamiento->EditCodigoArticulo->setText(articulo);
    lanzamiento->EditCodigoCliente->setText(Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsString());
    lanzamiento->EditCantidad->setText(Table2->FieldByName(QStringLiteral("Cantidad"))->AsString());
    // A null or invalid delivery date is passed as an empty text rather than as a formatted date.
    const QDateTime entrega = Table2->FieldByName(QStringLiteral("FechaEntrega"))->AsDateTime();
    lanzamiento->EditFechaEntrega->setText(entrega.isValid() && !Table2->FieldByName(QStringLiteral("FechaEntrega"))->IsNull()
                                               ? fw::FechaRegional(entrega.date())
                                               : QString());
    lanzamiento->EditVersion->setEditText(version);
    const QString observacionesLinea = Table2->FieldByName(QStringLiteral("Observaciones"))->AsString();
    // The customer's reference goes first, then the line's observations or, when those are blank,
    // the route's. With SuPedido "A77" and SuLineaPedido "2" the first line reads "Su Pedido N.
    // A77/2".
    QString observaciones = QStringLiteral("Su Pedido N. ") + TextoCampoPedido(Table1, "SuPedido") + u'/'
                            + TextoCampoPedido(Table2, "SuLineaPedido") + QStringLiteral("\r\n")
                            + (observacionesLinea.trimmed().isEmpty() ? observacionesRuta : observacionesLinea);
    QString limpias;
    // When neither the line nor the route has observations, the text built above ends in its line
    // break; this step is there for that ending.
    QuitarCRLFFinal(observaciones, limpias);
    lanzamiento->EditObservaciones->setPlainText(limpias);
    // The launch form's own check, as its order-import button runs it.
    if (!lanzamiento->ValidacionDatosOK(lanzamiento->pbImportar_Pedido))
        lanzamiento->EditCodigoArticulo->setFocus();
}

// ------------------------------------------------------------ duplication

void TfPEDIPEDI::pbDuplicarClick(QObject*)
{
    // Asks for the date and then for the number or series, and leaves all the writing to
    // DuplicarPedido. The terms of the chosen series reach it through FormaPagoSerie and
    // ModalidadIVASerie, not as arguments, so both must be settled before the call.
    Proteger([this] {
        // Nothing may be in edit: DuplicarPedido copies the header from the fields in memory but
        // the lines from the stored table, and with an unsaved change the two would not match.
        if (EditandoCabecera() || EditandoLineas() || !Table1->Active() || TModuloDatos::EsTablaVacia(Table1))
            return;
        const int original = NumeroRegistroActual();
        QString texto = fw::FechaRegional(TModuloDatosModulo::Hoy().date());
        MensajePedirDato(QStringLiteral("Introduzca la Fecha del nuevo pedido: "), texto);
        // Keeps what comes before the first space, so "12/05/2024 00:00" is reduced to
        // "12/05/2024" before it is checked.
        texto = texto.trimmed().section(u' ', 0, 0);
        if (texto.isEmpty() || !ValidarFecha(texto, QStringLiteral("Fecha")))
            return;
        QDate fecha;
        fw::LeerFechaRegional(texto, fecha);
        // Cleared on every run, because the values of an earlier duplicate made with a series
        // would otherwise be applied to this one.
        FormaPagoSerie = 0;
        ModalidadIVASerie.clear();
        // The range in which a free number may be searched. It stays 1 to 999999999 without
        // series, and SerieDeNumero narrows it to the series otherwise.
        qlonglong numero = 0, desde = 1, hasta = 999999999;
        fw::db::TDbConnection* c = TMDPedidos::Conexion();
        if (!c)
            return;
        if (TMDPedidos::Parametro(QStringLiteral("Series")) != QLatin1String("SI")) {
            // Proposes the number after the highest one. With no orders stored the maximum is null
            // and reads as 0, so 1 is proposed.
            QString propuesto = QString::number(
                c->Scalar(QStringLiteral("SELECT MAX(NumeroRegistro) FROM PEDIDO")).toLongLong() + 1);
            MensajePedirDato(QStringLiteral("Introduzca el nuevo N.Registro:"), propuesto);
            // A text that is not a number converts to 0 and is turned away by the range check
            // below, with the same message as a number out of range.
            numero = propuesto.trimmed().toLongLong();
            if (numero < 1 || numero > 999999999) {
                MensajeAviso(QStringLiteral("¡No se ha podido duplicar el registro!. Motivo: ")
                             + QStringLiteral("El número de registro debe estar entre 1 y 999999999"));
                return;
            }
        } else {
            int serieActual = 0;
            QString modalidad;
            // This first call serves to find the series of the order shown, which is proposed to
            // the user. The range it leaves in desde and hasta is replaced by the second call,
            // made with the new number.
            TMDFacturacion::SerieDeNumero(original, serieActual, desde, hasta, modalidad);
            QString serie = QString::number(serieActual);
            MensajePedirDato(QStringLiteral("Introduzca la Serie del nuevo pedido:"), serie);
            serie = serie.trimmed();
            if (serie.isEmpty())
                return;
            // Stays false when the query returns no row. A text that is not a number is looked up
            // as series 0.
            bool existe = false;
            c->ReadRows(QStringLiteral("SELECT Codigo, FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"),
                        {serie.toInt()}, 3, [&](const QVariant* v) {
                            existe = true;
                            FormaPagoSerie = v[1].toInt();
                            ModalidadIVASerie = v[2].toString().trimmed();
                        });
            // -1 stands for no usable number, whether the series was not found or
            // SiguienteNumeroPedido returned it, so both end in the same message.
            numero = existe ? TMDPedidos::SiguienteNumeroPedido(serie.toInt()) : -1;
            // The test for -1 comes first, so SerieDeNumero is not asked about an invalid number.
            // When it succeeds, desde and hasta hold the range of the new number's series, which
            // keeps a renumbered duplicate inside it.
            if (numero == -1 || !TMDFacturacion::SerieDeNumero(numero, serieActual, desde, hasta, modalidad)) {
                // The row may have been read before the number failed, so its terms are dropped
                // instead of staying in the window.
                FormaPagoSerie = 0;
                ModalidadIVASerie.clear();
                MensajeAviso(QStringLiteral("¡No existe la Serie!"));
                return;
            }
        }
        const int nuevo = DuplicarPedido(QDateTime(fecha, QTime(0, 0)), numero, desde, hasta);
        if (nuevo == 0)
            return;
        // The header is read again before the search, since the new order was written through
        // another table object and Table1 may not hold it yet. The lines and the quantities kept
        // for the grid follow once the new order is current.
        Table1->Refresh();
        Table1->FindKey({nuevo});
        Table2->Refresh();
        OlvidarDatosRejilla();
    });
}

// Writes the header through a table object of its own, which leaves Table1 on the original as the
// source of the copy and does not run this window's handlers for Table1. The lines are then copied
// inside the database by SQL. A failure at any step throws to the single catch, which undoes both.
int TfPEDIPEDI::DuplicarPedido(const QDateTime& Fecha, qlonglong Numero, qlonglong Desde, qlonglong Hasta)
{
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (!c || !ModuloDatos)
        return 0;
    const int original = NumeroRegistroActual();
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    // True when the series sets a VAT mode of its own. With an empty mode or "S/Cuenta" the
    // freight percentages are copied from the original order instead of being worked out for the
    // customer and mode.
    const bool modalidad = !ModalidadIVASerie.isEmpty() && ModalidadIVASerie != QLatin1String("S/Cuenta");
    auto pedido = std::make_unique<TZRBTable>(this);
    pedido->SetDatabaseName(QStringLiteral("ZRBPDX"));
    pedido->SetTableName(QStringLiteral("PEDIDO"));
    if (!c->BeginTransaction()) {
        MensajeAviso(QStringLiteral("¡No se ha podido duplicar el registro!. Motivo: ") + c->LastError().Text);
        return 0;
    }
    QString motivo;
    int nuevo = 0;
    try {
        pedido->Open();
        pedido->Append();
        // Every stored field of the order shown, but those a new order has
        // of its own.
        for (fw::dataset::TField* f : Table1->Fields()) {
            // Calculated fields have no stored column, and the listed ones are either given below
            // or left as a new record has them, such as the dates of the card payment.
            if (f->Calculated() || kCamposNuevosCabecera.contains(f->FieldName(), Qt::CaseInsensitive))
                continue;
            // Null values are skipped, so those fields keep what Append gave them, and a field
            // that PEDIDO does not have is passed over.
            if (fw::dataset::TField* destino = pedido->FindField(f->FieldName()); destino && !f->IsNull())
                destino->SetValue(f->Value());
        }
        const auto campo = [&](const char* Nombre) { return pedido->FieldByName(QLatin1String(Nombre)); };
        campo("NumeroRegistro")->SetValue(Numero);
        campo("Estado")->SetAsString(QStringLiteral("Pendiente"));
        campo("Fecha")->SetAsDateTime(Fecha);
        // The payment method of the chosen series wins; 0 means it brought none and the original's
        // is kept.
        campo("CodigoFPago")->SetAsInteger(FormaPagoSerie != 0 ? FormaPagoSerie
                                                               : Table1->FieldByName(QStringLiteral("CodigoFPago"))->AsInteger());
        campo("PorcentajeIVAPortes")
            ->SetAsFloat(modalidad && MDAlmacen ? MDAlmacen->PorcentajeIVAPortes(cliente, ModalidadIVASerie)
                                                : Table1->FieldByName(QStringLiteral("PorcentajeIVAPortes"))->AsFloat());
        campo("PorcentajeRgoPortes")
            ->SetAsFloat(modalidad && MDAlmacen ? MDAlmacen->PorcentajeRgoPortes(cliente, ModalidadIVASerie)
                                                : Table1->FieldByName(QStringLiteral("PorcentajeRgoPortes"))->AsFloat());
        // A number another user took meanwhile moves to the next free one.
        ModuloDatos->GrabarRegistroSeguro(pedido.get(), campo("NumeroRegistro"), Desde, Hasta);
        // A save can fail without throwing and leave the record still being inserted. Being back
        // in browse state is taken as the proof that it was written; without this check the lines
        // would be copied under a header that does not exist.
        if (pedido->State() != TDataSetState::dsBrowse)
            throw std::runtime_error("¡El pedido no ha sido grabado!");
        // Read back from the record, because the safe save may have moved it to a number other
        // than Numero. The lines must follow this one.
        nuevo = campo("NumeroRegistro")->AsInteger();
        // The lines copied as they are under the new number, then made
        // pending, dated the new date, without work order or offer.
        QStringList columnas, valores;
        // Both lists grow in the same pass, so each column keeps its value at the same position. A
        // column added to the lines is copied without changing this code, provided Table2 has a
        // field for it.
        for (fw::dataset::TField* f : Table2->Fields()) {
            if (f->Calculated())
                continue;
            columnas << f->FieldName();
            // The key is the one column that changes in the copy; the rest are selected by their
            // own names.
            valores << (f->FieldName().compare(QLatin1String("NumeroRegistro"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral("NumeroRegistro + ?")
                            : f->FieldName());
        }
        // The first parameter is the distance between both numbers and the second picks the source
        // lines. Copying 1520 to 1533 passes 13, and 1520 + 13 gives 1533; a lower new number
        // works too, with a negative distance. The update runs after a successful insert and
        // touches the new order alone.
        if (!c->Exec(QStringLiteral("INSERT INTO LPEDIDO (") + columnas.join(QStringLiteral(", "))
                         + QStringLiteral(") SELECT ") + valores.join(QStringLiteral(", "))
                         + QStringLiteral(" FROM LPEDIDO WHERE NumeroRegistro = ?"),
                     {nuevo - original, original})
                 .Ok()
            || !c->Exec(QStringLiteral("UPDATE LPEDIDO SET Estado = ?, Fecha = ?, NumeroOrden = 0, NumeroOferta = 0, "
                                       "LineaOferta = 0 WHERE NumeroRegistro = ?"),
                        {QStringLiteral("Pendiente"), Fecha, nuevo})
                    .Ok())
            throw std::runtime_error(c->LastError().Text.toStdString());
        if (!c->Commit())
            throw std::runtime_error(c->LastError().Text.toStdString());
    } catch (const std::exception& e) {
        // The pending record is dropped before the transaction is undone, so the table object is
        // not destroyed while still inserting.
        fw::dataset::CancelarTrasFallo(pedido.get());
        c->Rollback();
        motivo = QString::fromStdString(e.what());
        // The failure may come after the number was read, for instance while copying lines.
        // Without this reset the caller would look for an order that was rolled back.
        nuevo = 0;
    }
    // Told once the transaction is closed, so it is not held open while the message waits for the
    // user.
    if (!motivo.isEmpty())
        MensajeAviso(QStringLiteral("¡No se ha podido duplicar el registro!. Motivo: ") + motivo);
    return nuevo;
}

// ------------------------------------------------------------ print and mail

void TfPEDIPEDI::ImprimirConfirmacion(bool Directa)
{
    if (!Table1->Active() || TModuloDatos::EsTablaVacia(Table1))
        return;
    // A shared preset, filled before the listing is opened. Equal ends in the three ranges narrow
    // it to this order, its customer and its date.
    TPreseleccionConfirmacion& p = PreseleccionConfirmacion();
    p.DesdeRegistro = p.HastaRegistro = NumeroRegistroActual();
    p.DesdeCliente = p.HastaCliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    p.DesdeFecha = p.HastaFecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
    // Without permission for the listing the order range goes back to 0, so the shared preset does
    // not keep pointing to this order.
    if (!UsuarioPuedeAccion(TfPEDILCNF::Titulo())) {
        p.DesdeRegistro = p.HastaRegistro = 0;
        return;
    }
    // Direct: the listing prints at once, without preview, and closes.
    ImpresionDirecta() = Directa;
    // The flag is shared as well: left set after a failed opening, it would make a later listing
    // print directly.
    if (!AbrirProgramaPedido(QStringLiteral("TfPEDILCNF"), QStringLiteral("fPEDILCNF")))
        ImpresionDirecta() = false;
}

void TfPEDIPEDI::pbImprimirClick(QObject*)
{
    Proteger([this] { ImprimirConfirmacion(false); });
}

void TfPEDIPEDI::pbImprimir2Click(QObject*)
{
    Proteger([this] { ImprimirConfirmacion(true); });
}

void TfPEDIPEDI::pbMailing_EnviarEMailClick(QObject*)
{
    Proteger([this] {
        if (NumeroRegistroActual() != 0)
            TMDPedidos::EnviarPedidoPorEMail(NumeroRegistroActual(), QString());
    });
}

// ------------------------------------------------------------ card payment

TfPEDIPEDI::TSolicitudPagoTPV& TfPEDIPEDI::SolicitudPagoTPVVirtual()
{
    // Built on the first call and returned by reference, so assigning to it replaces the service
    // for all the order windows. The text that the service fills in is passed on as the result,
    // and an empty one means success.
    static TSolicitudPagoTPV solicitud = [](int NumeroPedido, int CodigoCliente, double Importe) {
        QString resultado;
        TMDPedidos::SolicitarPagoTPVVirtual(NumeroPedido, CodigoCliente, Importe, resultado);
        return resultado;
    };
    return solicitud;
}

void TfPEDIPEDI::pbDinero_SolicitarPagoTPVVirtualClick(QObject*)
{
    Proteger([this] {
        // The checks go from the cheap to the final: order and connection, settings, payment
        // method and deliveries, earlier request. The total is worked out and the request sent
        // once all of them pass.
        const int numero = NumeroRegistroActual();
        fw::db::TDbConnection* c = TMDPedidos::Conexion();
        if (numero == 0 || !c)
            return;
        const QString configuracion = TMDPedidos::Parametro(QStringLiteral("CfgTPVVirtual"));
        if (configuracion.isEmpty()) {
            MensajeAviso(QStringLiteral("Debe tener rellenados los parámetros de configuración del TPV Virtual para "
                                        "solicitar el pago"));
            return;
        }
        // Only an order paid by the virtual point of sale's method and not
        // yet served.
        QString formaPago;
        ValorParametro(QStringLiteral("CodigoFPago"), configuracion, formaPago);
        // Either condition ends the command without a message, unlike the missing settings above
        // and the repeated request below.
        if (formaPago.trimmed() != TextoCampoPedido(Table1, "CodigoFPago")
            || c->Scalar(QStringLiteral("SELECT COUNT(*) FROM LALBARAN WHERE NumeroRegistro = ?"), {numero}).toInt() > 0)
            return;
        const fw::dataset::TField* solicitada = Table1->FieldByName(QStringLiteral("FechaSolicitudTPVVirtual"));
        // 30/12/1899 is day zero of the Delphi date type, so a field holding it counts as empty.
        // Any later date means a request was already made and blocks a second one.
        if (!solicitada->IsNull() && solicitada->AsDateTime().date() > QDate(1899, 12, 30)) {
            MensajeAviso(QStringLiteral("No puede volver a generar una solicitud de pago para este documento"));
            return;
        }
        TotalesPedido totales;
        // The amount is calculated again from the order's number instead of being taken from the
        // figures shown in the footer.
        TMDPedidos::CalculaTotalesPedido(numero, QString(), totales);
        const TSolicitudPagoTPV& solicitar = SolicitudPagoTPVVirtual();
        // The service can be replaced, so an empty function is possible; calling it would throw,
        // and it is reported as a failed request instead.
        const QString error =
            solicitar ? solicitar(numero, Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger(),
                                  totales.TotalPedido)
                      : QStringLiteral("¡No se ha podido solicitar el pago!");
        if (!error.isEmpty()) {
            MensajeAviso(error);
            return;
        }
        MensajeInformacion(QStringLiteral("Solicitud de pago enviada"));
        // The header is read again so that what the request stored in the order shows, before its
        // page is brought to the front.
        RefrescarCabecera();
        if (auto* pagina = findChild<QWidget*>(QStringLiteral("TabSheetTPVVirtual")))
            PageControl1->setCurrentWidget(pagina);
    });
}

// ------------------------------------------------------------ all lines

void TfPEDIPEDI::CambiarelEstadoaTodaslasLneasnoTerminadas1Click(QObject*)
{
    Proteger([this] {
        const int numero = NumeroRegistroActual();
        fw::db::TDbConnection* c = TMDPedidos::Conexion();
        // Table2 is closed further down, which would lose a line being edited.
        if (EditandoLineas() || numero == 0 || !c)
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Está seguro de querer cambiar el Estado a todas las líneas del pedido "
                                           "actual No Terminadas?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            return;
        // The current line's state is offered as the starting value; an order without lines starts
        // with an empty one.
        QString estado = TModuloDatos::EsTablaVacia(Table2) ? QString() : TextoCampoPedido(Table2, "Estado");
        MensajePedirDato(QStringLiteral("Introduzca el Nuevo Estado: "), estado);
        estado = estado.trimmed();
        if (estado.isEmpty())
            return;
        if (!kEstadosLineaAcciones.contains(estado)) {
            MensajeAviso(QStringLiteral("¡ El Estado seleccionado no es Correcto !"));
            return;
        }
        // A line a delivery note served is never cancelled.
        QString sql = QStringLiteral("UPDATE LPEDIDO SET Estado = ? WHERE NumeroRegistro = ? AND Estado <> ?");
        // Served lines are left out one by one, matched by order and line number, while the rest
        // of the order is still cancelled. The other states need no such condition.
        if (estado == QLatin1String("Anulado"))
            sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM LALBARAN A WHERE A.NumeroRegistro = "
                                  "LPEDIDO.NumeroRegistro AND A.LineaRegistro = LPEDIDO.Linea)");
        // Closed during the update and opened again whether it worked or not: an SQL error is
        // shown and the steps below still run.
        Table2->Close();
        if (!c->Exec(sql, {estado, numero, QStringLiteral("Terminado")}).Ok())
            MensajeAviso(c->LastError().Text);
        // The order's state depends on its lines, so it is brought up to date after they change
        // and before the header is read again.
        TMDPedidos::ActualizarEstadoPedido(numero);
        Table2->Open();
        OlvidarDatosRejilla();
        RefrescarCabecera();
    });
}

void TfPEDIPEDI::CambiarlaFechadeEntregaaTodaslasLneas1Click(QObject*)
{
    Proteger([this] {
        const int numero = NumeroRegistroActual();
        fw::db::TDbConnection* c = TMDPedidos::Conexion();
        if (EditandoLineas() || numero == 0 || !c)
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Está seguro de querer cambiar la Fecha de Entrega a todas las líneas del "
                                           "pedido actual?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            return;
        QString texto;
        // Offers the current line's date. With no lines or no date the text starts empty, and
        // accepting it empty cancels the change.
        if (!TModuloDatos::EsTablaVacia(Table2) && !Table2->FieldByName(QStringLiteral("FechaEntrega"))->IsNull())
            texto = fw::FechaRegional(Table2->FieldByName(QStringLiteral("FechaEntrega"))->AsDateTime().date());
        MensajePedirDato(QStringLiteral("Introduzca la nueva Fecha de Entrega: "), texto);
        texto = texto.trimmed();
        if (texto.isEmpty() || !ValidarFecha(texto, QStringLiteral("Fecha Entrega")))
            return;
        QDate fecha;
        fw::LeerFechaRegional(texto, fecha);
        Table2->Close();
        // Has no condition on the state, so finished and cancelled lines get the new date too,
        // unlike the change of state above.
        if (!c->Exec(QStringLiteral("UPDATE LPEDIDO SET FechaEntrega = ? WHERE NumeroRegistro = ?"),
                     {QDateTime(fecha, QTime(0, 0)), numero})
                 .Ok())
            MensajeAviso(c->LastError().Text);
        Table2->Open();
        // Only dates have changed, so the lines and the grid's quantities are read again but the
        // order's state is not recalculated.
        OlvidarDatosRejilla();
    });
}

// ------------------------------------------------------------ observations and documents

void TfPEDIPEDI::InsertarObservacionesDePedidoClick(QObject* Sender)
{
    // A Sender that is missing or is not one of these actions gives -1 and nothing is added. A
    // valid position is also the index of its key in kClavesPedido.
    const qsizetype i = InsertarObservaciones.indexOf(qobject_cast<QAction*>(Sender));
    if (i >= 0)
        AnadirClaveObservaciones(QString::fromUtf8(kClavesPedido[i].Clave));
}

void TfPEDIPEDI::pbWordClick(QObject*)
{
    RevisarDocumentoWord();
}

void TfPEDIPEDI::pbBorrar_DocumentoWordClick(QObject*)
{
    BorrarDocumentoWord();
}

// ------------------------------------------------------------ other programs

void TfPEDIPEDI::pbAccederA_DisponibilidadComponentesClick(QObject*)
{
    Proteger([this] {
        if (!Table2->Active() || TModuloDatos::EsTablaVacia(Table2) || !MDAlmacen)
            return;
        const QString articulo = TextoCampoPedido(Table2, "CodigoArticulo");
        // The availability form works by route, while the line stores a version, so the version is
        // translated first.
        const QString ruta = MDAlmacen->VersionARuta(articulo, TextoCampoPedido(Table2, "Version"), QString());
        if (!UsuarioPuedeAccion(TfPRODCDIS::Titulo()))
            return;
        auto* consulta =
            qobject_cast<TfPRODCDIS*>(AbrirProgramaPedido(QStringLiteral("TfPRODCDIS"), QStringLiteral("fPRODCDIS")));
        if (!consulta)
            return;
        consulta->EditCodigoArticulo->setText(articulo);
        consulta->EditCodigoRuta->setEditText(ruta);
        // Written in the regional format because it goes into a text field, as if the user had
        // typed it.
        consulta->EditCantidad->setText(fw::NumeroGeneralRegional(Table2->FieldByName(QStringLiteral("Cantidad"))->AsFloat()));
        // Runs the query at once, as pressing the button would; the three fields must be filled
        // before it.
        consulta->pbAplicarClick(consulta->pbAplicar);
    });
}

void TfPEDIPEDI::pb_FTPClick(QObject*)
{
    Proteger([this] {
        if (!Table1->Active() || TModuloDatos::EsTablaVacia(Table1)
            || !UsuarioPuedeAccion(QStringLiteral("Consulta del Buzón FTP")))
            return;
        // Filled before the form is opened, since the form gets no arguments. If it cannot be
        // opened, the preset returns to its defaults so that a later opening does not start on
        // this customer.
        TPreseleccionBuzonFTP& p = PreseleccionBuzonFTP();
        p.CodigoCliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        p.Pagina = QStringLiteral("PagORDRSP");
        if (!AbrirProgramaPedido(QStringLiteral("TfODETCFTP"), QStringLiteral("fODETCFTP")))
            p = TPreseleccionBuzonFTP();
    });
}

void TfPEDIPEDI::pbEDI_RespuestaPedidoClick(QObject*)
{
    Proteger([this] {
        if (!Table1->Active() || TModuloDatos::EsTablaVacia(Table1)
            || !UsuarioPuedeAccion(QStringLiteral("Exportación de Mensajes EDI de Respuesta de Pedidos de Cliente")))
            return;
        TPreseleccionRespuestaEDI& p = PreseleccionRespuestaEDI();
        p.CodigoCliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
        // Both ends are the same order, and the same date below, so the export is limited to the
        // order shown. As with the mailbox, the preset is emptied when the program does not open.
        p.DesdePedido = p.HastaPedido = NumeroRegistroActual();
        p.DesdeFecha = p.HastaFecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
        if (!AbrirProgramaPedido(QStringLiteral("TfODETEORS"), QStringLiteral("fODETEORSS")))
            p = TPreseleccionRespuestaEDI();
    });
}

void TfPEDIPEDI::IntroducciondeEstructurasVariables1Click(QObject*)
{
    Proteger([this] {
        if (!Table2->Active() || TModuloDatos::EsTablaVacia(Table2) || NumeroRegistroActual() == 0)
            return;
        // Opened for one line, identified by order and line number, which is why an empty grid or
        // order 0 stops before this. It can live on the stack because ShowModal does not return
        // until it is closed.
        TfPEDICOMP estructuras(NumeroRegistroActual(), Table2->FieldByName(QStringLiteral("Linea"))->AsInteger(),
                               TextoCampoPedido(Table2, "CodigoArticulo"), TextoCampoPedido(Table2, "Version"), this);
        estructuras.ShowModal();
    });
}

// ------------------------------------------------------------ e-document platform

void TfPEDIPEDI::pbImportar3_GAIANETClick(QObject*)
{
    Proteger([this] {
        // The reading belongs to the EDI module, through the platform's
        // hand-over: without it no file is asked for that cannot be read.
        IPlataformaDocumentos* plataforma = PlataformaDocumentos();
        if (!plataforma || !plataforma->ImportacionDisponible()) {
            MensajeInformacion(kSinPlataformaDocumentos);
            return;
        }
        if (EditandoCabecera() || EditandoLineas())
            return;
        // The open dialog starts in the platform's folder.
        QString archivo = plataforma->CarpetaDocumentos();
        // The trailing slash marks the path as a folder and not as a file name: "/docs" becomes
        // "/docs/". An empty folder stays empty, so the dialog is not sent to the root.
        if (!archivo.isEmpty() && !archivo.endsWith(u'/'))
            archivo += u'/';
        // The same variable carries the starting folder in and the chosen file out.
        if (!PuertaPantallas().DialogoAbrirArchivo(this, QStringLiteral("Abrir"), QStringLiteral("Archivos XML (*.xml)"),
                                                   archivo))
            return;
        if (archivo.isEmpty())
            return;
        // Gives the number of the order created; 0 means there is none, and the window stays as it
        // was.
        const int numero = plataforma->ImportarDocumento(QStringLiteral("Pedido"), archivo);
        if (numero == 0)
            return;
        // The state is settled before the header is read again, so the refreshed record already
        // has it. The refresh in turn has to come before the search, or the new order might not be
        // found.
        TMDPedidos::ActualizarEstadoPedido(numero);
        Table1->Refresh();
        Table1->FindKey({numero});
        Table2->Refresh();
    });
}
