// The notes of the recurring receipts of a range of customers.
#include "sales/TfFACTGREC.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "sales/AlbaranesGenerados.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "sales/TfFACTALBA.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tfFactGrec {

// Turns customers' recurring receipts into delivery notes in one modal run. The window gathers the
// customer range, series, date, invoicing group, periodicities and analysis-group ranges;
// pbConformeClick validates them and calls GenerarAlbaranes with Procesando raised, which keeps
// the window from closing meanwhile. For each customer that passes the filters, the run builds
// header and lines in memory and hands a copy to GrabarAlbaranGenerado, so a failed try leaves the
// built note intact for another number. UltimoAlbaranGenerado and AlbaranesGenerados carry the
// outcome out, and the note window's button uses the first to move to the new note.
const QString kMovimientoNoRegistradoGrec = QStringLiteral("¡ Movimiento no registrado !");

// The customer fields a note copies, in the order they are read.
const QStringList kCamposClienteGrec = {
    "Codigo",           "CodigoAgente",      "CodigoFPago",          "CodigoMoneda",  "CodigoTransporte",
    "Reexpedidor",      "CodigoReexpedidor", "Nombre",               "RazonSocial",   "Direccion",
    "CodigoPostal",     "Poblacion",         "Provincia",            "Pais",          "CIF",
    "DtoPPago",         "RgoFinanciacion",   "DtoComercial",         "TipoPortes",    "CodigoAgrupacion",
    "CodigoEntidad",    "CodigoSucursal",    "DigitosControl",       "NumeroCuenta",  "CodigoIBAN",
    "CodigoSWIFT",      "PorcentajeRetencionIRPF", "TextoAviso"};

// The receipt fields a line copies.
const QStringList kCamposReciboGrec = {"Periodicidad", "CodigoArticulo", "Descripcion", "DescripcionAmpliada",
                                       "Cantidad",     "Precio",         "Dto1",        "Dto2",
                                       "Dto3",         "Importe",        "PorcentajeIVA", "PorcentajeRgo"};

// Pairs names and values by position, so Valores must hold at least Campos.size() columns in the
// same order. The callers build their SELECT by joining the very list they pass here, which keeps
// both in step when a field is added.
QVariantMap FilaGrec(const QStringList& Campos, const QVariant* Valores)
{
    QVariantMap r;
    for (int i = 0; i < Campos.size(); ++i)
        r.insert(Campos.at(i), Valores[i]);
    return r;
}

} // namespace tfFactGrec

using namespace tfFactGrec;

