// What a receipt line does to work orders: a received subcontracted
// operation ("OF:" article) reports the operation done, and material whose
// destination is a work order ("OF:") or a project work order ("OT:",
// "UC:") is reported as consumed there and leaves stock. The reports live
// exactly as long as the line: an edit undoes them with the line's stored
// values and redoes them, a deletion undoes them. They run inside the
// line's transaction; a failing step fails the line.
#include "purchasing/TfCCOMRECE.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "purchasing/Compras_Interno.h"
#include "production/TMDProduccion.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <QDateTime>
#include <cmath>

namespace tfCcomRecePartes {

const QString kMovimientoNoEliminado = QStringLiteral("¡ Movimiento no Eliminado !");
const QString kParteMaterialesNoEliminado = QStringLiteral("¡Parte de materiales no eliminado!");
// A report whose time is taken moves one second on, a bounded number of
// times.
constexpr int kIntentosParte = 100;

// Gives one named part of a reference, trimmed. When nothing is filled in the result is empty, and
// the callers' toInt() turns empty or non-numeric text into 0, so the lookup that follows searches
// for order or sequence 0.
QString ParteRef(const char* Nombre, const QString& Referencia)
{
    QString r;
    ParteReferencia(QLatin1String(Nombre), Referencia, r);
    return r.trimmed();
}

// A time column as either engine gives it back: a time, or text
// "HH:MM:SS" (with a day before it when stored as a date and time).
QTime HoraParte(const QVariant& Valor)
{
    // The result goes back into a WHERE on Hora, so it has to be the stored time to the second.
    // Text is read from its last eight characters: "2000-01-01 10:15:07" gives 10:15:07. Text that
    // does not fit the pattern gives an invalid QTime.
    if (Valor.typeId() == QMetaType::QTime)
        return Valor.toTime();
    if (Valor.typeId() == QMetaType::QDateTime)
        return Valor.toDateTime().time();
    return QTime::fromString(Valor.toString().trimmed().right(8), QStringLiteral("HH:mm:ss"));
}

bool Igual(double A, double B)
{
    // Quantities and amounts read back from the database can differ from computed ones in their
    // last digits, so an exact comparison would miss the report. 12.5 and 12.500004 count as
    // equal, 12.5 and 12.5001 do not.
    return std::fabs(A - B) <= 0.00001;
}

} // namespace tfCcomRecePartes

using namespace tfCcomRecePartes;

// ------------------------------------------------------------ values of the line

TfCCOMRECE::TValoresLinea TfCCOMRECE::ValoresLineaActual() const
{
    // Takes the line as it stands in the dataset, which is what the Generar methods report.
    // Article and destination are trimmed for the reference tests. The description is kept as
    // typed because it is copied into the material report and later compared there character by
    // character.
    TValoresLinea v;
    v.Articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    v.Destino = Table2->FieldByName(QStringLiteral("Destino"))->AsString().trimmed();
    v.Descripcion = Table2->FieldByName(QStringLiteral("Descripcion"))->AsString();
    // Cantidad is the quantity in stock units and the one that moves stock; CantidadLinea keeps
    // the figure as entered on the line. The two may differ when the article is bought in another
    // unit.
    v.Cantidad = CantidadStockLinea();
    v.CantidadLinea = Table2->FieldByName(QStringLiteral("Cantidad"))->AsFloat();
    v.Cantidad2 = Table2->FieldByName(QStringLiteral("Cantidad2"))->AsFloat();
    v.Importe = ImporteBaseLinea();
    return v;
}

