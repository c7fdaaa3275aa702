// The customer-article agreements master beyond the two-key pattern: the
// checks of an agreement and the bulk operations on the agreements shown.
#include "sales/TfFACTECLA.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/TextosComunes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Redondeo.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using fw::dataset::TDataSetState;

namespace tfFactEclaEspecificaciones {

// A prompt answered with a value that reads as a number (Entero: a whole
// one), named Nombre in the warning; nullopt when empty or refused.
std::optional<QString> PedirNumero(const QString& Texto, const QString& Propuesta, const QString& Nombre,
                                   bool Entero = false)
{
    // valor carries the proposal into the prompt and the answer back out, so a proposal accepted
    // as it stands is checked like typed text.
    QString valor = Propuesta;
    MensajePedirDato(Texto, valor);
    if (valor.trimmed().isEmpty())
        return std::nullopt;
    // The validator gets Nombre for its warning, so callers simply return on nullopt and add no
    // message of their own.
    if (!(Entero ? ValidarEntero(valor, Nombre) : ValidarFloat(valor, Nombre)))
        return std::nullopt;
    return valor.trimmed();
}

// Nothing but the exact text "SI" counts as a yes. respuesta starts empty, so a prompt that leaves
// it untouched counts as a refusal.
bool Confirmado(const QString& Pregunta)
{
    QString respuesta;
    MensajeConfirmacion(Pregunta, QStringLiteral("NO"), respuesta);
    return respuesta == QLatin1String("SI");
}

} // namespace tfFactEclaEspecificaciones

using namespace tfFactEclaEspecificaciones;

// Refills PopupMenu1 with five actions that all end in OperacionMasiva. PopupMenu1 must already
// exist, and whatever it held before is gone afterwards.
void TfFACTECLA::CrearMenuEspecificaciones()
{
    // The agreements' own five operations replace the pop-up's items of
    // the supplier masters.
    PopupMenu1->clear();
    // QMenu::clear deletes the actions the menu owns, so these inherited pointers could be left
    // pointing at deleted objects; as null they can be tested.
    InicializarPrecio = AsignarPrecio = IncrementarPrecio = InicializarDescuentos = AsignarDescuentos = nullptr;
    // Manejador is a pointer to a member function, which lets one lambda wire five handlers. The
    // action passes itself as Sender, and with the form as context object the connection ends when
    // the form does.
    const auto accion = [this](const char* Nombre, const QString& Texto, void (TfFACTECLA::*Manejador)(QObject*)) {
        QAction* a = PopupMenu1->addAction(Texto);
        a->setObjectName(QLatin1String(Nombre));
        connect(a, &QAction::triggered, this, [this, a, Manejador] { (this->*Manejador)(a); });
        return a;
    };
    InicializarPrecioVenta1 = accion("InicializarPrecioVenta1", QStringLiteral("I&nicializar el Valor del Precio de Venta"),
                                     &TfFACTECLA::InicializarPrecioVenta1Click);
    AsignarValorPrecioVenta1 = accion("AsignarValorPrecioVenta1", QStringLiteral("Asignar &Valor al Precio de Venta"),
                                      &TfFACTECLA::AsignarValorPrecioVenta1Click);
    IncrementoPorcentualPrecioVenta1 =
        accion("IncrementoPorcentualPrecioVenta1", QStringLiteral("Incremento &Porcentual del Precio de Venta"),
               &TfFACTECLA::IncrementoPorcentualPrecioVenta1Click);
    InicializarDescuentos1 = accion("InicializarDescuentos1", QStringLiteral("Inicializar el Valor de los &Descuentos"),
                                    &TfFACTECLA::InicializarDescuentos1Click);
    AsignarValorDescuentos1 = accion("AsignarValorDescuentos1", QStringLiteral("Asignar Valor a los De&scuentos"),
                                     &TfFACTECLA::AsignarValorDescuentos1Click);
}

// ------------------------------------------------------------ checks

