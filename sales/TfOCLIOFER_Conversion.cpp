// The offer window's follow-up of accepted offers: the selected lines made a
// customer order (one transaction: header, lines, offer states, production
// routes) and their work orders launched after it; a line's route made a
// work-order template; the route's changes followed in production; and the
// offer duplicated or revised.
#include "sales/TfOCLIOFER.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/ValoresInicialesProgramas.h"
#include "data/TZRBTable.h"
#include "helpers/Fechas.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "production/TMDProduccion.h"
#include "production/TfPRODLANZ.h"
#include "production/TfPRODORDA.h"
#include "sales/ConversionOfertas.h"
#include "sales/PanelRutaAuxiliar.h"
#include "sales/RutasAuxiliares.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include <memory>

using fw::dataset::TDataSetState;
using rutasAuxiliares::TClaveRuta;

namespace tfOcliOferConversion {

// Shown before any check on the selected lines; an answer other than SI ends the conversion with
// nothing read or written.
const QString kPreguntaLanzar = QStringLiteral(
    "¿Está seguro de querer lanzar el pedido y las órdenes de fabricación de las líneas seleccionadas?");
const QString kPreguntaDescripcion = QStringLiteral(
    "¿Desea copiar la descripción ampliada de las líneas de la oferta al artículo correspondiente?");
const QString kPreguntaDocumentacion =
    QStringLiteral("¿Desea copiar la documentación electrónica de la oferta al pedido?");
const QString kPedidoNoGrabado = QStringLiteral("¡ El pedido no ha sido grabado !");
const QString kTituloProgresoConversion = QStringLiteral("Creando Pedido");
const QString kSinArticulo = QStringLiteral("¡La línea del pedido debe contener un artículo!");
// Asked when a component of the route is saved or deleted and the offer line already has work
// orders. The answer is kept in ActualizarComponentesAuxEnRutaOF, and a later change asks again
// only while that member is empty.
const QString kPreguntaComponentes =
    QStringLiteral("¿Desea actualizar los cambios que realice sobre los componentes de la Ruta Auxiliar, en los "
                   "componentes de la Ruta y de la Orden de Fabricación asociadas?");
// The counterpart for operation times, with its answer kept apart in ActualizarTiemposAuxEnRutaOF,
// so the user can follow times in production and not components, or the reverse.
const QString kPreguntaTiempos =
    QStringLiteral("¿Desea actualizar los tiempos de las operaciones en la Ruta y en las Órdenes de Fabricación "
                   "asociadas?");

// One offer line to convert, as read before anything is written.
struct TLineaConversion {
    // Number of the line within the offer; together with the offer number it is the key for every
    // later read and update of LOFERTA.
    int Linea = 0;
    // The article code and the version are trimmed on reading because they serve as keys and as
    // form input; both descriptions keep their stored text.
    QString CodigoArticulo, Descripcion, DescripcionAmpliada, Version;
    double Cantidad = 0;
    QDateTime FechaEntrega;
    TClaveRuta Ruta; // empty when the line has no route of its article
    // Turns false only when open work orders use the route and the user declines to replace it.
    // The order line is still created then; only the export to the production route is skipped.
    bool SustituirRuta = true;
    // Stays 0 until the order line has been written inside the transaction; the work-order loop
    // then builds the order reference from it.
    int LineaPedido = 0;
};

// Reduces the dialog's answer to exactly SI or NO. NO is the default, and whatever else comes back
// also counts as NO. The result is never empty, which matters because the members that remember an
// answer use an empty string for "not asked yet".
QString PreguntarConversion(const QString& Texto)
{
    QString respuesta;
    MensajeConfirmacion(Texto, QStringLiteral("NO"), respuesta);
    return respuesta == QLatin1String("SI") ? QStringLiteral("SI") : QStringLiteral("NO");
}

// The first route of a line's own article.
TClaveRuta RutaLineaConversion(fw::db::TDbConnection& C, int Oferta, int Linea, const QString& Articulo)
{
    // Stays empty when the article has no route under this offer line; callers test that with
    // Vacia().
    TClaveRuta r;
    const QString documento = rutasAuxiliares::Documento(Oferta, Linea);
    C.ReadRows(QStringLiteral("SELECT CodigoRuta FROM RUTAAUX WHERE NumeroDocumento = ? AND CodigoArticulo = ? "
                              "ORDER BY CodigoRuta"),
               {documento, Articulo}, 1, [&](const QVariant* v) {
                   // The rows arrive ordered by CodigoRuta and the callback runs for each of them,
                   // so this test keeps the lowest code and ignores the rest: with routes A and B,
                   // A is returned.
                   if (r.Vacia())
                       r = {documento, Articulo, v[0].toString().trimmed()};
               });
    return r;
}

} // namespace tfOcliOferConversion

using namespace tfOcliOferConversion;

// Adds the two entry points of the conversion to widgets that must already exist: the popup menu
// and, when there is one, the route panel. Qt parentage owns both, the menu its action and the
// panel its button, so nothing here is deleted by hand.
void TfOCLIOFER::CrearAccionesConversion()
{
    LanzarPedidoYOdenes1 =
        PopupMenu1->addAction(QStringLiteral("Lanzar Pedido y Órdenes de Fabricación de las Líneas Seleccionadas"));
    LanzarPedidoYOdenes1->setObjectName(QStringLiteral("LanzarPedidoYOdenes1"));
    connect(LanzarPedidoYOdenes1, &QAction::triggered, this,
            [this] { LanzarPedidoYOdenesClick(LanzarPedidoYOdenes1); });
    // The template button beside the route panel's own.
    if (Rutas && Rutas->pbCrearRuta)
        for (QGridLayout* g : Rutas->findChildren<QGridLayout*>())
            if (g->indexOf(Rutas->pbCrearRuta) >= 0) {
                // Created only once the layout holding pbCrearRuta is found; indexOf gives -1 for
                // the other layouts. If none holds it, no template button is made.
                pbExportar2_RutaAuxiliar = new QToolButton(Rutas);
                pbExportar2_RutaAuxiliar->setObjectName(QStringLiteral("pbExportar2_RutaAuxiliar"));
                pbExportar2_RutaAuxiliar->setToolTip(
                    QStringLiteral("Crear una Plantilla de Orden de Trabajo a partir de la Ruta Auxiliar actual"));
                pbExportar2_RutaAuxiliar->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
                connect(pbExportar2_RutaAuxiliar, &QToolButton::clicked, this,
                        [this] { pbExportar2_RutaAuxiliarClick(pbExportar2_RutaAuxiliar); });
                // columnCount() is one past the last column index, so a grid using columns 0 to 3
                // gets the button in column 4 of the first row and no existing widget is
                // displaced.
                g->addWidget(pbExportar2_RutaAuxiliar, 0, g->columnCount());
                break;
            }
}