std::optional<TfCCOMRECE::TValoresLinea> TfCCOMRECE::ValoresLineaGuardada() const
{
    // Reads the line from LENTRADA and not from the dataset, so it gives the old values only while
    // the edited line has not yet been written. Without a connection or a stored row, as with a
    // line never saved, the result is empty and the undo methods have nothing to do.
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !ModuloDatos)
        return std::nullopt;
    std::optional<TValoresLinea> r;
    const QString actual = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
    const bool alternativa = MDAlmacen && MDAlmacen->TieneUnidadAlternativa(actual, QStringLiteral("Compra"));
    // The 6 passed after the parameters is the number of columns selected, and the callback reads
    // them by position. Adding or moving a column means changing the query, the count and the
    // indexes together.
    c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Destino, Descripcion, Cantidad, Cantidad2, Importe FROM "
                               "LENTRADA WHERE NumeroRegistro = ? AND Linea = ?"),
                {Table2->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger(),
                 Table2->FieldByName(QStringLiteral("Linea"))->AsInteger()},
                6, [&](const QVariant* v) {
                    TValoresLinea l;
                    l.Articulo = v[0].toString().trimmed();
                    l.Destino = v[1].toString().trimmed();
                    l.Descripcion = v[2].toString();
                    l.CantidadLinea = compras::Numero(v[3]);
                    l.Cantidad2 = compras::Numero(v[4]);
                    // With an alternative purchase unit the second quantity is the stock quantity.
                    // A line with Cantidad 3 and Cantidad2 36 gives 36 in that case and 3
                    // otherwise.
                    l.Cantidad = alternativa ? l.Cantidad2 : l.CantidadLinea;
                    // LENTRADA holds the amount in the document's currency, so it is converted
                    // with the header's exchange rate before the undo compares it with the amount
                    // in the report.
                    l.Importe = ModuloDatos->ValorAlCambio(compras::Numero(v[5]),
                                                           Table1->FieldByName(QStringLiteral("Cambio"))->AsFloat(),
                                                           QString());
                    r = l;
                });
    return r;
}

QDate TfCCOMRECE::FechaPartes() const
{
    // The day under which the undo methods look for existing reports. FechaAnt comes first, so
    // that a header whose date has since been changed still leads to reports written under the
    // earlier one. If FechaAnt is empty or unreadable, the header's Fecha is used.
    QDateTime f;
    if (!FechaAnt.isEmpty() && fw::LeerFechaHoraRegional(FechaAnt, f))
        return f.date();
    return Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
}

// ------------------------------------------------------------ subcontracted operation received

bool TfCCOMRECE::GenerarParteOperacionExterna()
{
    // Writes the report in PARTE and then has production post it. True also covers the cases with
    // nothing to report; false is kept for a report that could not be inserted.
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !MDAlmacen)
        return true;
    const TValoresLinea l = ValoresLineaActual();
    const int orden = ParteRef("OF", l.Articulo).toInt();
    const int secuencia = ParteRef("SEC", l.Articulo).toInt();
    bool hallada = false;
    double cantidadLote = 0;
    QString componente;
    int operacion = 0;
    c->ReadRows(QStringLiteral("SELECT CodigoComponente, NumeroOperacion, CantidadLote FROM OORDEN WHERE NumeroOrden = ? "
                               "AND NumeroSecuencia = ?"),
                {orden, secuencia}, 3, [&](const QVariant* v) {
                    hallada = true;
                    componente = v[0].toString();
                    operacion = static_cast<int>(compras::Numero(v[1]));
                    cantidadLote = compras::Numero(v[2]);
                });
    // The reference names no operation in OORDEN, so there is nothing to report as done and the
    // line carries on without an error.
    if (!hallada)
        return true;
    const bool alternativa = MDAlmacen->TieneUnidadAlternativa(l.Articulo, QStringLiteral("Compra"));
    // The line's own quantity counts only when there is no alternative unit and the operation has
    // no lot quantity; in the other cases Cantidad2 does. With Cantidad 10 and Cantidad2 4, a
    // CantidadLote of 0 reports 10 and a CantidadLote of 5 reports 4.
    const double terminada = !alternativa && cantidadLote <= 0 ? l.CantidadLinea : l.Cantidad2;
    // The degree is "3" when this receipt covers all that was still to be received and "2" when it
    // falls short. The small margin keeps rounding from leaving a complete receipt as partial:
    // with 10 pending, 9.999995 gives "3" and 9.5 gives "2".
    const QString grado = terminada >= MDAlmacen->CantidadPteRecibir(l.Articulo) - 0.00001 ? QStringLiteral("3")
                                                                                          : QStringLiteral("2");
    const QDate fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
    const QTime horaCabecera = Table1->FieldByName(QStringLiteral("Hora"))->AsDateTime().time();
    // Rebuilt from hours, minutes and seconds to drop the milliseconds. The time is part of the
    // report's key and moves in whole seconds, so a hidden fraction would make later searches by
    // Hora fail.
    QTime hora(horaCabecera.hour(), horaCabecera.minute(), horaCabecera.second());
    QString motivo;
    bool grabado = false;
    // The report is nobody's and has no number: operator, day and time
    // are its key, so a report of the same moment moves one second on.
    for (int intento = 0; intento < kIntentosParte && !grabado; ++intento) {
        // The supplier's code is stored as CodigoProceso. Operator and report number are written
        // as 0, and the undo relies on that operator 0 to tell these reports from those of a real
        // operator.
        const fw::db::TDbResult r = c->Exec(
            QStringLiteral("INSERT INTO PARTE (NumeroParte, CodigoOperario, Fecha, Hora, NumeroOrden, "
                           "NumeroSecuencia, CodigoProceso, CantidadTerminada, GradoAvance, CantidadDefectuosas, "
                           "CodigoComponente, NumeroOperacion, PiezasContables, Importe) VALUES (0, 0, ?, ?, ?, ?, "
                           "?, ?, ?, 0, ?, ?, 'SI', ?)"),
            {QDateTime(fecha, QTime(0, 0)), hora, orden, secuencia,
             Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsString(), terminada, grado, componente,
             operacion, l.Importe});
        if (r.Ok()) {
            grabado = true;
            // Leaving here keeps hora at the value that was actually stored. ActualizarParte is
            // given that same time below, and with the header's time it could pick another report.
            break;
        }
        motivo = r.Error.Text;
        // Only a taken key is worth another try. Any other error would come back the same on each
        // attempt, so the loop ends and its text goes into the message.
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
            break;
        // A report already stored at 10:15:07 sends this one to 10:15:08, and so on until a free
        // second turns up or the attempts run out.
        hora = hora.addSecs(1);
    }
    if (!grabado) {
        MensajeAviso(QStringLiteral("¡No ha sido posible agregar el Parte!. Motivo: ") + motivo);
        MarcarError();
        return false;
    }
    // A report production refuses to post stays unposted: the line goes on
    // and its transaction is rolled back at its end.
    if (!MDProduccion || !MDProduccion->ActualizarParte(0, QDateTime(fecha, QTime(0, 0)), hora, 0))
        MarcarError();
    return true;
}