// Builds the controls in code, fills the two combos from the database and wires the buttons. The
// widgets are children of the dialog, so Qt deletes them with it and the members are plain
// pointers.
TfFACTGREC::TfFACTGREC(QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fFACTGREC"), Titulo(), Parent)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* raiz = new QVBoxLayout(this);
    auto* rejilla = new QGridLayout();
    const auto edit = [this](const char* Nombre, const QString& Texto, int Maximo) {
        auto* e = new QLineEdit(Texto, this);
        e->setObjectName(QLatin1String(Nombre));
        e->setMaxLength(Maximo);
        return e;
    };
    const auto fila = [&](int Fila, const QString& Texto, QWidget* Control) {
        rejilla->addWidget(new QLabel(Texto, this), Fila, 0);
        rejilla->addWidget(Control, Fila, 1);
    };
    // Nine characters at most keep a code inside an int: 999999999 is below 2147483647, so the
    // toInt calls cannot overflow. The defaults, 0 to 999999999, span that whole range.
    DesdeCliente = edit("DesdeCliente", QStringLiteral("0"), 9);
    HastaCliente = edit("HastaCliente", QStringLiteral("999999999"), 9);
    auto* rango = new QHBoxLayout();
    rango->addWidget(DesdeCliente);
    rango->addWidget(new QLabel(QStringLiteral("Hasta"), this));
    rango->addWidget(HastaCliente);
    rejilla->addWidget(new QLabel(QStringLiteral("Desde Cliente"), this), 0, 0);
    rejilla->addLayout(rango, 0, 1);
    EditSerie = new QComboBox(this);
    EditSerie->setObjectName(QStringLiteral("EditSerie"));
    fila(1, QStringLiteral("Serie Albaranes"), EditSerie);
    // Proposed in the regional format, the one ValidarDatos and GenerarAlbaranes read back.
    FechaAlbaran = edit("FechaAlbaran", fw::FechaRegional(TModuloDatosModulo::Hoy().date()), 10);
    fila(2, QStringLiteral("Fecha Albarán"), FechaAlbaran);
    EditTipoAgrupacion = new QComboBox(this);
    EditTipoAgrupacion->setObjectName(QStringLiteral("EditTipoAgrupacion"));
    fila(3, QStringLiteral("Agrupación"), EditTipoAgrupacion);
    pbRangoGruposAnalisis = new QPushButton(QStringLiteral("Desde-Hasta Grupo de Análisis"), this);
    pbRangoGruposAnalisis->setObjectName(QStringLiteral("pbRangoGruposAnalisis"));
    rejilla->addWidget(pbRangoGruposAnalisis, 4, 1);
    raiz->addLayout(rejilla);
    auto* periodos = new QHBoxLayout();
    const auto caja = [&](const char* Nombre, const QString& Texto, bool Marcada) {
        auto* c = new QCheckBox(Texto, this);
        c->setObjectName(QLatin1String(Nombre));
        c->setChecked(Marcada);
        periodos->addWidget(c);
        return c;
    };
    GenerarMensual = caja("GenerarMensual", QStringLiteral("Mensual"), true);
    GenerarTrimestral = caja("GenerarTrimestral", QStringLiteral("Trimestral"), false);
    GenerarSemestral = caja("GenerarSemestral", QStringLiteral("Semestral"), false);
    GenerarAnual = caja("GenerarAnual", QStringLiteral("Anual"), false);
    raiz->addLayout(periodos);
    auto* botones = new QHBoxLayout();
    pbConforme = new QPushButton(QStringLiteral("&Conforme"), this);
    pbConforme->setObjectName(QStringLiteral("pbConforme"));
    pbConforme->setToolTip(QStringLiteral("Aceptar los datos seleccionados"));
    pbCancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    pbCancelar->setToolTip(QStringLiteral("Abandonar la selección"));
    botones->addStretch(1);
    botones->addWidget(pbConforme);
    botones->addWidget(pbCancelar);
    raiz->addLayout(botones);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    raiz->addWidget(StatusBar1);
    connect(pbConforme, &QPushButton::clicked, this, [this] { pbConformeClick(pbConforme); });
    connect(pbCancelar, &QPushButton::clicked, this, [this] { pbCancelarClick(pbCancelar); });
    connect(pbRangoGruposAnalisis, &QPushButton::clicked, this,
            [this] { pbRangoGruposAnalisisClick(pbRangoGruposAnalisis); });

    // The two lists: the series (enabled with series numbering only) and
    // the invoicing groups.
    if (fw::db::TDbConnection* c = TMDFacturacion::Conexion()) {
        // Codes are trimmed as they enter the lists because GenerarAlbaranes compares trimmed
        // text. Without a connection both combos stay empty.
        c->ReadRows(QStringLiteral("SELECT Codigo FROM SERIE ORDER BY Codigo"), {}, 1,
                    [this](const QVariant* v) { EditSerie->addItem(v[0].toString().trimmed()); });
        c->ReadRows(QStringLiteral("SELECT Codigo FROM AGRPCION ORDER BY Codigo"), {}, 1,
                    [this](const QVariant* v) { EditTipoAgrupacion->addItem(v[0].toString().trimmed()); });
    }
    // A disabled combo still holds its first series as current text, which is why GenerarAlbaranes
    // asks for the "Series" parameter again instead of trusting the control.
    EditSerie->setEnabled(TMDFacturacion::Parametro(QStringLiteral("Series")) == QLatin1String("SI"));
}

TfFACTGREC::~TfFACTGREC() = default;

// MostrarProgreso processes events in the middle of a run, so a close request can arrive while
// notes are being written. It is refused until Procesando falls.
void TfFACTGREC::closeEvent(QCloseEvent* Evento)
{
    if (Procesando) {
        Evento->ignore();
        return;
    }
    TDialogoModal::closeEvent(Evento);
}

void TfFACTGREC::pbCancelarClick(QObject*)
{
    if (!Procesando)
        SetModalResult(mrCancel);
}

// The current selection goes in as the starting point and the answer replaces it. An empty
// selection means that no analysis-group filter applies.
void TfFACTGREC::pbRangoGruposAnalisisClick(QObject*)
{
    if (ModuloDatos)
        GruposAnalisisSeleccionados = ModuloDatos->SeleccionGruposAnalisis(QStringLiteral("Articulo,Cliente"),
                                                                            GruposAnalisisSeleccionados, QString());
}

