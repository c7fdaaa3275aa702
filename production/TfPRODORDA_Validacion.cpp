// The release form: the checks of each field and of the whole record.
#include "production/TfPRODORDA.h"

#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/format/Regional.h"
#include "production/ConsultasFormularios.h"
#include "production/TMDProduccion.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <optional>

namespace tfPRODORDAValidacion {

// A route text containing this marker makes ValidarVersion and ValidarRuta return at once, so
// neither looks the route up nor changes the other edit.
const QString kRutaGenericaOrda = QStringLiteral("Generica:");

// A whole number typed, or nothing.
std::optional<int> EnteroTecleado(const QString& Texto)
{
    bool ok = false;
    // toInt clears ok for blank text, for letters or decimals and for a number too large for an
    // int, so " 12 " gives 12 and "12,5" gives nothing. Zero and negative numbers pass; a caller
    // that minds them must test the range itself.
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString TextoFilaOrda(const QVariantMap& Fila, const char* Campo)
{
    // The rows are keyed by column names in lower case, so "CodigoRuta" is looked up as
    // "codigoruta". A missing column or an empty row gives an empty text, which lets callers pass
    // the result of a query that found nothing.
    return Fila.value(QString::fromLatin1(Campo).toLower()).toString();
}

} // namespace tfPRODORDAValidacion

using namespace tfPRODORDAValidacion;

// Splits the order-line text into pairs of record and line: "12/1, 12/3" gives (12,1) and (12,3),
// and blank text gives an empty list and true. On a malformed item it returns false with that item
// in ItemErroneo, while Lineas keeps the pairs read before it.
bool TfPRODORDA::LineasPedido(const QString& Texto, QList<QPair<int, int>>& Lineas, QString& ItemErroneo)
{
    Lineas.clear();
    for (const QString& bruto : Texto.split(u',')) {
        const QString item = bruto.trimmed();
        // A blank item ends the reading, so the trailing comma of "12/1," is accepted; whatever
        // follows a blank item is not read.
        if (item.isEmpty())
            break;
        const QStringList partes = item.split(u'/');
        // An item needs exactly two parts, both whole numbers: "12" and "12/1/3" leave both values
        // empty and are refused below.
        const std::optional<int> registro = partes.size() == 2 ? EnteroTecleado(partes.at(0)) : std::nullopt;
        const std::optional<int> linea = partes.size() == 2 ? EnteroTecleado(partes.at(1)) : std::nullopt;
        if (!registro || !linea) {
            ItemErroneo = item;
            return false;
        }
        Lineas << qMakePair(*registro, *linea);
    }
    return true;
}

// Sender chooses the depth of the check: a control asks for the checks tied to it, null for the
// whole record before launching. Each Validar method decides by itself whether Sender concerns it
// and otherwise returns true. The && chain stops at the first refusal, so the later checks neither
// run nor show their messages.
bool TfPRODORDA::ValidacionDatosOK(QObject* Sender)
{
    // With the focus already on the exit button the checks are skipped, so a half-filled form does
    // not hold the user back.
    if (QApplication::focusWidget() == pbSalir)
        return true;
    bool ok = ValidarNumeroOrden(Sender) && ValidarCantidad(Sender) && ValidarArticulo(Sender)
              && ValidarVersion(Sender) && ValidarRuta(Sender) && ValidarNumeroLote(Sender) && ValidarCliente(Sender)
              && ValidarDisponibilidad(Sender) && ValidarFechas();
    // The questions about the record as a whole come after the field checks have passed, so the
    // user is not asked to confirm an order that would be refused anyway.
    if (ok && !Sender) {
        QString respuesta;
        ok = ValidarLineasPedidoLanzadas();
        if (ok && MDProduccion
            && MDProduccion->ExistenDiscontinuidadesEnRuta(EditCodigoArticulo->text().trimmed(),
                                                           EditCodRuta->currentText().trimmed())) {
            MensajeConfirmacion(QStringLiteral("¡La ruta indicada (o la de alguno de sus componentes) está en situación "
                                               "\"Discontinuada\"!\r\n¿Desea generar la orden de todas formas?"),
                                QStringLiteral("NO"), respuesta);
            // Anything but "SI" counts as a refusal. LanzamientoRehusado records that the user
            // said no, as opposed to a field that failed its check.
            ok = respuesta == QLatin1String("SI");
            LanzamientoRehusado = !ok;
        }
    }
    // This runs after the checks because ValidarArticulo may just have put another route in
    // EditCodRuta, and the notes are looked up by article and route.
    if (Sender == EditCodigoArticulo || Sender == EditCodRuta)
        ProponerObservacionesRuta();
    return ok;
}

// The order lines of the record: each item a line that exists; a line
// another order already serves is asked about.
bool TfPRODORDA::ValidarLineasPedidoLanzadas()
{
    QList<QPair<int, int>> lineas;
    QString erroneo;
    if (!LineasPedido(EditNumeroPedido->text(), lineas, erroneo)) {
        MensajeInformacion(QStringLiteral("¡No existe la línea de pedido ") + erroneo + QStringLiteral("!"));
        return false;
    }
    for (const auto& [registro, linea] : lineas) {
        // The item is rebuilt from its numbers for the messages, so one typed as "012/1" is shown
        // as "12/1".
        const QString item = QString::number(registro) + u'/' + QString::number(linea);
        const QVariantMap f = produccion::Fila(
            QStringLiteral("SELECT NumeroRegistro, NumeroOrden FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
            {registro, linea});
        if (f.isEmpty()) {
            MensajeInformacion(QStringLiteral("¡No existe la línea de pedido ") + item + QStringLiteral("!"));
            return false;
        }
        // A null or zero NumeroOrden means that no order serves the line yet, so there is nothing
        // to ask.
        const int orden = f.value(QStringLiteral("numeroorden")).toInt();
        if (orden == 0)
            continue;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("Ya existe una OF (") + QString::number(orden)
                                + QStringLiteral(") para el Registro de Pedido ") + item + QStringLiteral(". ")
                                + QStringLiteral("¿Desea continuar en cualquier caso?"),
                            QStringLiteral("NO"), respuesta);
        // The question is put once per line already served, and the first refusal ends the loop
        // without looking at the remaining lines.
        if (respuesta != QLatin1String("SI")) {
            LanzamientoRehusado = true;
            return false;
        }
    }
    return true;
}

// Accepts a number that is free or belongs to a reserved order and refuses one that is already
// launched. It runs for the whole record, for the number's own edit and for the order import;
// other senders pass straight through.
bool TfPRODORDA::ValidarNumeroOrden(QObject* Sender)
{
    if (Sender && Sender != EditNumeroOrden && Sender != pbImportar_Pedido)
        return true;
    const std::optional<int> numero = EnteroTecleado(EditNumeroOrden->text());
    if (!numero || *numero <= 0) {
        MensajeAviso(QStringLiteral("¡ El Número de la Orden es incorrecto !"));
        return false;
    }
    const QVariantMap f = produccion::Fila(QStringLiteral("SELECT Situacion FROM ORDEN WHERE Numero = ?"), {*numero});
    if (f.isEmpty()) {
        // The number belongs to no order, so the note of the last reservation loaded is dropped;
        // typing that reserved number again will load its data afresh.
        fNumeroReservado.clear();
        return true;
    }
    if (TextoFilaOrda(f, "Situacion").trimmed() != QLatin1String("Reservada")) {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¡La orden ") + QString::number(*numero)
                                + QStringLiteral(" ya está lanzada! ¿Desea asignar un nuevo número?"),
                            QStringLiteral("NO"), respuesta);
        // The new number goes into the edit, yet the check still fails, so the record has to be
        // validated again with it.
        if (respuesta == QLatin1String("SI") && MDProduccion)
            EditNumeroOrden->setText(QString::number(MDProduccion->SiguienteNumeroOF()));
        return false;
    }
    MensajeAviso(QStringLiteral("¡ Esta orden estaba reservada !"));
    // The reservation is loaded when its number is first entered, not on the whole-record check
    // nor when it is already in the form. Otherwise the user's changes would be overwritten by the
    // stored values.
    if (Sender && fNumeroReservado != QString::number(*numero))
        CargarOrdenReservada(*numero);
    return true;
}