bool TfCCOMRECE::DesactualizarParteOperacionExterna()
{
    // The line keeps no link to its report, so the report is found again by the stored line's
    // order, sequence, quantity and amount, on the day given by FechaPartes. If none matches,
    // there is nothing to undo and the result is true.
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    const std::optional<TValoresLinea> anterior = ValoresLineaGuardada();
    if (!c || !anterior)
        return true;
    const int orden = ParteRef("OF", anterior->Articulo).toInt();
    const int secuencia = ParteRef("SEC", anterior->Articulo).toInt();
    if (!compras::Primero(*c, QStringLiteral("SELECT NumeroSecuencia FROM OORDEN WHERE NumeroOrden = ? AND "
                                             "NumeroSecuencia = ?"),
                          {orden, secuencia})
             .isValid())
        return true;
    bool hallado = false;
    int numero = 0;
    QTime hora;
    const QDateTime dia(FechaPartes(), QTime(0, 0));
    c->ReadRows(QStringLiteral("SELECT NumeroParte, NumeroSecuencia, CantidadTerminada, Importe, CodigoOperario, Hora "
                               "FROM PARTE WHERE NumeroOrden = ? AND Fecha = ? ORDER BY Hora, NumeroParte"),
                {orden, dia}, 6, [&](const QVariant* v) {
                    // Only the first match is taken, the earliest by the query's order. Two equal
                    // lines of the same day may have left two equal reports, at 10:15:07 and
                    // 10:15:08 for example, and undoing one line must leave the other's report in
                    // place.
                    if (!hallado && static_cast<int>(compras::Numero(v[1])) == secuencia
                        && Igual(compras::Numero(v[2]), anterior->Cantidad)
                        && Igual(compras::Numero(v[3]), anterior->Importe) && compras::Numero(v[4]) == 0) {
                        hallado = true;
                        numero = static_cast<int>(compras::Numero(v[0]));
                        hora = HoraParte(v[5]);
                    }
                });
    if (!hallado)
        return true;
    // A report production cannot unpost stays, and the line's transaction
    // goes back at its end.
    if (!MDProduccion || !MDProduccion->DesactualizarParte(0, dia, hora, numero)) {
        MarcarError();
        return true;
    }
    // Runs only after production has unposted the report, because DesactualizarParte receives just
    // the report's key and not its contents. The WHERE repeats the full key, so reports of other
    // operators at the same moment are untouched.
    if (!c->Exec(QStringLiteral("DELETE FROM PARTE WHERE CodigoOperario = 0 AND Fecha = ? AND Hora = ? AND "
                                "NumeroParte = ?"),
                 {dia, hora, numero})
             .Ok()) {
        MarcarError();
        return false;
    }
    return true;
}