// A blank periodicity never passes, and one of the four known words follows its own box: with only
// Mensual ticked, "Mensual" passes and "Trimestral" does not. The comparison is exact after
// trimming, so case matters.
bool TfFACTGREC::PasaPeriodicidad(const QString& Periodicidad) const
{
    const QString p = Periodicidad.trimmed();
    if (p.isEmpty())
        return false;
    const std::pair<const char*, QCheckBox*> cajas[] = {
        {"Mensual", GenerarMensual}, {"Trimestral", GenerarTrimestral}, {"Semestral", GenerarSemestral},
        {"Anual", GenerarAnual}};
    for (const auto& [texto, caja] : cajas)
        if (p == QLatin1String(texto))
            return caja->isChecked();
    // A periodicity with no box of its own passes whatever is ticked.
    return true;
}

// Stops at the first wrong field with a message naming it. GenerarAlbaranes converts the same
// texts again without checking, so it must run only after this has returned true. The order of the
// two codes is not examined: a lower code above the upper one makes the BETWEEN match no customer.
bool TfFACTGREC::ValidarDatos()
{
    const std::pair<QLineEdit*, const char*> rangos[] = {{DesdeCliente, "Desde Cliente"},
                                                         {HastaCliente, "Hasta Cliente"}};
    for (const auto& [edit, nombre] : rangos) {
        bool ok = false;
        edit->text().trimmed().toInt(&ok);
        if (!ok) {
            MensajeAviso(QStringLiteral("¡El valor de ") + QLatin1String(nombre)
                         + QStringLiteral(" es incorrecto! Repita por favor."));
            return false;
        }
    }
    // One floor for the date, the one the form has always shown.
    QDateTime fecha;
    // The comparison is strict, so the floor day itself is refused too.
    if (!fw::LeerFechaHoraRegional(FechaAlbaran->text().trimmed(), fecha) || fecha.date() <= QDate(1990, 1, 1)) {
        MensajeAviso(QStringLiteral("¡La fecha de Fecha Albarán es incorrecta! Repita por favor."));
        return false;
    }
    return true;
}