bool TfFACTECLA::ComprobarCampo(const QString& Campo)
{
    // Checks one field of the current agreement. A field name without a branch below passes, and a
    // false result has already been explained to the user by a warning.
    fw::dataset::TField* f = Table1->FieldByName(Campo);
    if (Campo == QLatin1String("CodigoCliente")) {
        // Without the data module the customer cannot be looked up, and the code is refused rather
        // than accepted unchecked.
        if (!ModuloDatos
            || !ModuloDatos->ExisteRegistroSinTabla(QStringLiteral("CLIENTE"), QString::number(f->AsInteger()), QString())) {
            MensajeAviso(QStringLiteral("No existe el Cliente"));
            return false;
        }
    } else if (Campo == QLatin1String("CodigoArticulo")) {
        // Any code that leads to an article stores the article's own.
        QString articulo;
        if (!MDAlmacen || !MDAlmacen->ExisteCodigoArticulo(f->AsString().trimmed(), articulo)) {
            MensajeAviso(QStringLiteral("No existe el Articulo"));
            return false;
        }
        // The comparison uses the untrimmed text, so "A1 " that resolves to "A1" is stored again
        // as "A1". A code that is already the article's own is not rewritten, which spares the
        // record a needless change.
        if (articulo != f->AsString())
            f->SetAsString(articulo);
    } else if (Campo == QLatin1String("CuentaVentas")) {
        const QString cuenta = f->AsString().trimmed();
        // The sales account is optional: empty or blank text passes without reading the
        // parameters.
        if (cuenta.isEmpty())
            return true;
        // Stays 0 when there is no connection or PARACONT has no row. A non-empty account can
        // never have length 0, so it is then refused.
        int digitos = 0;
        if (fw::db::TDbConnection* c = ConexionEmpresaActiva())
            c->ReadRows(QStringLiteral("SELECT DigitosCuentas FROM PARACONT"), {}, 1,
            [&](const QVariant* v) { digitos = v[0].toInt(); });
        // The length must match exactly. With DigitosCuentas at 9, "700000001" passes and "7000"
        // is refused with the warning.
        if (cuenta.length() != digitos) {
            MensajeAviso(QStringLiteral("El número de dígitos de la Cuenta de Ventas es incorrecto"));
            return false;
        }
    }
    return true;
}

// An empty Campo checks the three fields in the order of kCampos and stops at the first failure,
// so the user gets one warning at a time. A given name checks just that field, ignoring case, and
// a name outside the list passes.
bool TfFACTECLA::ValidarCampo(const QString& Campo)
{
    // Nothing is checked outside an edit. It is also skipped when the focus is on pbCancelar,
    // since a warning about a value being abandoned would stand in the way of cancelling.
    if (!EditandoEspecificacion() || ActiveControl() == pbCancelar)
        return true;
    static const QStringList kCampos{QStringLiteral("CodigoCliente"), QStringLiteral("CodigoArticulo"),
                                     QStringLiteral("CuentaVentas")};
    for (const QString& campo : kCampos)
        if ((Campo.isEmpty() || Campo.compare(campo, Qt::CaseInsensitive) == 0) && !ComprobarCampo(campo))
            return false;
    return true;
}

// ------------------------------------------------------------ bulk operations