// ------------------------------------------------------------ material for a work order

bool TfCCOMRECE::GenerarParteMaterialOF()
{
    // With MantenerStockEntradasComp set to "SI" the material stays in stock and no report is
    // written. EliminarParteMaterialOF tests the same parameter, and the two tests have to stay
    // alike.
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !MDAlmacen || Param("PARAPROD", "MantenerStockEntradasComp") == QLatin1String("SI"))
        return true;
    const TValoresLinea l = ValoresLineaActual();
    const int orden = ParteRef("OF", l.Destino).toInt();
    QString componente;
    int operacion = 0;
    bool hallada = false;
    c->ReadRows(QStringLiteral("SELECT CodigoComponente, NumeroOperacion FROM OORDEN WHERE NumeroOrden = ? AND "
                               "NumeroSecuencia = ?"),
                {orden, ParteRef("SEC", l.Destino).toInt()}, 2, [&](const QVariant* v) {
                    hallada = true;
                    componente = v[0].toString();
                    operacion = static_cast<int>(compras::Numero(v[1]));
                });
    if (!hallada) {
        // Reached when the destination matches no operation. A "/" means that a sequence was named
        // but not found, and then nothing is reported, just as when the order itself does not
        // exist.
        const QVariant propio =
            compras::Primero(*c, QStringLiteral("SELECT CodigoArticulo FROM ORDEN WHERE Numero = ?"), {orden});
        // A work order named without a sequence consumes against its own
        // article.
        if (!propio.isValid() || l.Destino.contains(u'/'))
            return true;
        componente = propio.toString();
        operacion = 0;
    }
    // Lines are numbered within one order and component, so the next one follows the highest
    // stored: 4 gives 5.
    const int linea = static_cast<int>(compras::Numero(compras::Primero(
                          *c, QStringLiteral("SELECT MAX(Linea) FROM PARTMAT WHERE NumeroOrden = ? AND CodigoComponente = ?"),
                          {orden, componente})))
                      + 1;
    // The unit price is worked back from the amount: 50 over 4 gives 12.5. A quantity of 0 would
    // make the division infinite or undefined, which is why 0 is passed as the value to fall back
    // on.
    const double precio = FloatValido(l.Importe / l.Cantidad, 0);
    const QDate fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
    const QTime hora = Table1->FieldByName(QStringLiteral("Hora"))->AsDateTime().time();
    const QString lote = Table2->FieldByName(QStringLiteral("NumeroLote"))->AsString();
    const QString version = Table2->FieldByName(QStringLiteral("Version"))->AsString();
    int movimiento = 0;
    // Stock moves only for a line with an article that is not itself a work order operation. For
    // other lines movimiento stays 0, and the undo reads 0 as "no movement to remove".
    if (!l.Articulo.isEmpty() && !EsReferenciaOF(l.Articulo)) {
        TDatosMovimiento m;
        m.CodigoArticulo = l.Articulo;
        m.Fecha = fecha;
        m.Hora = hora;
        m.TipoMovimiento = QStringLiteral("SOF");
        // The material leaves from the warehouse of the work order, not from one named on the
        // receipt.
        m.CodigoAlmacen =
            compras::Primero(*c, QStringLiteral("SELECT CodigoAlmacen FROM ORDEN WHERE Numero = ?"), {orden}).toString();
        m.Cantidad = l.Cantidad;
        m.NumeroDocumento = orden;
        m.NumeroLote = lote;
        m.Version = version;
        m.Ubicacion = MDAlmacen->UbicacionSalidaOF(orden);
        QString error;
        if (!MDAlmacen->InsertarMovimiento(m, movimiento, error)) {
            MensajeAviso(textosRecepcion::kMovimientoNoRegistrado);
            MarcarError();
            return false;
        }
    }
    // Comes after the stock movement because the row stores the movement's number, the only way
    // the undo finds it again. Fecha is stored at midnight and Hora as a time on the zero date, so
    // the day can be compared on its own.
    const fw::db::TDbResult r = c->Exec(
        QStringLiteral("INSERT INTO PARTMAT (NumeroOrden, CodigoComponente, Linea, CodigoMaterial, NumeroLote, Version, "
                       "Descripcion, Fecha, Hora, Cantidad, Precio, Importe, NumeroOperacion, NumeroMovimiento) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {orden, componente, linea, l.Articulo, lote, version, l.Descripcion, QDateTime(fecha, QTime(0, 0)),
         QDateTime(fw::FechaCero().date(), hora), l.Cantidad, precio, l.Importe, operacion, movimiento});
    if (!r.Ok()) {
        // The report could not be written: the line goes back with it.
        MensajeAviso(QStringLiteral("¡ No ha sido posible actualizar el Parte de Materiales!"));
        MarcarError();
        return false;
    }
    return true;
}