// The run blocks the event loop, so the label would not repaint without this call. User input is
// held back, which keeps a click from reaching the buttons halfway through a note.
void TfFACTGREC::MostrarProgreso(const QString& Texto)
{
    StatusBar1->setText(Texto);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Data that fail validation end the dialog as cancelled, so the caller neither refreshes nor
// moves. On a valid run Procesando is cleared before SetModalResult, since closeEvent refuses to
// close while it is set.
void TfFACTGREC::pbConformeClick(QObject*)
{
    if (Procesando)
        return;
    if (!ValidarDatos()) {
        SetModalResult(mrCancel);
        return;
    }
    Procesando = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GenerarAlbaranes();
    QApplication::restoreOverrideCursor();
    Procesando = false;
    // The result is mrOk even when no note came out; UltimoAlbaranGenerado tells the caller
    // whether there is one to go to.
    SetModalResult(mrOk);
}

// Works customer by customer: filter, collect receipts, draw a number, build the note, write it.
// Notes are written one at a time, so a run that stops early keeps the ones already counted in
// AlbaranesGenerados.
void TfFACTGREC::GenerarAlbaranes()
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return;
    // Without the warehouse module the notes are written all the same: the
    // receipts carry their own prices and rates, and no stock is kept.
    TMDAlmacen* almacenes = MDAlmacen;
    const int desde = DesdeCliente->text().trimmed().toInt();
    const int hasta = HastaCliente->text().trimmed().toInt();
    QDateTime fecha;
    fw::LeerFechaHoraRegional(FechaAlbaran->text().trimmed(), fecha);
    // The header carries the day at midnight in Fecha and the time apart in Hora. Both are taken
    // once, so the notes of a run share them.
    fecha = QDateTime(fecha.date(), QTime(0, 0));
    const QTime hora = QTime::currentTime();
    const QString agrupacion = EditTipoAgrupacion->currentText().trimmed();
    const bool conSeries = TMDFacturacion::Parametro(QStringLiteral("Series")) == QLatin1String("SI");
    const int serie = conSeries ? EditSerie->currentText().trimmed().toInt() : 0;
    int formaPagoSerie = 0;
    QString modalidadSerie;
    // The defaults, 0 and empty text, stand when series are off or the code has no row. A payment
    // form of 0 then leaves the customer's own in the header.
    if (conSeries)
        c->ReadRows(QStringLiteral("SELECT FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"), {serie}, 2,
                    [&](const QVariant* v) {
                        formaPagoSerie = v[0].toString().trimmed().toInt();
                        modalidadSerie = v[1].toString().trimmed();
                    });
    // An empty code means that the lines get no CodigoAlmacenSalida.
    const QString almacen = almacenes && almacenes->Parametro(QStringLiteral("ControlAlmacenes")) == QLatin1String("SI")
                                ? almacenes->CodigoAlmacenSalida(0, QString())
                                : QString();
    // True only when ModuloDatos exists, so the range checks below may use the pointer without
    // testing it again.
    const bool rangos = !GruposAnalisisSeleccionados.trimmed().isEmpty() && ModuloDatos;

    // The customers of the range, in key order, read before any is written.
    QList<QVariantMap> clientes;
    c->ReadRows(QStringLiteral("SELECT ") + kCamposClienteGrec.join(QStringLiteral(", "))
                    + QStringLiteral(" FROM CLIENTE WHERE Codigo BETWEEN ? AND ? ORDER BY Codigo"),
                {desde, hasta}, int(kCamposClienteGrec.size()),
                [&](const QVariant* v) { clientes << FilaGrec(kCamposClienteGrec, v); });

    for (const QVariantMap& cli : clientes) {
        const int cliente = cli.value(QStringLiteral("Codigo")).toInt();
        // The group must match exactly: customers without a group are taken only when the combo's
        // text is empty as well.
        if (cli.value(QStringLiteral("CodigoAgrupacion")).toString().trimmed() != agrupacion)
            continue;
        if (rangos
            && !ModuloDatos->CumpleCondicionesRangoGA(QStringLiteral("CLIENTE"), QString::number(cliente),
                                                      GruposAnalisisSeleccionados, QString()))
            continue;
        // Its receipts that pass the periodicities and the article ranges.
        QList<QVariantMap> recibos;
        c->ReadRows(QStringLiteral("SELECT ") + kCamposReciboGrec.join(QStringLiteral(", "))
                        + QStringLiteral(" FROM RECIBO WHERE CodigoCliente = ? ORDER BY CodigoCliente, Linea"),
                    {cliente}, int(kCamposReciboGrec.size()), [&](const QVariant* v) {
                        QVariantMap r = FilaGrec(kCamposReciboGrec, v);
                        if (!PasaPeriodicidad(r.value(QStringLiteral("Periodicidad")).toString()))
                            return;
                        const QString articulo = r.value(QStringLiteral("CodigoArticulo")).toString().trimmed();
                        // A receipt without an article cannot belong to an article group, so the
                        // ranges let it through as it is.
                        if (rangos && !articulo.isEmpty()
                            && !ModuloDatos->CumpleCondicionesRangoGA(QStringLiteral("ARTICULO"), articulo,
                                                                      GruposAnalisisSeleccionados, QString()))
                            return;
                        recibos << r;
                    });
        // Decided before a number is asked for, so a customer with nothing to deliver takes none.
        if (recibos.isEmpty())
            continue;

        qlonglong numero = TMDFacturacion::NuevoNumeroAlbaran(serie);
        // The series is the same for the whole run, so a series that gives no number stops it here
        // instead of repeating the message for each customer.
        if (numero <= 0) {
            MensajeAviso(textosAlbaran::kNoExisteSerie);
            return;
        }
        fw::ventas::TAlbaranGenerado nota;
        QVariantMap& cab = nota.Cabecera;
        const int moneda = cli.value(QStringLiteral("CodigoMoneda")).toInt();
        const int agente = cli.value(QStringLiteral("CodigoAgente")).toInt();
        cab.insert(QStringLiteral("Fecha"), fecha);
        cab.insert(QStringLiteral("Hora"), hora);
        cab.insert(QStringLiteral("CodigoCliente"), cliente);
        cab.insert(QStringLiteral("CodigoMoneda"), moneda);
        cab.insert(QStringLiteral("Cambio"), ModuloDatos ? ModuloDatos->CambioMoneda(moneda) : 1.0);
        // Codigo and CodigoMoneda are already in the header, the first under the name
        // CodigoCliente, and TextoAviso is only shown to the user. Null fields are left out rather
        // than written as nulls.
        for (const QString& campo : kCamposClienteGrec)
            if (campo != QLatin1String("Codigo") && campo != QLatin1String("CodigoMoneda")
                && campo != QLatin1String("TextoAviso") && !cli.value(campo).isNull())
                cab.insert(campo, cli.value(campo));
        // Has to follow the copy of the customer's fields, or the customer's payment form would
        // overwrite the one of the series.
        if (formaPagoSerie != 0)
            cab.insert(QStringLiteral("CodigoFPago"), formaPagoSerie);
        if (almacenes) {
            cab.insert(QStringLiteral("PorcentajeIVAPortes"), almacenes->PorcentajeIVAPortes(cliente, modalidadSerie));
            cab.insert(QStringLiteral("PorcentajeRgoPortes"), almacenes->PorcentajeRgoPortes(cliente, modalidadSerie));
        }
        const QString aviso = cli.value(QStringLiteral("TextoAviso")).toString();
        if (ModuloDatos && !aviso.trimmed().isEmpty())
            ModuloDatos->MostrarAviso(textosAlbaran::kAvisoAlbaran, aviso);

        // A line keeps the price, discounts and rates stored in the receipt; nothing is priced
        // again here. Periodicidad served only as a filter and is not copied.
        for (const QVariantMap& r : recibos) {
            QVariantMap l;
            for (const QString& campo : kCamposReciboGrec)
                if (campo != QLatin1String("Periodicidad") && !r.value(campo).isNull())
                    l.insert(campo, r.value(campo));
            const QString articulo = r.value(QStringLiteral("CodigoArticulo")).toString().trimmed();
            const double cantidad = fw::db::NumeroDeValor(r.value(QStringLiteral("Cantidad")));
            if (!almacen.isEmpty())
                l.insert(QStringLiteral("CodigoAlmacenSalida"), almacen);
            if (almacenes) {
                l.insert(QStringLiteral("TipoComision"), almacenes->TipoComisionVenta(articulo));
                l.insert(QStringLiteral("Comision"),
                         almacenes->ComisionVenta(cliente, agente, articulo, cantidad, fecha));
            }
            l.insert(QStringLiteral("CodigoCliente"), cliente);
            // The stock alert is checked while the note is being built, thus before anything of it
            // is written. Lines without an article have no stock to look at.
            if (almacenes && !articulo.isEmpty())
                almacenes->ComprobacionAlertaStockArticulo(
                    {articulo, almacen, QString(), QString(), QString(), cantidad});
            nota.Lineas << l;
        }

        // Repeats only while the number is taken and the user accepts another; success, a refusal
        // or a different failure leaves the loop.
        for (;;) {
            fw::ventas::PonerCampoAlbaran(cab, QStringLiteral("NumeroAlbaran"), numero);
            MostrarProgreso(QStringLiteral("Generando Albarán: ") + QString::number(numero) + QStringLiteral(" ... ")
                            + QStringLiteral("Cliente: ") + QString::number(cliente));
            // Each try gets a fresh copy, so whatever the writer changes in it does not reach the
            // next try.
            fw::ventas::TAlbaranGenerado intento = nota;
            const fw::ventas::TResultadoAlbaranGenerado r = fw::ventas::GrabarAlbaranGenerado(*c, intento);
            if (r.Ok()) {
                UltimoAlbaranGenerado = int(numero);
                ++AlbaranesGenerados;
                break;
            }
            // With 120 taken, "SI" tries 121 and asks again if that one is taken too. Any other
            // answer drops this customer's note and the run goes on with the next customer.
            if (r.Fallo == fw::ventas::TFalloAlbaranGenerado::NumeroOcupado) {
                QString respuesta;
                MensajeConfirmacion(QStringLiteral("¡El albarán ") + QString::number(numero)
                                        + QStringLiteral(" ya existe!. ") + QStringLiteral("¿Desea que se reasigne uno nuevo?"),
                                    QStringLiteral("NO"), respuesta);
                if (respuesta != QLatin1String("SI"))
                    break;
                ++numero;
                continue;
            }
            // A refused line or movement: this customer's note is undone
            // whole, and the next customer follows.
            if (r.Fallo == fw::ventas::TFalloAlbaranGenerado::Movimiento)
                MensajeAviso(kMovimientoNoRegistradoGrec);
            MensajeAviso(fw::ventas::kTransaccionNoCompletada
                         + (r.Motivo.isEmpty() ? QString() : QStringLiteral("\r\n") + r.Motivo));
            // A header or transaction failure ends the whole run; the remaining kinds cost only
            // this customer's note.
            if (r.Fallo == fw::ventas::TFalloAlbaranGenerado::Cabecera
                || r.Fallo == fw::ventas::TFalloAlbaranGenerado::Transaccion)
                return;
            break;
        }
    }
    MostrarProgreso(QString());
}

// ---- the note window's button ----

void TfFACTALBA::pbGenerar_RecibosClick(QObject*)
{
    // Does nothing while a header or a line is being edited, as the refreshes below re-read both
    // tables.
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas())
            return;
        TfFACTGREC dialogo(this);
        if (dialogo.ShowModal() != TDialogoComun::mrOk)
            return;
        // Refreshed before the search so that the new notes can be found by key; the lines are
        // refreshed last, once the header is in place.
        Table1->Refresh();
        if (dialogo.UltimoAlbaranGenerado != 0)
            Table1->FindKey({dialogo.UltimoAlbaranGenerado});
        Table2->Refresh();
    });
}