// The reserved order's data into the form.
void TfPRODORDA::CargarOrdenReservada(int Numero)
{
    const QVariantMap f = produccion::Fila(
        QStringLiteral("SELECT Descripcion, TipoOrden, CodigoArticulo, CodigoCliente, Cantidad, NumeroLote, "
                       "NumeroPedido, Fecha, FechaEntrega, Version, CodigoRuta, Observaciones, "
                       "NumerosLoteReservados, FechaInicioPrevista FROM ORDEN WHERE Numero = ?"),
        {Numero});
    // A null or invalid date becomes an empty text, which the loop below takes as a sign to leave
    // the edit alone.
    auto fecha = [&f](const char* Campo) {
        const QDateTime d = f.value(QString::fromLatin1(Campo).toLower()).toDateTime();
        return d.isValid() ? fw::FechaRegional(d.date()) : QString();
    };
    EditDescripcion->setText(TextoFilaOrda(f, "Descripcion"));
    EditTipoOrden->setEditText(TextoFilaOrda(f, "TipoOrden"));
    EditCodigoArticulo->setText(TextoFilaOrda(f, "CodigoArticulo"));
    // Client 0 stands for no client and is shown as a blank edit, which ValidarCliente accepts.
    const int cliente = f.value(QStringLiteral("codigocliente")).toInt();
    EditCodigoCliente->setText(cliente == 0 ? QString() : QString::number(cliente));
    EditCantidad->setText(fw::NumeroGeneralRegional(f.value(QStringLiteral("cantidad")).toDouble()));
    EditNumeroLote->setText(TextoFilaOrda(f, "NumeroLote"));
    EditNumeroPedido->setText(TextoFilaOrda(f, "NumeroPedido"));
    // A reservation without its dates keeps the ones proposed.
    for (const auto& [campo, edit] : {std::pair{"Fecha", EditFecha}, std::pair{"FechaEntrega", EditFechaEntrega},
                                      std::pair{"FechaInicioPrevista", EditFechaInicioPrevista}})
        if (!fecha(campo).isEmpty())
            edit->setText(fecha(campo));
    EditVersion->setEditText(TextoFilaOrda(f, "Version"));
    EditCodRuta->setEditText(TextoFilaOrda(f, "CodigoRuta"));
    EditObservaciones->setPlainText(TextoFilaOrda(f, "Observaciones"));
    // The list is replaced, not extended, so lots of a reservation loaded earlier do not stay
    // behind. The stored text holds one entry per line and blank lines are dropped;
    // ValidarDisponibilidad later reads an entry as component;lot.
    ListaNumerosLoteReservados.clear();
    for (const QString& l : TextoFilaOrda(f, "NumerosLoteReservados").split(QRegularExpression(QStringLiteral("[\r\n]+"))))
        if (!l.trimmed().isEmpty())
            ListaNumerosLoteReservados << l.trimmed();
    // Marks the reservation as loaded, which keeps ValidarNumeroOrden from loading it again over
    // later edits.
    fNumeroReservado = QString::number(Numero);
}