bool TfCCOMRECE::EliminarParteMaterialOF()
{
    // Finds the material report again by the stored line's values and removes it with its stock
    // movement. The lookups follow those of GenerarParteMaterialOF, so a change in how a
    // destination is resolved belongs in both.
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !MDAlmacen || Param("PARAPROD", "MantenerStockEntradasComp") == QLatin1String("SI"))
        return true;
    const std::optional<TValoresLinea> anterior = ValoresLineaGuardada();
    if (!anterior)
        return true;
    const int orden = ParteRef("OF", anterior->Destino).toInt();
    const QVariant operacion = compras::Primero(
        *c, QStringLiteral("SELECT NumeroOperacion FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
        {orden, ParteRef("SEC", anterior->Destino).toInt()});
    int numeroOperacion = static_cast<int>(compras::Numero(operacion));
    // Same fallback as when the report was written: an order that exists but has no such operation
    // has its material under operation 0. An order that no longer exists leaves nothing to undo.
    if (!operacion.isValid()) {
        if (!compras::Primero(*c, QStringLiteral("SELECT Numero FROM ORDEN WHERE Numero = ?"), {orden}).isValid())
            return true;
        numeroOperacion = 0;
    }
    struct TFila {
        QString Componente;
        int Linea;
        int Movimiento;
    };
    // Candidates are gathered first and changed only once the reading has ended, so no row is
    // deleted from PARTMAT while the query is still running over it.
    QList<TFila> filas;
    c->ReadRows(QStringLiteral("SELECT CodigoComponente, Linea, NumeroMovimiento, NumeroOperacion, Fecha, Descripcion, "
                               "Cantidad FROM PARTMAT WHERE NumeroOrden = ? AND CodigoMaterial = ? ORDER BY "
                               "CodigoComponente, Linea"),
                {orden, anterior->Articulo}, 7, [&](const QVariant* v) {
                    // Operation, day, description and quantity must all agree. The description is
                    // compared exactly, spaces included, while the quantity is allowed the margin
                    // of Igual.
                    if (static_cast<int>(compras::Numero(v[3])) == numeroOperacion
                        && compras::Fecha(v[4]).date() == FechaPartes() && v[5].toString() == anterior->Descripcion
                        && Igual(compras::Numero(v[6]), anterior->Cantidad))
                        filas.append({v[0].toString(), static_cast<int>(compras::Numero(v[1])),
                                      static_cast<int>(compras::Numero(v[2]))});
                });
    for (const TFila& f : filas) {
        // The movement goes first, since its number is known only from this row. If it cannot be
        // removed, the row stays and the line fails, so stock and report do not drift apart.
        if (f.Movimiento != 0 && !MDAlmacen->EliminarMovimiento(f.Movimiento)) {
            MensajeAviso(kMovimientoNoEliminado);
            MarcarError();
            return false;
        }
        // The first row deleted ends the method. Two equal receipt lines have two equal reports,
        // and each line may take away only one.
        if (c->Exec(QStringLiteral("DELETE FROM PARTMAT WHERE NumeroOrden = ? AND CodigoComponente = ? AND Linea = ?"),
                    {orden, f.Componente, f.Linea})
                .Ok())
            return true;
        MensajeAviso(kParteMaterialesNoEliminado);
        MarcarError();
    }
    return true;
}

// ------------------------------------------------------------ material for a project work order