// True only when the route has components that are not articles and the user lacks Total access to
// the article program, in other words when they could not be created on the user's behalf. Both
// the order conversion and the template export stop on it before writing.
bool TfOCLIOFER::FaltanComponentesSinPermiso(const TClaveRuta& Ruta)
{
    // An empty route or a missing connection answers false, so a line without a route is not held
    // back. The permission is looked up only after a missing component has been found.
    fw::db::TDbConnection* c = ConexionDocumento();
    if (!c || Ruta.Vacia() || conversionOfertas::ComponentesSinArticulo(*c, Ruta).isEmpty())
        return false;
    // Without the data module the access level cannot be read, and that counts as having no
    // permission.
    return !ModuloDatos
           || ModuloDatos->TipoAccesoPrograma(TModuloDatos::CodigoUsuarioActual(), conversionOfertas::kProgramaArticulos,
                                              QString())
                  != QLatin1String("Total");
}

// ------------------------------------------------------------ offer lines into an order and work orders

void TfOCLIOFER::LanzarPedidoYOdenesClick(QObject*)
{
    // The work runs in three stages whose order matters: check and ask everything, write the order
    // in one transaction, then launch the work orders once it is committed. A return inside the
    // lambda ends the whole action.
    Proteger([this] {
        // The lines are read again from the database by number, so values still being edited in
        // the grid would not reach the order.
        if (EditandoCabecera() || EditandoLineas() || !Table2->Active())
            return;
        // The order's lines are priced in the offer's currency.
        if (!ComprobarMonedaDocumento(textosOfertaCliente::kALaOferta, false))
            return;
        if (PreguntarConversion(kPreguntaLanzar) != QLatin1String("SI"))
            return;
        fw::db::TDbConnection* c = ConexionDocumento();
        // The fallback below reads the current row of Table2, so the table must have one.
        if (!c || TModuloDatos::EsTablaVacia(Table2))
            return;
        const int oferta = NumeroOfertaActual();
        // With no line selected in the grid, the line under the cursor is the one converted.
        QList<int> numeros = LineasSeleccionadasRejilla();
        if (numeros.isEmpty())
            numeros << Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();

        // Everything is checked before anything is written.
        QList<TLineaConversion> lineas;
        // One line that fails a check ends the action for all of them, so an order never holds
        // just part of the selection because of a refused line.
        for (const int n : numeros) {
            TLineaConversion l;
            l.Linea = n;
            bool hay = false;
            c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Descripcion, DescripcionAmpliada, Version, Cantidad, "
                                       "FechaEntrega FROM LOFERTA WHERE NumeroOferta = ? AND Linea = ?"),
                        {oferta, n}, 6, [&](const QVariant* v) {
                            hay = true;
                            l.CodigoArticulo = v[0].toString().trimmed();
                            l.Descripcion = v[1].toString();
                            l.DescripcionAmpliada = v[2].toString();
                            l.Version = v[3].toString().trimmed();
                            l.Cantidad = fw::db::NumeroDeValor(v[4]);
                            l.FechaEntrega = fw::db::FechaDeValor(v[5]);
                        });
            // A selected line that is no longer in the database is left out without a message, and
            // the others go on.
            if (!hay)
                continue;
            // Lines without an article keep an empty route, which the component check below lets
            // through.
            if (!l.CodigoArticulo.isEmpty())
                l.Ruta = RutaLineaConversion(*c, oferta, n, l.CodigoArticulo);
            if (FaltanComponentesSinPermiso(l.Ruta)) {
                MensajeAviso(conversionOfertas::kFaltanComponentes);
                return;
            }
            // Keeps an offer line from being ordered twice; the order lines written further down
            // carry the offer and line numbers that tie them to it.
            if (conversionOfertas::TienePedidoLineaOferta(*c, oferta, n)) {
                MensajeAviso(QStringLiteral("La línea ") + QString::number(n)
                             + QStringLiteral(" ya tiene pedido asociado."));
                return;
            }
            lineas << l;
        }
        // Reached with an empty list when none of the selected lines exists any longer.
        if (lineas.isEmpty())
            return;
        // A production route open work orders are made on is replaced only
        // when the user says so.
        for (TLineaConversion& l : lineas)
            if (!l.Ruta.Vacia()
                && conversionOfertas::RutaEnOrdenesAbiertas(*c, l.Ruta.CodigoArticulo, l.Ruta.CodigoRuta))
                l.SustituirRuta = PreguntarConversion(conversionOfertas::kRutaEnOrdenesAbiertas) == QLatin1String("SI");
        // Both answers are kept in members and asked for only while these are empty. Asking here,
        // ahead of BeginTransaction, also keeps these dialogs from holding the transaction open.
        if (CopiarDescAmpliadaArticulo.isEmpty())
            CopiarDescAmpliadaArticulo = PreguntarConversion(kPreguntaDescripcion);
        if (CopiarDocumentacionElectronicaAlPedido.isEmpty())
            CopiarDocumentacionElectronicaAlPedido = PreguntarConversion(kPreguntaDocumentacion);

        // The number, and the terms of the series typed.
        int serie = 0;
        // 0 here means the series sets no payment terms, so those of the offer are used.
        int formaPagoSerie = 0;
        QString modalidadSerie;
        qlonglong desde = 0, hasta = 0;
        if (TMDPedidos::Parametro(QStringLiteral("Series")) == QLatin1String("SI")) {
            // The lowest series code is offered as the default answer; clearing it ends the
            // conversion with nothing written.
            QString respuesta =
                c->Scalar(QStringLiteral("SELECT Codigo FROM SERIE ORDER BY Codigo LIMIT 1")).toString().trimmed();
            MensajePedirDato(QStringLiteral("Introduzca la Serie por Defecto:"), respuesta);
            if (respuesta.trimmed().isEmpty())
                return;
            bool ok = false;
            // Text that is not a number is looked up as series 0, so it is refused unless SERIE
            // has a row with that code.
            serie = respuesta.trimmed().toInt(&ok);
            if (!ok)
                serie = 0;
            bool existe = false;
            c->ReadRows(QStringLiteral("SELECT FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"), {serie}, 2,
                        [&](const QVariant* v) {
                            existe = true;
                            formaPagoSerie = int(fw::db::NumeroDeValor(v[0]));
                            modalidadSerie = v[1].toString().trimmed();
                        });
            // A series must exist and also be able to give a number; -1 from SiguienteNumeroPedido
            // is treated like an unknown series.
            if (!existe || TMDPedidos::SiguienteNumeroPedido(serie) == -1) {
                MensajeAviso(textosOfertaCliente::kNoExisteSerie);
                return;
            }
        }
        // Only a proposal: the number that counts is read back from the record after it has been
        // saved.
        const int numeroPropuesto = TMDPedidos::SiguienteNumeroPedido(serie);
        // A number another user takes meanwhile moves on within the series.
        if (serie != 0) {
            // SerieDeNumero fills desde and hasta with the number range of the series. When it
            // fails both go back to 0, and the test on hasta at saving time then picks the save
            // without limits.
            int s = 0;
            QString m;
            if (!TMDFacturacion::SerieDeNumero(numeroPropuesto, s, desde, hasta, m))
                desde = hasta = 0;
        }
        // Reads the offer header from the current record of Table1, so that table must stay on
        // this offer until the order header has been filled.
        const auto campoOferta = [this](const char* Campo) { return Table1->FieldByName(QLatin1String(Campo)); };
        const int cliente = campoOferta("CodigoCliente")->AsInteger();
        const int moneda = campoOferta("CodigoMoneda")->AsInteger();
        const QDateTime hoy = TModuloDatosModulo::Hoy();
        // The state given to every order line comes from a parameter, while the header is created
        // as Pendiente.
        const QString situacionLinea = TMDPedidos::Parametro(QStringLiteral("SituacionPedido"));

        // Header, lines, offer states and production routes: one transaction.
        auto pedido = std::make_unique<TZRBTable>(this);
        // The table has the form as its parent, but the unique_ptr deletes it when the action
        // ends, so repeated conversions do not pile up tables on the form.
        pedido->SetDatabaseName(QStringLiteral("ZRBPDX"));
        pedido->SetTableName(QStringLiteral("PEDIDO"));
        // The progress window from the order's creation to the last work
        // order launched, closed however the conversion ends.
        MostrarMensajeProgreso(QStringLiteral("ON"), kTituloProgresoConversion, QString(), QString());
        // Runs on every way out from here on: the failed start of the transaction, the return
        // after a rollback and the normal end. A new early return therefore needs no closing call
        // of its own.
        const auto cerrarProgreso = qScopeGuard(
            [] { MostrarMensajeProgreso(QStringLiteral("OFF"), kTituloProgresoConversion, QString(), QString()); });
        const auto progreso = [](const QString& Mensaje) {
            MostrarMensajeProgreso(QString(), kTituloProgresoConversion, Mensaje, QString());
        };
        progreso(QStringLiteral("Creando Pedido ") + QString::number(numeroPropuesto));
        if (!c->BeginTransaction()) {
            MensajeAviso(textosOfertaCliente::kTransaccionNoCompletada);
            return;
        }
        // Empty means success. The catch block stores the error text here so that the message is
        // shown after the rollback, not while the transaction is still open.
        QString motivo;
        int numero = 0;
        // Counts route rows that could not be saved. They do not undo the order; the user is told
        // the number after the commit.
        int noGrabadas = 0;
        try {
            pedido->Open();
            pedido->Append();
            const auto campo = [&](const QString& Nombre) { return pedido->FieldByName(Nombre); };
            campo(QStringLiteral("NumeroRegistro"))->SetAsInteger(numeroPropuesto);
            campo(QStringLiteral("Fecha"))->SetAsDateTime(hoy);
            campo(QStringLiteral("CodigoCliente"))->SetAsInteger(cliente);
            if (serie != 0)
                campo(QStringLiteral("CodigoSerie"))->SetAsInteger(serie);
            // Null offer fields are skipped, so whatever the new record holds for them remains.
            // Names are the same in both tables except SuReferencia, which becomes SuPedido. The
            // assignments below come afterwards and win over a copied value.
            for (const QString& n : fw::ventas::kCamposOfertaPedido)
                if (!Table1->FieldByName(n)->IsNull())
                    campo(n == QLatin1String("SuReferencia") ? QStringLiteral("SuPedido") : n)
                        ->SetValue(Table1->FieldByName(n)->Value());
            // The payment terms of the series take precedence: with 5 in the series and 2 in the
            // offer the order gets 5, and with 0 in the series it gets 2.
            campo(QStringLiteral("CodigoFPago"))
                ->SetAsInteger(formaPagoSerie != 0 ? formaPagoSerie : campoOferta("CodigoFPago")->AsInteger());
            campo(QStringLiteral("Estado"))->SetAsString(QStringLiteral("Pendiente"));
            // An empty modality or S/Cuenta leaves the offer's carriage percentages in force. Any
            // other one has them worked out again for this customer, provided the warehouse module
            // is there.
            const bool modalidad = !modalidadSerie.isEmpty() && modalidadSerie != QLatin1String("S/Cuenta");
            campo(QStringLiteral("PorcentajeIVAPortes"))
                ->SetAsFloat(modalidad && MDAlmacen ? MDAlmacen->PorcentajeIVAPortes(cliente, modalidadSerie)
                                                    : campoOferta("PorcentajeIVAPortes")->AsFloat());
            campo(QStringLiteral("PorcentajeRgoPortes"))
                ->SetAsFloat(modalidad && MDAlmacen ? MDAlmacen->PorcentajeRgoPortes(cliente, modalidadSerie)
                                                    : campoOferta("PorcentajeRgoPortes")->AsFloat());
            // If the customer row is missing the callback does not run, and CIF stays as the new
            // record had it.
            c->ReadRows(QStringLiteral("SELECT CIF, TextoAviso FROM CLIENTE WHERE Codigo = ?"), {cliente}, 2,
                        [&](const QVariant* v) {
                            campo(QStringLiteral("CIF"))->SetAsString(v[0].toString().trimmed());
                            if (ModuloDatos && !v[1].toString().trimmed().isEmpty())
                                ModuloDatos->MostrarAviso(QStringLiteral("Aviso de Pedido:"), v[1].toString());
                        });
            if (ModuloDatos) {
                // With a known range the save is given its limits, so that a replacement number
                // stays in the chosen series; otherwise only the number field is passed.
                if (serie != 0 && hasta > 0)
                    ModuloDatos->GrabarRegistroSeguro(pedido.get(), campo(QStringLiteral("NumeroRegistro")), desde,
                                                      hasta);
                else
                    ModuloDatos->GrabarRegistroSeguro(pedido.get(), campo(QStringLiteral("NumeroRegistro")));
            } else {
                pedido->Post();
            }
            // A dataset returns to browse state after a successful post. Still being in insert
            // state means the header was not stored, and lines must not be written for it.
            if (pedido->State() != TDataSetState::dsBrowse)
                throw std::runtime_error(kPedidoNoGrabado.toStdString());
            // The save may have moved to another number. If 1200 was proposed and 1201 was stored,
            // the documents, lines and work orders below must all use 1201.
            numero = campo(QStringLiteral("NumeroRegistro"))->AsInteger();
            // Copies the document records, not the files: the new rows repeat the same Ubicacion
            // under the order's key. The keys are passed as text because ClaveTabla is shared by
            // different tables. The insert runs only when the answer was SI.
            if (CopiarDocumentacionElectronicaAlPedido == QLatin1String("SI")
                && !c->Exec(QStringLiteral("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion, "
                                           "Descripcion) SELECT 'PEDIDO', ?, Nombre, Ubicacion, Descripcion FROM "
                                           "VARUZUZO WHERE NombreTabla = 'OFERTA' AND ClaveTabla = ?"),
                            {QString::number(numero), QString::number(oferta)})
                        .Ok())
                throw std::runtime_error(c->LastError().Text.toStdString());
            int linea = 1;
            for (TLineaConversion& l : lineas) {
                progreso(QStringLiteral("Creando Línea de Pedido ") + QString::number(numero)
                         + QStringLiteral(" Linea ") + QString::number(linea));
                // Holds six numbers in the order of the SELECT: price at 0, discounts at 1 to 3,
                // IVA at 4 and Rgo at 5. Changing the column list means changing every index
                // below.
                QVariantList v;
                bool hay = false;
                c->ReadRows(QStringLiteral("SELECT Precio, Dto1, Dto2, Dto3, PorcentajeIVA, PorcentajeRgo FROM "
                                           "LOFERTA WHERE NumeroOferta = ? AND Linea = ?"),
                            {oferta, l.Linea}, 6, [&](const QVariant* f) {
                                hay = true;
                                for (int i = 0; i < 6; ++i)
                                    v << fw::db::NumeroDeValor(f[i]);
                            });
                // The line was there during the checks but can have been deleted since. Without
                // this test v would be empty and the indexing below invalid.
                if (!hay)
                    throw std::runtime_error("¡No existe la línea de oferta!");
                // The warehouse module works out the amount from quantity, price, the three
                // discounts and the currency. Without it the amount is quantity by price, so 10
                // units at 2.5 give 25.
                const double importe = MDAlmacen ? MDAlmacen->CalculaImporteLinea(l.Cantidad, v[0].toDouble(),
                                                                                   v[1].toDouble(), v[2].toDouble(),
                                                                                   v[3].toDouble(), moneda)
                                                 : l.Cantidad * v[0].toDouble();
                // The values must follow the column list exactly; importe sits between the third
                // discount and the IVA percentage. A delivery date that is not valid is stored as
                // null. NumeroOferta and LineaOferta link the order line to the offer line it came
                // from.
                const fw::db::TDbResult r = c->Exec(
                    QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoCliente, Fecha, CodigoArticulo, "
                                   "Descripcion, DescripcionAmpliada, Cantidad, Version, FechaEntrega, Precio, Dto1, "
                                   "Dto2, Dto3, Importe, PorcentajeIVA, PorcentajeRgo, NumeroOferta, LineaOferta, "
                                   "Estado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {numero, linea, cliente, hoy, l.CodigoArticulo, l.Descripcion, l.DescripcionAmpliada, l.Cantidad,
                     l.Version, l.FechaEntrega.isValid() ? QVariant(l.FechaEntrega) : QVariant(), v[0], v[1], v[2],
                     v[3], importe, v[4], v[5], oferta, l.Linea, situacionLinea});
                if (ModuloDatos && !l.CodigoArticulo.isEmpty()) {
                    const QString aviso =
                        c->Scalar(QStringLiteral("SELECT TextoAviso FROM ARTICULO WHERE Codigo = ?"), {l.CodigoArticulo})
                            .toString();
                    if (!aviso.trimmed().isEmpty())
                        ModuloDatos->MostrarAviso(QStringLiteral("Aviso de Pedido de Cliente:"), aviso);
                }
                if (!r.Ok())
                    throw std::runtime_error((QStringLiteral("¡ La Línea de Pedido ") + QString::number(linea)
                                              + QStringLiteral(" ya existe !"))
                                                 .toStdString());
                // Done in the same transaction as the insert, so a line cannot end up accepted
                // without its order line, nor ordered without being accepted.
                if (!c->Exec(QStringLiteral("UPDATE LOFERTA SET Estado = 'Aceptada' WHERE NumeroOferta = ? AND "
                                            "Linea = ?"),
                             {oferta, l.Linea})
                         .Ok())
                    throw std::runtime_error("¡ El estado de la oferta no ha sido actualizado !");
                if (l.SustituirRuta) {
                    progreso(QStringLiteral("Actualizando Ruta de Producción de la línea de oferta ")
                             + QString::number(l.Linea));
                    int filas = 0;
                    // The returned text is the error, empty on success, and an error undoes the
                    // whole order. Rows that merely could not be saved are counted in filas and
                    // add to the later warning.
                    const QString e = conversionOfertas::ExportarRutaARuta(*c, l.Ruta, filas);
                    if (!e.isEmpty())
                        throw std::runtime_error(e.toStdString());
                    noGrabadas += filas;
                }
                // A blank extended description is not copied, so it cannot wipe the one the
                // article already has.
                if (CopiarDescAmpliadaArticulo == QLatin1String("SI") && !l.CodigoArticulo.isEmpty()
                    && !l.DescripcionAmpliada.trimmed().isEmpty())
                    c->Exec(QStringLiteral("UPDATE ARTICULO SET DescripcionAmpliada = ? WHERE Codigo = ?"),
                            {l.DescripcionAmpliada, l.CodigoArticulo});
                // Keeps the number just used and then moves on: the first line stores 1 and leaves
                // linea at 2.
                l.LineaPedido = linea++;
            }
            // Runs after all the lines have their new state and before the commit, so a failure
            // here still undoes everything.
            if (MDOfertas && !MDOfertas->AsignaEstadoOferta(oferta))
                throw std::runtime_error(textosOfertas::kEstadoNoAsignado.toStdString());
            // A failed commit is thrown as well, so that it takes the same rollback and message
            // path as any other failure.
            if (!c->Commit())
                throw std::runtime_error(textosOfertaCliente::kTransaccionNoCompletada.toStdString());
        } catch (const std::exception& e) {
            // The pending insert of the header is cancelled first, because the record may still be
            // in edit state when the transaction is rolled back.
            fw::dataset::CancelarTrasFallo(pedido.get());
            c->Rollback();
            motivo = QString::fromStdString(e.what());
        }
        // Done after success and failure alike. The line states were changed by direct SQL, which
        // the open tables and the grid's remembered data do not see by themselves.
        Table1->Refresh();
        Table2->Refresh();
        OlvidarDatosRejilla();
        // No work order may be launched for an order that was rolled back.
        if (!motivo.isEmpty()) {
            MensajeAviso(motivo);
            return;
        }
        if (noGrabadas > 0)
            MensajeAviso(rutasAuxiliares::TextoFilasNoGrabadas(noGrabadas));

        // The work orders, each launched by production's own release form.
        QList<int> ordenes;
        // The order is already committed at this point, so a line whose launch fails keeps its
        // place in the order and the loop goes on with the next one.
        for (const TLineaConversion& l : lineas) {
            // The reference is order number and order line, for example 1201/2 for the second line
            // of order 1201.
            const QString item = QString::number(numero) + u'/' + QString::number(l.LineaPedido);
            progreso(QStringLiteral("Lanzando OF de línea de pedido ") + item);
            if (!EsCodigoArticulo(l.CodigoArticulo)) {
                MensajeAviso(kSinArticulo);
                continue;
            }
            // Each line gets a fresh form, deleted at the end of its turn, so no value typed for
            // one line can leak into the next.
            std::unique_ptr<QWidget> ventana(TModuloDatos::CrearFormularioRegistrado(QStringLiteral("TfPRODORDA")));
            auto* lanzamiento = qobject_cast<TfPRODORDA*>(ventana.get());
            // The form is the same for every line, so if it cannot be created the rest are not
            // tried either.
            if (!lanzamiento)
                break;
            // Silences the progress messages of the launch, since this action shows its own. It is
            // switched on for each line and off again at the end of the turn, so that later manual
            // launches show theirs.
            fPRODLANZ()->LanzamientoOrdenSinMensajeProgreso = true;
            lanzamiento->LanzamientoSilencioso = true;
            lanzamiento->EsImportacionPedido = true;
            lanzamiento->EditDescripcion->setText(l.Descripcion);
            lanzamiento->EditNumeroPedido->setText(item);
            lanzamiento->EditCodigoArticulo->setText(l.CodigoArticulo);
            lanzamiento->EditCodigoCliente->setText(QString::number(cliente));
            // The form takes its input as text, so the quantity is written in the regional number
            // format a user would type.
            lanzamiento->EditCantidad->setText(fw::NumeroGeneralRegional(static_cast<long double>(l.Cantidad)));
            if (l.FechaEntrega.isValid()) {
                // The text holds only the day; the member set next to it keeps the full date and
                // time of the offer line.
                lanzamiento->EditFechaEntrega->setText(fw::FechaRegional(l.FechaEntrega.date()));
                lanzamiento->FechaEntrega = l.FechaEntrega;
            }
            // setEditText puts the version in the box even when it is not among the listed items,
            // which choosing an index could not do.
            lanzamiento->EditVersion->setEditText(l.Version);
            const QString almacen = c->Scalar(QStringLiteral("SELECT AlmacenProduccion FROM PARAALMA")).toString().trimmed();
            const int indice = lanzamiento->EditCodigoAlmacen->findData(almacen);
            // findData gives -1 when the production warehouse is not in the list; the form's own
            // choice then stays.
            if (indice >= 0)
                lanzamiento->EditCodigoAlmacen->setCurrentIndex(indice);
            // The order is confirmed only after its data pass validation. The route is entered
            // between the two steps, so it replaces whatever the validation left in that box, also
            // when the line has no route and the text is empty.
            if (lanzamiento->ValidacionDatosOK(lanzamiento->pbImportar_Pedido)) {
                lanzamiento->EditCodRuta->setEditText(l.Ruta.CodigoRuta);
                lanzamiento->pbConformeClick(lanzamiento->pbConforme);
            } else {
                MensajeAviso(QStringLiteral("No se ha podido lanzar la Orden de Fabricación de la línea de pedido ")
                             + item);
            }
            // An order the user declined to launch is no failure: the
            // order line stays, without its work order.
            if (lanzamiento->NuevoNumeroOrdenLanzado != 0)
                ordenes << lanzamiento->NuevoNumeroOrdenLanzado;
            else if (!lanzamiento->LanzamientoRehusado)
                MensajeAviso(QStringLiteral("No ha sido posible lanzar la Orden de Fabricación de la Línea ")
                             + QString::number(l.Linea));
            fPRODLANZ()->LanzamientoOrdenSinMensajeProgreso = false;
        }
        // Replaces the list of the previous run, even when nothing was launched this time.
        UltimasOrdenesLanzadas = ordenes;
        if (ordenes.isEmpty() || !ModuloDatos)
            return;
        // The listing program receives the first and the last order launched, so orders 501, 502
        // and 503 give 501 and 503. The values have to be in place before LlamarPrograma creates
        // the window.
        ValoresInicialesPrograma(QStringLiteral("TfPRODLDOF")) = {QString::number(ordenes.first()),
                                                                  QString::number(ordenes.last())};
        QWidget* listado = nullptr;
        if (ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(),
                                                  QStringLiteral("Listado de Documentos de Orden de Fabricación"),
                                                  QString()))
            ModuloDatos->LlamarPrograma(QStringLiteral("TfPRODLDOF"), listado, QStringLiteral("fPRODLDOF"),
                                        QStringLiteral("Create"));
        // No window was opened, for lack of permission or because the call gave none. The stored
        // values are taken back so that they do not wait for a later opening of the listing.
        if (!listado)
            TomarValoresInicialesPrograma(QStringLiteral("TfPRODLDOF"));
    });
}