void TfFACTECLA::OperacionMasiva(const QString& Titulo, const QString& Asignaciones,
                                 const std::function<QVariantList(double Precio)>& Valores)
{
    // Reset before the early returns, so that a run that does nothing reports 0 through
    // RegistrosOmitidos and not the count of the run before.
    fOmitidos = 0;
    // An agreement still being entered or changed blocks the operation, because the table is
    // refreshed at the end and must have no pending edit.
    if (Table1->State() != TDataSetState::dsBrowse || TModuloDatos::EsTablaVacia(Table1))
        return;
    // The agreements the table shows, after the user's filter.
    std::vector<std::pair<int, QString>> claves;
    // Runs parallel to claves: index i is the same agreement in both, which holds because one
    // callback fills the two together.
    std::vector<double> precios;
    // The keys and prices are gathered before the first write, so the updates cannot disturb the
    // walk over the rows.
    Table1->RecorrerFilas([&] {
        claves.emplace_back(Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger(),
                            Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString());
        precios.push_back(Table1->FieldByName(QStringLiteral("PrecioVenta"))->AsFloat());
        return true;
    });
    // The key of the current agreement is kept by value, because Refresh may move the table;
    // Locate uses it at the end to return there.
    const QVariant cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->Value();
    const QVariant articulo = Table1->FieldByName(QStringLiteral("CodigoArticulo"))->Value();
    fw::db::TDbConnection* conexion = ConexionEmpresaActiva();
    if (!conexion)
        return;
    fw::db::TDbConnection& c = *conexion;
    // From here to the restoring lines at the end the form is disabled under a wait cursor. The
    // loop therefore leaves with break, not return, so that those lines still run.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    MostrarMensajeProgreso(QStringLiteral("ON"), Titulo, QStringLiteral("Procesando..."), QString());
    // This outer transaction holds the whole run; the ones begun inside the loop are nested in it,
    // and their commits become final only with the last Commit.
    bool correcto = c.BeginTransaction();
    // Asignaciones is fixed text from the handlers, while the values are bound. The placeholders
    // of the SET list come first and the two keys last, and the value list must follow that order.
    const QString sql =
        QStringLiteral("UPDATE CLIEARTI SET ") + Asignaciones + QStringLiteral(" WHERE CodigoCliente = ? AND CodigoArticulo = ?");
    for (std::size_t i = 0; correcto && i < claves.size(); ++i) {
        MostrarMensajeProgreso(QStringLiteral("MENSAJE"), QString(),
                               QString::number(claves[i].first) + u';' + claves[i].second, QString());
        // Each record under its own savepoint: one that cannot be written
        // is skipped, and counted.
        if (!c.BeginTransaction()) {
            // A savepoint that cannot be opened is not a skipped record: it ends the run and leads
            // to the rollback of everything done so far.
            correcto = false;
            break;
        }
        QVariantList valores = Valores(precios[i]);
        // The keys go after the values of the SET list. For the discounts that makes five values:
        // three discounts, the customer and the article.
        valores << claves[i].first << claves[i].second;
        const fw::db::TDbResult r = c.Exec(sql, valores);
        // An update that succeeds but touches no row, such as for an agreement deleted since the
        // rows were gathered, is counted as skipped too.
        if (r.Ok() && r.RowsAffected > 0) {
            correcto = c.Commit();
        } else {
            ++fOmitidos;
            // Undoes this one record and keeps the earlier ones. If even this fails, correcto ends
            // the loop.
            correcto = c.Rollback();
        }
    }
    // With ten agreements of which two were refused, the commit keeps eight and the user is told
    // of two. If the run was broken off, the eight are rolled back as well.
    if (correcto)
        correcto = c.Commit();
    else if (c.InTransaction())
        c.Rollback();
    Table1->Refresh();
    Table1->Locate(QStringLiteral("CodigoCliente;CodigoArticulo"), QVariantList{cliente, articulo});
    MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!correcto) {
        // A run that was not completed has no meaningful count of skipped records, so it goes back
        // to 0 and the general warning is shown instead.
        fOmitidos = 0;
        MensajeAviso(TextoTransaccionNoCompletada());
    } else if (fOmitidos > 0) {
        MensajeAviso(QStringLiteral("No se han podido modificar %1 especificaciones.").arg(fOmitidos));
    }
}

void TfFACTECLA::InicializarPrecioVenta1Click(QObject*)
{
    Proteger([this] {
        if (!Confirmado(QStringLiteral("¿ Está seguro de inicializar el valor del precio de venta?")))
            return;
        OperacionMasiva(QStringLiteral("Inicializando el Precio de Venta"), QStringLiteral("PrecioVenta = ?"),
                        [](double) { return QVariantList{0.0}; });
    });
}