bool TfPRODORDA::ValidarCantidad(QObject* Sender)
{
    // The quantity is checked with the whole record; leaving a control does not complain about it.
    return Sender || ValidarFloat(EditCantidad->text(), QStringLiteral("dato Cantidad"));
}

// Checks that the article exists and, when a control asks, fills in what depends on it: version,
// route, description, client and serial numbers.
bool TfPRODORDA::ValidarArticulo(QObject* Sender)
{
    if (Sender && Sender != EditCodigoArticulo && Sender != pbImportar_Pedido)
        return true;
    const QString articulo = EditCodigoArticulo->text().trimmed();
    const QVariantMap a = produccion::Fila(
        QStringLiteral("SELECT Codigo, Descripcion, Version, CodigoCliente, ControlNumerosSerie FROM ARTICULO "
                       "WHERE Codigo = ?"),
        {articulo});
    if (a.isEmpty()) {
        MensajeInformacion(QStringLiteral("¡ No Existe el Artículo !"));
        return false;
    }
    // The whole-record check ends here, so launching does not replace the version, route or client
    // the user has chosen by the article's defaults.
    if (!Sender)
        return true;
    MostrarAvisoLanzamiento("ARTICULO", articulo);
    // An import keeps the version already in the form; the route below is then searched for that
    // version.
    if (Sender != pbImportar_Pedido)
        EditVersion->setEditText(TextoFilaOrda(a, "Version"));
    // Takes the lowest route code of this article and version that is not discontinued. COALESCE
    // lets a route with a null Situacion count as usable. When none is found the row is empty and
    // the route edit is blanked.
    const QVariantMap r = produccion::Fila(
        QStringLiteral("SELECT CodigoRuta FROM RUTA WHERE CodigoArticulo = ? AND Version = ? AND "
                       "COALESCE(Situacion, '') <> 'Discontinuada' ORDER BY CodigoRuta LIMIT 1"),
        {articulo, EditVersion->currentText().trimmed()});
    EditCodRuta->setEditText(TextoFilaOrda(r, "CodigoRuta"));
    DescripcionArticulo->setText(TextoFilaOrda(a, "Descripcion"));
    if (!EsImportacionPedido) {
        const int cliente = a.value(QStringLiteral("codigocliente")).toInt();
        EditCodigoCliente->setText(cliente == 0 ? QString() : QString::number(cliente));
        // The article's own client may no longer exist; ValidarCliente then tells the user and the
        // code is removed, without refusing the article.
        if (!ValidarCliente(EditCodigoCliente))
            EditCodigoCliente->clear();
    }
    if (TextoFilaOrda(a, "ControlNumerosSerie") == QLatin1String("SI") && MDProduccion) {
        // The range is asked for a whole number of pieces: the cast cuts the decimals, so 12.7
        // becomes 12.
        const QString rango = MDProduccion->SiguienteRangoNumerosSeriePorOF(
            articulo, static_cast<int>(TextoAFloat(EditCantidad->text(), QString())));
        if (!rango.isEmpty())
            EditNumeroLote->setText(rango);
    }
    return true;
}