// ------------------------------------------------------------ the route as a work-order template

void TfOCLIOFER::pbExportar2_RutaAuxiliarClick(QObject*)
{
    // The export works from the route's key through the database, so the route must have a header
    // and no edit under way; unsaved changes would be missing from the template.
    Proteger([this] {
        if (!Rutas || !Rutas->HayCabecera() || Rutas->Editando())
            return;
        if (FaltanComponentesSinPermiso(Rutas->ClaveActual())) {
            MensajeAviso(conversionOfertas::kFaltanComponentes);
            return;
        }
        ExportarRutaAuxiliarAPlantillaOT();
    });
}

// Settles three things in turn, article, template code and permission to write, and only then
// exports. Each refusal before the export returns with nothing written. Rutas is used without a
// test because the click handler has already checked it.
void TfOCLIOFER::ExportarRutaAuxiliarAPlantillaOT()
{
    fw::db::TDbConnection* c = ConexionDocumento();
    if (!c)
        return;
    // The route keeps its own key even when the user picks another article below; the export
    // receives both, one to find the rows and one for the template.
    const TClaveRuta ruta = Rutas->ClaveActual();
    QString articulo = ruta.CodigoArticulo;
    if (articulo.isEmpty()) {
        if (PreguntarConversion(QStringLiteral("La Ruta Auxiliar no tiene un Artículo definido. Debe escoger uno. "
                                               "¿Desea continuar?"))
            != QLatin1String("SI"))
            return;
        const std::optional<QStringList> r =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ARTICULO"), 0, QString(), QString());
        // A cancelled search, an empty result or a blank code all end the export. The first column
        // of the result is taken as the article code.
        if (!r || r->isEmpty() || r->first().trimmed().isEmpty())
            return;
        articulo = r->first().trimmed();
    }
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    bool delCliente = false;
    // Sets delCliente, which only decides how the question is worded: a template of this customer,
    // or one that belongs to a different customer.
    const QStringList plantillas = conversionOfertas::PlantillasArticulo(*c, articulo, cliente, delCliente);
    // Empty means that no existing template was chosen. Answering NO to the update leaves it so,
    // and control falls through to creating a new one.
    QString codigo;
    if (!plantillas.isEmpty()
        && PreguntarConversion(delCliente ? QStringLiteral("Existe una plantilla de OT para este artículo y cliente. "
                                                           "¿Desea actualizarla?")
                                          : QStringLiteral("Existe una plantilla de OT para este artículo (cliente "
                                                           "diferente). ¿Desea actualizarla?"))
               == QLatin1String("SI")) {
        codigo = plantillas.first();
        // Several templates: the user chooses among their codes.
        if (plantillas.size() > 1) {
            QString elegido = codigo;
            MensajePedirDato(QStringLiteral("Indique el código de la plantilla de OT a actualizar (")
                                 + plantillas.join(QStringLiteral(", ")) + QStringLiteral(")."),
                             elegido);
            // The answer must match one of the listed codes exactly, apart from outer blanks;
            // anything else ends the export instead of creating a template under a mistyped code.
            if (!plantillas.contains(elegido.trimmed()))
                return;
            codigo = elegido.trimmed();
        }
    }
    if (codigo.isEmpty()) {
        if (PreguntarConversion(QStringLiteral("¿Desea crear una nueva plantilla de OT?")) != QLatin1String("SI"))
            return;
        // The article code is the first proposal for the new template.
        QString propuesto = articulo;
        // Repeats until the code is unused. A blank answer, or NO to trying again, leaves the
        // method with nothing written.
        for (;;) {
            QString respuesta = propuesto;
            MensajePedirDato(QStringLiteral("Indique el código de la nueva plantilla de OT."), respuesta);
            respuesta = respuesta.trimmed();
            if (respuesta.isEmpty())
                return;
            if (!conversionOfertas::ExistePlantilla(*c, respuesta)) {
                codigo = respuesta;
                break;
            }
            if (PreguntarConversion(QStringLiteral("El código indicado ya existe. ¿Desea intentarlo de nuevo?"))
                != QLatin1String("SI"))
                return;
            // The rejected code comes back as the next proposal, so the user can amend it: after
            // P100 turns out to exist, the box opens again with P100.
            propuesto = respuesta;
        }
    }
    int noGrabadas = 0;
    QStringList creados;
    // An empty text means success. noGrabadas counts the rows that were not saved, and creados
    // lists the components that were made articles, both reported below.
    const QString motivo = conversionOfertas::ExportarRutaAPlantilla(*c, ruta, articulo, codigo, cliente, noGrabadas, creados);
    if (!motivo.isEmpty()) {
        // When the reason is already the general message it is shown alone, so that it does not
        // appear twice in one text.
        MensajeAviso(motivo == conversionOfertas::kPlantillaNoCreada
                         ? motivo
                         : conversionOfertas::kPlantillaNoCreada + QStringLiteral(": ") + motivo);
        return;
    }
    if (noGrabadas > 0)
        MensajeAviso(rutasAuxiliares::TextoFilasNoGrabadas(noGrabadas));
    if (!creados.isEmpty())
        MensajeAviso(conversionOfertas::kComponentesCreados + QStringLiteral("\r\n") + creados.join(QStringLiteral("\r\n")));
    // The template is already stored here, so declining, or lacking access to the program, only
    // skips opening it.
    if (PreguntarConversion(QStringLiteral("¿Desea revisar la nueva plantilla de OT generada?")) != QLatin1String("SI")
        || !ModuloDatos
        || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(),
                                                  QStringLiteral("Introducción de Plantillas de Ordenes de Trabajo"),
                                                  QString()))
        return;
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(QStringLiteral("TfFABRORDP"), form, QStringLiteral("fFABRORDP"), QString());
    // The opened program shows its own first record, so its Table1 is moved to the template just
    // written.
    if (form)
        if (auto* t = form->findChild<TZRBTable*>(QStringLiteral("Table1")))
            t->Locate(QStringLiteral("CodigoPlantilla"), codigo);
}