void TfFACTECLA::AsignarValorPrecioVenta1Click(QObject*)
{
    Proteger([this] {
        if (!Confirmado(QStringLiteral("¿ Está seguro de asignar valor al precio de venta?")))
            return;
        // The proposal is empty, so answering without typing anything abandons the operation and
        // does not write a 0.
        const auto precio =
            PedirNumero(QStringLiteral("Introduzca el valor del precio de venta"), QString(), QStringLiteral("Precio"));
        if (!precio)
            return;
        const double valor = TextoAFloatDef(*precio);
        OperacionMasiva(QStringLiteral("Asignando valor al Precio de Venta"), QStringLiteral("PrecioVenta = ?"),
                        [valor](double) { return QVariantList{valor}; });
    });
}

void TfFACTECLA::IncrementoPorcentualPrecioVenta1Click(QObject*)
{
    Proteger([this] {
        if (!Confirmado(QStringLiteral("¿ Está seguro de incrementar el valor del precio de venta?")))
            return;
        const auto porcentaje = PedirNumero(QStringLiteral("Introduzca el porcentaje a incrementar el precio de venta"),
                                            QString(), QStringLiteral("Porcentaje"));
        if (!porcentaje)
            return;
        // Proposes 0 decimals, that is, whole prices; clearing the answer abandons the operation.
        const auto decimales = PedirNumero(QStringLiteral("Introduzca el número de decimales de precisión: "),
                                           QStringLiteral("0"), QStringLiteral("Número de Decimales de Precisión"), true);
        if (!decimales)
            return;
        const double p = TextoAFloat(*porcentaje, QString());
        const int d = decimales->toInt();
        OperacionMasiva(QStringLiteral("Incrementando el Precio de Venta"), QStringLiteral("PrecioVenta = ?"),
                        [p, d](double Precio) {
                            // A percentage of 5 on a price of 12.40 gives 1.05 * 12.40 = 13.02,
                            // which is 13.0 with one decimal and 13 with none. A negative
                            // percentage lowers the price: -10 turns 50 into 45.
                            const long double x = (1.0L + p / 100.0L) * Precio;
                            const double r = RedondearDecimales(d, x);
                            // If rounding gives no finite number, the unrounded price is stored
                            // instead.
                            return QVariantList{std::isfinite(r) ? r : static_cast<double>(x)};
                        });
    });
}

void TfFACTECLA::InicializarDescuentos1Click(QObject*)
{
    Proteger([this] {
        if (!Confirmado(QStringLiteral("¿ Está seguro de inicializar el valor de los tres descuentos de linea?")))
            return;
        OperacionMasiva(QStringLiteral("Inicializando los Descuentos"),
                        QStringLiteral("DtoLinea1 = ?, DtoLinea2 = ?, DtoLinea3 = ?"),
                        [](double) { return QVariantList{0.0, 0.0, 0.0}; });
    });
}

void TfFACTECLA::AsignarValorDescuentos1Click(QObject*)
{
    Proteger([this] {
        if (!Confirmado(QStringLiteral("¿ Está seguro de asignar valor a los tres descuentos de linea?")))
            return;
        // The three discounts are asked for before anything is written, so giving up at the third
        // leaves every agreement as it was.
        QVariantList dtos;
        for (int i = 1; i <= 3; ++i) {
            // Accepting the proposed 0 clears that discount, while emptying the box abandons the
            // whole operation.
            const auto dto = PedirNumero(QStringLiteral("Introduzca el valor del Dto Linea %1").arg(i),
                                         QStringLiteral("0"), QStringLiteral("Descuento Linea %1").arg(i));
            if (!dto)
                return;
            dtos << TextoAFloatDef(*dto);
        }
        OperacionMasiva(QStringLiteral("Asignando valor a los Descuentos"),
                        QStringLiteral("DtoLinea1 = ?, DtoLinea2 = ?, DtoLinea3 = ?"),
                        [dtos](double) { return dtos; });
    });
}