// Picks the route that goes with a version just typed, and only while the order is "Abierta". It
// warns when there is none but does not refuse the version.
bool TfPRODORDA::ValidarVersion(QObject* Sender)
{
    if (Sender != EditVersion || EditSituacion->currentText() != QLatin1String("Abierta")
        || EditCodRuta->currentText().contains(kRutaGenericaOrda))
        return true;
    // MAX and COUNT without GROUP BY give one row even when no route matches, so the count tells
    // whether there is one. Of several routes the highest code wins, whatever their situation.
    const QVariantMap r = produccion::Fila(
        QStringLiteral("SELECT MAX(CodigoRuta) AS CodigoRuta, COUNT(*) AS Rutas FROM RUTA WHERE CodigoArticulo = ? "
                       "AND Version = ?"),
        {EditCodigoArticulo->text().trimmed(), EditVersion->currentText().trimmed()});
    if (r.value(QStringLiteral("rutas")).toInt() > 0)
        EditCodRuta->setEditText(TextoFilaOrda(r, "CodigoRuta"));
    else
        MensajeAviso(QStringLiteral("¡No existe el Código de Ruta para esta Versión!"));
    return true;
}

// The reverse of ValidarVersion: a route just typed brings the highest version that has it, under
// the same conditions and with a warning instead of a refusal.
bool TfPRODORDA::ValidarRuta(QObject* Sender)
{
    if (Sender != EditCodRuta || EditSituacion->currentText() != QLatin1String("Abierta")
        || EditCodRuta->currentText().contains(kRutaGenericaOrda))
        return true;
    const QVariantMap r = produccion::Fila(
        QStringLiteral("SELECT MAX(Version) AS Version, COUNT(*) AS Rutas FROM RUTA WHERE CodigoArticulo = ? "
                       "AND CodigoRuta = ?"),
        {EditCodigoArticulo->text().trimmed(), EditCodRuta->currentText().trimmed()});
    if (r.value(QStringLiteral("rutas")).toInt() > 0)
        EditVersion->setEditText(TextoFilaOrda(r, "Version"));
    else
        MensajeAviso(QStringLiteral("¡No existe el Código de Ruta!"));
    return true;
}