// ------------------------------------------------------------ route changes followed in production

bool TfOCLIOFER::PropagarFilaRuta(TZRBTable* Tabla, TDataSetState EstadoAnterior, const QVariant& DatosAnteriores)
{
    // Returns false only when a component could not be carried to production. True covers the
    // rest, including tables that are not the route's, lines without orders and a user who
    // declined, because none of these is a failure.
    fw::db::TDbConnection* c = ConexionDocumento();
    if (!c || !Rutas || (Tabla != Rutas->Table12 && Tabla != Rutas->Table13))
        return true;
    const TClaveRuta ruta = Rutas->ClaveActual();
    int oferta = 0, linea = 0;
    // PartesDocumento recovers the offer and line numbers from the route's document number, which
    // Documento builds from them. A route whose document does not split that way has no production
    // to follow.
    if (ruta.Vacia() || !rutasAuxiliares::PartesDocumento(ruta.NumeroDocumento, oferta, linea))
        return true;
    const auto texto = [Tabla](const char* Campo) {
        return Tabla->FieldByName(QLatin1String(Campo))->AsString().trimmed();
    };
    // A new row has no earlier values, so they read as empty; for an edited row they come from the
    // data held before the change.
    const auto anterior = [&](const char* Campo) {
        return EstadoAnterior == TDataSetState::dsInsert
                   ? QString()
                   : TModuloDatos::ValorAnteriorCampo(QLatin1String(Campo), DatosAnteriores).trimmed();
    };
    if (Tabla == Rutas->Table12) {
        // Times only, and only for a line made an order or work orders.
        const double preparacion = Tabla->FieldByName(QStringLiteral("TiempoPreparacionPrev"))->AsFloat();
        const double ejecucion = Tabla->FieldByName(QStringLiteral("TiempoEjecucionPrev"))->AsFloat();
        // An insert always counts as a change. An edited row counts only if one of the two times
        // differs, so going from 15 to 20 goes on while correcting another field raises no
        // question.
        const bool cambian = EstadoAnterior == TDataSetState::dsInsert
                             || TextoAFloat(anterior("TiempoPreparacionPrev"), QString()) != preparacion
                             || TextoAFloat(anterior("TiempoEjecucionPrev"), QString()) != ejecucion;
        // The comparison costs nothing and comes first; the database is asked only when a time has
        // really changed.
        if (!cambian || !conversionOfertas::TienePedidoLineaOferta(*c, oferta, linea))
            return true;
        if (ActualizarTiemposAuxEnRutaOF.isEmpty())
            ActualizarTiemposAuxEnRutaOF = PreguntarConversion(kPreguntaTiempos);
        if (ActualizarTiemposAuxEnRutaOF != QLatin1String("SI"))
            return true;
        // A failure here is only reported and the method still returns true, unlike the component
        // branch below, which returns false.
        const QString motivo = conversionOfertas::PropagarTiemposOperacion(
            *c, ruta, oferta, linea, Tabla->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger(), preparacion,
            ejecucion);
        if (!motivo.isEmpty())
            MensajeAviso(motivo);
        return true;
    }
    // A remembered NO leaves before the work orders are looked up.
    if (ActualizarComponentesAuxEnRutaOF == QLatin1String("NO"))
        return true;
    // Without work orders there is nothing to follow, and the question is not even asked, so the
    // answer stays open for a line that does have them.
    const QList<int> ordenes = conversionOfertas::OrdenesLineaOferta(*c, oferta, linea);
    if (ordenes.isEmpty())
        return true;
    if (ActualizarComponentesAuxEnRutaOF.isEmpty())
        ActualizarComponentesAuxEnRutaOF = PreguntarConversion(kPreguntaComponentes);
    if (ActualizarComponentesAuxEnRutaOF != QLatin1String("SI"))
        return true;
    conversionOfertas::TComponenteRuta k;
    k.CodigoArticulo = ruta.CodigoArticulo;
    k.CodigoRuta = ruta.CodigoRuta;
    k.CodigoComponente = texto("CodigoComponente");
    // When the component itself was replaced, production still holds the row under the old code,
    // so both codes are passed. It is empty for a new row.
    k.CodigoComponenteAnterior = anterior("CodigoComponente");
    k.Descripcion = Tabla->FieldByName(QStringLiteral("Descripcion"))->AsString();
    k.CodigoRutaComponente = texto("CodigoRutaComponente");
    k.Tipo = texto("Tipo");
    k.ComponenteVariable = texto("ComponenteVariable");
    k.DescuentoManual = texto("DescuentoManual");
    k.NumeroSecuencia = Tabla->FieldByName(QStringLiteral("NumeroSecuencia"))->AsInteger();
    k.NumeroOperacion = Tabla->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger();
    k.Cantidad = Tabla->FieldByName(QStringLiteral("Cantidad"))->AsFloat();
    // A new component that is not an article is made one when the user may.
    const bool falta = EstadoAnterior == TDataSetState::dsInsert
                       && conversionOfertas::ComponentesSinArticulo(*c, ruta).contains(k.CodigoComponente);
    // Total access is required to create the article. Without it the user is warned and the
    // component is still sent to the route and the order, only with no article created.
    k.CrearArticulo = falta && ModuloDatos
                      && ModuloDatos->TipoAccesoPrograma(TModuloDatos::CodigoUsuarioActual(),
                                                         conversionOfertas::kProgramaArticulos, QString())
                             == QLatin1String("Total");
    if (falta && !k.CrearArticulo)
        MensajeAviso(QStringLiteral("No se ha podido crear el componente ") + k.CodigoComponente + QStringLiteral(" - ")
                     + k.Descripcion + QStringLiteral(" en el Maestro de Artículos porque no tiene permisos para crearlo."));
    // The change is applied to the first order in the list, and that same order has its work
    // reports updated afterwards.
    const int orden = ordenes.first();
    // The sequence interval comes from the newest PARAPROD row and is kept at 1 or more: a stored
    // 10 stays 10 and a stored 0 becomes 1, so sequence numbers can always advance.
    const int intervalo = qMax(1, int(fw::db::NumeroDeValor(
                                      c->Scalar(QStringLiteral("SELECT IntervaloSecuencia FROM PARAPROD ORDER BY "
                                                               "IdRegistro DESC LIMIT 1")))));
    const QString motivo = conversionOfertas::PropagarComponente(*c, k, orden, intervalo);
    if (!motivo.isEmpty()) {
        MensajeAviso(motivo);
        return false;
    }
    // Shown only after the propagation has succeeded, since until then the article may not exist.
    if (k.CrearArticulo)
        MensajeAviso(QStringLiteral("El componente ") + k.CodigoComponente + QStringLiteral(" - ") + k.Descripcion
                     + QStringLiteral(" ha sido creado en el Maestro de Artículos. No olvide completar sus datos."));
    // Components discounted by hand do not depend on the work reports, so their movements are left
    // as they are.
    if (k.DescuentoManual != QLatin1String("SI"))
        ActualizarPartesOperacion(orden, k.NumeroOperacion);
    return true;
}