bool TfCCOMRECE::GenerarParteMaterialOT()
{
    // Counterpart of GenerarParteMaterialOF for project work orders, with its reports in PARTMATF.
    // The stock movement again comes before the report that stores its number.
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    if (!c || !MDAlmacen)
        return true;
    const TValoresLinea l = ValoresLineaActual();
    // An "OT:" destination carries the order number in its own part. For the others it is what
    // stands before the first "/" of the Doc part, so "125/2" gives order 125.
    const int orden = (EsReferenciaOT(l.Destino) ? ParteRef("OT", l.Destino) : ParteRef("Doc", l.Destino).section(u'/', 0, 0))
                          .toInt();
    QString unidad = EsReferenciaUC(l.Destino) ? ParteRef("UC", l.Destino) : QString();
    // The unit is kept only if UDADCOM has it for this order. Otherwise an order found in ORDENF
    // still gets the report, without a unit, and an unknown order gets none.
    if (!compras::Primero(*c, QStringLiteral("SELECT Unidad FROM UDADCOM WHERE NumeroOrden = ? AND Unidad = ?"),
                          {orden, unidad})
             .isValid()) {
        if (!compras::Primero(*c, QStringLiteral("SELECT NumeroOrden FROM ORDENF WHERE NumeroOrden = ?"), {orden})
                 .isValid())
            return true;
        unidad.clear();
    }
    const QDate fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date();
    const QTime hora = Table1->FieldByName(QStringLiteral("Hora"))->AsDateTime().time();
    int movimiento = 0;
    // Only the value "NO" turns the movement off; an unset parameter leaves it on. Lines without
    // an article, or whose article is itself a project reference, get a report but move no stock.
    if (Param("PARAFABR", "GenerarMovimientoMaterial") != QLatin1String("NO") && !l.Articulo.isEmpty()
        && !EsReferenciaOT(l.Articulo) && !EsReferenciaUC(l.Articulo) && !EsReferenciaUE(l.Articulo)) {
        TDatosMovimiento m;
        m.CodigoArticulo = l.Articulo;
        m.Fecha = fecha;
        m.Hora = hora;
        m.TipoMovimiento = QStringLiteral("SOF");
        // Here the warehouse comes from a general parameter, whereas a work order supplies its own
        // in GenerarParteMaterialOF.
        m.CodigoAlmacen = ParamAlmacen("AlmacenFabricacion");
        m.Cantidad = l.Cantidad;
        m.NumeroDocumento = orden;
        m.Ubicacion = MDAlmacen->UbicacionSalidaOT(orden);
        QString error;
        if (!MDAlmacen->InsertarMovimiento(m, movimiento, error)) {
            MensajeAviso(textosRecepcion::kMovimientoNoRegistrado);
            MarcarError();
            return false;
        }
    }
    // Reports are numbered across the whole table and not per order: if the highest is 812, this
    // one is 813 whatever its order.
    const int numero =
        static_cast<int>(compras::Numero(compras::Primero(*c, QStringLiteral("SELECT MAX(NumeroParte) FROM PARTMATF"), {})))
        + 1;
    const fw::db::TDbResult r = c->Exec(
        QStringLiteral("INSERT INTO PARTMATF (NumeroParte, NumeroOrden, Unidad, CodigoArticulo, CodigoProveedor, "
                       "Descripcion, Fecha, Hora, Cantidad, Precio, Importe, NumeroMovimiento) VALUES (?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?)"),
        {numero, orden, unidad, l.Articulo,
         Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger(), l.Descripcion,
         QDateTime(fecha, QTime(0, 0)), QDateTime(fw::FechaCero().date(), hora), l.Cantidad,
         FloatValido(l.Importe / l.Cantidad, 0), l.Importe, movimiento});
    if (!r.Ok()) {
        MensajeAviso(QStringLiteral("¡ No ha sido posible actualizar el Parte de Materiales!"));
        MarcarError();
        return false;
    }
    return true;
}