bool TfPRODORDA::ValidarNumeroLote(QObject* Sender)
{
    if (Sender && Sender != EditNumeroLote && Sender != pbImportar_Pedido)
        return true;
    const QVariantMap a = produccion::Fila(QStringLiteral("SELECT ControlNumerosSerie FROM ARTICULO WHERE Codigo = ?"),
                                           {EditCodigoArticulo->text().trimmed()});
    // "Auto" is put in when a serial-controlled article has no lot; a lot already typed is kept,
    // and this check refuses nothing.
    if (TextoFilaOrda(a, "ControlNumerosSerie") == QLatin1String("SI") && EditNumeroLote->text().trimmed().isEmpty())
        EditNumeroLote->setText(QStringLiteral("Auto"));
    return true;
}

bool TfPRODORDA::ValidarCliente(QObject* Sender)
{
    // The name is cleared before the checks, so a blank or unknown code does not leave the
    // previous client's name on show.
    NombreCliente->clear();
    const QString texto = EditCodigoCliente->text().trimmed();
    if (texto.isEmpty() || texto == QLatin1String("0"))
        return true;
    const std::optional<int> codigo = EnteroTecleado(texto);
    // Text that is not a whole number skips the query and ends in the same message as an unknown
    // client. Past the empty test codigo therefore holds a value.
    const QVariantMap c = codigo ? produccion::Fila(QStringLiteral("SELECT Codigo, Nombre FROM CLIENTE WHERE Codigo = ?"),
                                                    {*codigo})
                                 : QVariantMap();
    if (c.isEmpty()) {
        MensajeInformacion(QStringLiteral("¡ No Existe el Cliente !"));
        return false;
    }
    if (Sender) {
        MostrarAvisoLanzamiento("CLIENTE", *codigo);
        NombreCliente->setText(TextoFilaOrda(c, "Nombre"));
    }
    return true;
}

// Runs for the whole record when the component check is ticked. It may ask two separate questions,
// one for missing components and one for lots already reserved, and both need "SI" to go on.
bool TfPRODORDA::ValidarDisponibilidad(QObject* Sender)
{
    if (Sender || !ComprobacionDisponibilidadComponentes->isChecked() || !MDAlmacen)
        return true;
    QString respuesta, faltan;
    if (!MDAlmacen->HayMaterialesDisponibles(EditCodigoArticulo->text().trimmed(), EditCodRuta->currentText().trimmed(),
                                             EditCodigoAlmacen->currentData().toString(),
                                             TextoAFloat(EditCantidad->text(), QString()), faltan)) {
        MensajeConfirmacion(QStringLiteral("¡No hay suficientes componentes disponibles para fabricar la orden!. "
                                           "¿Desea lanzar la orden igualmente?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI")) {
            LanzamientoRehusado = true;
            return false;
        }
    }
    bool reservados = false;
    // An entry such as "P100;L7" is read as component P100 and lot L7. Each reserved lot gets its
    // own warning, and one question follows for them together.
    for (const QString& l : ListaNumerosLoteReservados) {
        const QString componente = l.section(u';', 0, 0);
        const QString lote = l.section(u';', 1, 1);
        if (MDAlmacen->EsLoteReservado(componente, lote)) {
            MensajeAviso(QStringLiteral("¡El Artículo/Lote: ") + componente + u'/' + lote
                         + QStringLiteral(" ya está reservado!"));
            reservados = true;
        }
    }
    if (!reservados)
        return true;
    // The earlier "SI" about missing components must not count as the answer to this question.
    respuesta.clear();
    MensajeConfirmacion(QStringLiteral("¡Algunos de los lotes indicados ya han sido reservados para fabricar otras "
                                       "ordenes!. ¿Desea lanzar la orden igualmente?"),
                        QStringLiteral("NO"), respuesta);
    LanzamientoRehusado = respuesta != QLatin1String("SI");
    return !LanzamientoRehusado;
}