// Must be called while Table13 is still on the row to be deleted, because the key of the component
// is read from its current record. It shares the remembered answer with PropagarFilaRuta, so the
// user is not asked again for a deletion after replying to an edit.
void TfOCLIOFER::PropagarEliminacionComponenteRuta()
{
    fw::db::TDbConnection* c = ConexionDocumento();
    if (!c || !Rutas || ActualizarComponentesAuxEnRutaOF == QLatin1String("NO"))
        return;
    const TClaveRuta ruta = Rutas->ClaveActual();
    int oferta = 0, linea = 0;
    if (ruta.Vacia() || !rutasAuxiliares::PartesDocumento(ruta.NumeroDocumento, oferta, linea))
        return;
    const QList<int> ordenes = conversionOfertas::OrdenesLineaOferta(*c, oferta, linea);
    if (ordenes.isEmpty())
        return;
    if (ActualizarComponentesAuxEnRutaOF.isEmpty())
        ActualizarComponentesAuxEnRutaOF = PreguntarConversion(kPreguntaComponentes);
    if (ActualizarComponentesAuxEnRutaOF != QLatin1String("SI"))
        return;
    TZRBTable* t = Rutas->Table13;
    conversionOfertas::TComponenteRuta k;
    k.CodigoArticulo = ruta.CodigoArticulo;
    k.CodigoRuta = ruta.CodigoRuta;
    k.CodigoComponente = t->FieldByName(QStringLiteral("CodigoComponente"))->AsString().trimmed();
    k.NumeroSecuencia = t->FieldByName(QStringLiteral("NumeroSecuencia"))->AsInteger();
    k.NumeroOperacion = t->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger();
    // Article, route, component, sequence and operation identify the row; the quantities and
    // descriptions are not needed to remove it.
    const QString motivo = conversionOfertas::PropagarEliminacionComponente(*c, k, ordenes.first());
    if (!motivo.isEmpty()) {
        MensajeAviso(motivo);
        return;
    }
    // Reached only when the removal worked, so the reports are updated against the component list
    // without that row.
    ActualizarPartesOperacion(ordenes.first(), k.NumeroOperacion);
}