bool TfCCOMRECE::EliminarParteMaterialOT()
{
    // Searches by the stored line's values and removes one report with its movement. Order and
    // unit are worked out as in GenerarParteMaterialOT, and the two must stay in step or the
    // report will not be found.
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    const std::optional<TValoresLinea> anterior = ValoresLineaGuardada();
    if (!c || !MDAlmacen || !anterior)
        return true;
    const int orden = (EsReferenciaOT(anterior->Destino) ? ParteRef("OT", anterior->Destino)
                                                          : ParteRef("Doc", anterior->Destino).section(u'/', 0, 0))
                          .toInt();
    QString unidad = EsReferenciaUC(anterior->Destino) ? ParteRef("UC", anterior->Destino) : QString();
    if (!compras::Primero(*c, QStringLiteral("SELECT Unidad FROM UDADCOM WHERE NumeroOrden = ? AND Unidad = ?"),
                          {orden, unidad})
             .isValid()) {
        if (!compras::Primero(*c, QStringLiteral("SELECT NumeroOrden FROM ORDENF WHERE NumeroOrden = ?"), {orden})
                 .isValid())
            return true;
        unidad.clear();
    }
    QList<QPair<int, int>> filas;
    // COALESCE on both sides makes a null unit and an empty one equal. A plain comparison is never
    // true for null, so a report stored without a unit could be missed.
    c->ReadRows(QStringLiteral("SELECT NumeroParte, NumeroMovimiento, CodigoArticulo, Fecha, Cantidad, Descripcion FROM "
                               "PARTMATF WHERE NumeroOrden = ? AND COALESCE(Unidad, '') = COALESCE(?, '') ORDER BY NumeroParte"),
                {orden, unidad}, 6, [&](const QVariant* v) {
                    if (v[2].toString().trimmed() == anterior->Articulo && compras::Fecha(v[3]).date() == FechaPartes()
                        && Igual(compras::Numero(v[4]), anterior->Cantidad) && v[5].toString() == anterior->Descripcion)
                        filas.append({static_cast<int>(compras::Numero(v[0])), static_cast<int>(compras::Numero(v[1]))});
                });
    for (const auto& [parte, movimiento] : filas) {
        // As with work orders, the movement is removed while its number is still at hand, and a
        // refusal stops before the report is touched.
        if (movimiento != 0 && !MDAlmacen->EliminarMovimiento(movimiento)) {
            MensajeAviso(kMovimientoNoEliminado);
            MarcarError();
            return false;
        }
        // NumeroParte is enough to pick the row because the numbering runs over the whole table.
        // One deletion ends the method, leaving the reports of equal lines alone.
        if (c->Exec(QStringLiteral("DELETE FROM PARTMATF WHERE NumeroParte = ?"), {parte}).Ok())
            return true;
        MensajeAviso(kParteMaterialesNoEliminado);
        MarcarError();
    }
    return true;
}

// ------------------------------------------------------------ the effects of a line

bool TfCCOMRECE::DeshacerEfectosOrdenes()
{
    // The stored line decides which reports to undo, not the edited one: if the destination has
    // changed from "OF:" to "OT:", it is the "OF:" report that has to go.
    const std::optional<TValoresLinea> anterior = ValoresLineaGuardada();
    if (!anterior)
        return true;
    bool correcto = true;
    // The call stands to the left of "&& correcto" so that it runs even when an earlier step has
    // failed. The other way round, one failure would skip the remaining steps.
    if (EsReferenciaOF(anterior->Articulo))
        correcto = DesactualizarParteOperacionExterna() && correcto;
    // A line without an article counts as material too, since it can carry a description and an
    // amount to a work order. The undo and GenerarEfectosOrdenes use the same conditions, so each
    // report written has its matching removal.
    if ((anterior->Articulo.isEmpty() || EsCodigoArticulo(anterior->Articulo)) && EsReferenciaOF(anterior->Destino))
        correcto = EliminarParteMaterialOF() && correcto;
    if (EsReferenciaOT(anterior->Destino) || EsReferenciaUC(anterior->Destino))
        correcto = EliminarParteMaterialOT() && correcto;
    return correcto;
}

bool TfCCOMRECE::GenerarEfectosOrdenes()
{
    // Works from the line's present values and stops at the first step that fails, unlike the
    // undo, which tries them all. The conditions are separate, so a received operation whose
    // destination is a project order produces both reports.
    const TValoresLinea l = ValoresLineaActual();
    if (EsReferenciaOF(l.Articulo) && !GenerarParteOperacionExterna())
        return false;
    if ((l.Articulo.isEmpty() || EsCodigoArticulo(l.Articulo)) && EsReferenciaOF(l.Destino) && !GenerarParteMaterialOF())
        return false;
    if ((EsReferenciaOT(l.Destino) || EsReferenciaUC(l.Destino)) && !GenerarParteMaterialOT())
        return false;
    return true;
}