bool TfPRODORDA::ValidarFechas()
{
    if (!ValidarFecha(EditFecha->text(), QStringLiteral("Fecha Orden")))
        return false;
    // Reset first, so that a blank delivery date, which is allowed, leaves no date from an earlier
    // check. When there is a date it is stored as midnight of that day.
    FechaEntrega = QDateTime();
    if (!EditFechaEntrega->text().trimmed().isEmpty()) {
        if (!ValidarFecha(EditFechaEntrega->text(), QStringLiteral("Fecha Entrega")))
            return false;
        QDate d;
        fw::LeerFechaRegional(EditFechaEntrega->text(), d);
        FechaEntrega = QDateTime(d, QTime(0, 0));
    }
    return ValidarFecha(EditFechaInicioPrevista->text(), QStringLiteral("Fecha Inicio Prevista"));
}

// The route's notes: into empty notes, or in place of the notes typed when
// the user says so.
void TfPRODORDA::ProponerObservacionesRuta()
{
    // A route code can exist in several versions; the notes come from the lowest one.
    const QString notas =
        TextoFilaOrda(produccion::Fila(QStringLiteral("SELECT Observaciones FROM RUTA WHERE CodigoArticulo = ? AND CodigoRuta = ? "
                                              "ORDER BY Version LIMIT 1"),
                               {EditCodigoArticulo->text().trimmed(), EditCodRuta->currentText().trimmed()}),
              "Observaciones");
    // Empty notes are filled without asking. Text already there is replaced after a "SI", and a
    // route without notes does not bring up the question.
    if (EditObservaciones->toPlainText().isEmpty()) {
        EditObservaciones->setPlainText(notas);
        return;
    }
    if (notas.isEmpty())
        return;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Desea sustituir las observaciones actuales?"), QStringLiteral("NO"), respuesta);
    if (respuesta == QLatin1String("SI"))
        EditObservaciones->setPlainText(notas);
}

// Shows the launch notice stored with an article or a client. Tabla is joined into the SQL text,
// so it must be a fixed name from the code, of a table with Codigo and TextoAviso columns; the
// code itself is passed as a parameter.
void TfPRODORDA::MostrarAvisoLanzamiento(const char* Tabla, const QVariant& Codigo)
{
    if (!ModuloDatos)
        return;
    // The stored notice marks its line breaks with a middle dot, so "Uno·Dos" is shown on two
    // lines.
    const QString aviso = TextoFilaOrda(produccion::Fila(QStringLiteral("SELECT TextoAviso FROM ") + QLatin1String(Tabla)
                                                     + QStringLiteral(" WHERE Codigo = ?"),
                                                 {Codigo}),
                                "TextoAviso")
                              .replace(u'·', QStringLiteral("\r\n"));
    if (!aviso.trimmed().isEmpty())
        ModuloDatos->MostrarAviso(QStringLiteral("Aviso de Lanzamiento de OF:"), aviso);
}