// Goes through the work reports of one operation of an order after its components have changed, so
// that their stock movements match the new list. A report that fails is named to the user and the
// next ones are still handled.
void TfOCLIOFER::ActualizarPartesOperacion(int Orden, int NumeroOperacion)
{
    fw::db::TDbConnection* c = ConexionDocumento();
    if (!c || !MDProduccion)
        return;
    for (const conversionOfertas::TParteOrden& p : conversionOfertas::PartesOperacion(*c, Orden, NumeroOperacion))
        if (!MDProduccion->ActualizarParte(p.CodigoOperario, p.Fecha, p.Hora, p.NumeroParte))
            MensajeAviso(QStringLiteral("No ha sido posible actualizar los movimientos del parte "
                                        "Operario/Fecha/Hora/Número: ")
                         + QString::number(p.CodigoOperario) + u'/' + fw::FechaRegional(p.Fecha.date()) + u'/'
                         + p.Hora.toString(QStringLiteral("HH:mm:ss")) + u'/' + QString::number(p.NumeroParte));
}

// ------------------------------------------------------------ duplication and revision

void TfOCLIOFER::pbDuplicarClick(QObject*)
{
    // Collects every answer in d and calls DuplicarOferta once at the end. A cancelled or invalid
    // answer before that call leaves without duplicating anything.
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas() || NumeroOfertaActual() == 0)
            return;
        fw::db::TDbConnection* c = ConexionDocumento();
        if (!c || !MDOfertas)
            return;
        conversionOfertas::TDuplicacion d;
        d.Origen = NumeroOfertaActual();
        d.Revision = PreguntarConversion(QStringLiteral("¿La nueva oferta es una revisión de la oferta actual?"))
                     == QLatin1String("SI");
        // A revision refers to the first offer of its chain and not to the one on screen: if the
        // chain of offer 120 starts at 100, OfertaOrigen is 100 while Origen stays 120. A plain
        // duplicate carries 0.
        d.OfertaOrigen = d.Revision ? conversionOfertas::PrimeraOfertaCadena(*c, d.Origen) : 0;
        QString respuesta = fw::FechaRegional(TModuloDatosModulo::Hoy().date());
        MensajePedirDato(QStringLiteral("Introduzca la Fecha de la nueva oferta: "), respuesta);
        // Only the first word counts, so a date followed by an hour keeps just the date.
        const QString palabra = respuesta.trimmed().section(u' ', 0, 0);
        if (palabra.isEmpty() || !ValidarFecha(palabra, QStringLiteral("Fecha")))
            return;
        fw::LeerFechaRegional(palabra, d.Fecha);
        if (!d.Fecha.isValid())
            return;
        // The validity is worked out from the new date, so the copy does not inherit the period of
        // the original.
        d.Validez = conversionOfertas::ValidezOferta(d.Fecha);
        // These three start from the current offer and are overwritten below only if the chosen
        // series has terms of its own.
        d.CodigoFPago = Table1->FieldByName(QStringLiteral("CodigoFPago"))->AsInteger();
        d.PorcentajeIVAPortes = Table1->FieldByName(QStringLiteral("PorcentajeIVAPortes"))->AsFloat();
        d.PorcentajeRgoPortes = Table1->FieldByName(QStringLiteral("PorcentajeRgoPortes"))->AsFloat();
        // Cleared first so that a duplication without a series does not keep the modality left by
        // an earlier one.
        ModalidadIVASerie.clear();
        // -1 means no series was chosen; the request for a number turns it into 0.
        int serie = -1;
        if (MDOfertas->ParametrosSeries() == QLatin1String("SI")) {
            const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
            // Asks until the series exists or the answer is blank, whereas the conversion into an
            // order gives up at the first unknown series.
            for (;;) {
                QString texto =
                    c->Scalar(QStringLiteral("SELECT Codigo FROM SERIE ORDER BY Codigo LIMIT 1")).toString().trimmed();
                MensajePedirDato(QStringLiteral("Introduzca la Serie por Defecto:"), texto);
                if (texto.trimmed().isEmpty())
                    return; // an empty or cancelled answer ends it
                bool ok = false;
                // toInt gives 0 for text that is not a number, the same code the query below looks
                // up, so codigo always matches the series that was checked.
                const int codigo = texto.trimmed().toInt(&ok);
                bool existe = false;
                int forma = 0;
                QString modalidad;
                c->ReadRows(QStringLiteral("SELECT FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"),
                            {ok ? codigo : 0}, 2, [&](const QVariant* v) {
                                existe = true;
                                forma = int(fw::db::NumeroDeValor(v[0]));
                                modalidad = v[1].toString().trimmed();
                            });
                if (!existe) {
                    MensajeAviso(QStringLiteral("No existe la Serie. Repita por favor."));
                    continue;
                }
                serie = codigo;
                // 0 in the series means it sets no payment terms, and those of the offer remain.
                if (forma != 0)
                    d.CodigoFPago = forma;
                ModalidadIVASerie = modalidad;
                // The same rule as for the order header: an empty modality or S/Cuenta keeps the
                // carriage percentages copied from the offer.
                if (!modalidad.isEmpty() && modalidad != QLatin1String("S/Cuenta") && MDAlmacen) {
                    d.PorcentajeIVAPortes = MDAlmacen->PorcentajeIVAPortes(cliente, modalidad);
                    d.PorcentajeRgoPortes = MDAlmacen->PorcentajeRgoPortes(cliente, modalidad);
                }
                break;
            }
        }
        // The next free number is only a suggestion; the user may type another, which is why it is
        // validated as an integer before the conversion below.
        QString numero = QString::number(MDOfertas->NuevoNumeroOferta(serie < 0 ? 0 : serie));
        MensajePedirDato(QStringLiteral("Introduzca el Nuevo Número de Oferta por defecto:"), numero);
        if (!ValidarEntero(numero.trimmed(), QStringLiteral("Nuevo Número de Oferta")))
            return;
        d.Nueva = numero.trimmed().toInt();
        qlonglong webDesde = 0, webHasta = 0;
        // Numbers in the web range are kept for offers that come from there. Both limits belong to
        // it: with a range of 9000 to 9999, 9000 and 9999 are refused and 8999 passes.
        if (MDOfertas->RangoOfertasWeb(webDesde, webHasta) && d.Nueva >= webDesde && d.Nueva <= webHasta) {
            MensajeAviso(textosOfertaCliente::kRangoWeb);
            return;
        }
        int noGrabadas = 0;
        const QString motivo = conversionOfertas::DuplicarOferta(*c, d, noGrabadas);
        if (!motivo.isEmpty()) {
            MensajeAviso(QStringLiteral("¡No se ha podido duplicar el registro! Motivo: ") + motivo);
            return;
        }
        if (noGrabadas > 0)
            MensajeAviso(rutasAuxiliares::TextoFilasNoGrabadas(noGrabadas));
        // The order matters: the refresh brings the new offer into the table, FindKey then moves
        // to it, and the lines are reloaded and the grid's remembered data dropped once the header
        // is in place.
        Table1->Refresh();
        Table1->FindKey({d.Nueva});
        Table2->Refresh();
        OlvidarDatosRejilla();
    });
}
