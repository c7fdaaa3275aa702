// What the sales document windows do the same way.
#include "sales/DocumentosVenta.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QList>
#include <QPair>

namespace fw::ventas {

// Takes the lowest byte as red, the next as green and the third as blue, the reverse of the usual
// RRGGBB reading: 0xC0DCC0 gives red 192, green 220, blue 192. Bits above the 24th are masked
// away.
QColor ColorBGR(unsigned Valor)
{
    return QColor(static_cast<int>(Valor & 0xFF), static_cast<int>((Valor >> 8) & 0xFF),
                  static_cast<int>((Valor >> 16) & 0xFF));
}

QColor ColorFondoLineaEco(int Linea)
{
    return Linea > 8999 ? ColorBGR(0xC0DCC0) : QColor();
}

// Works in a fixed order: delete the old tax lines, sum the ordinary lines by levy article, find
// the first free number, insert one line per group, commit. The flag ok carries the first failure
// through those steps, so later writes are skipped and the single exit at the end rolls back.
bool RegenerarLineasEco(fw::db::TDbConnection& Conexion, const QString& TablaLineas, const QString& CampoNumero,
                        int Numero, int Cliente, int Moneda, const QString& ModalidadIVA, bool LineasAlbaran)
{
    // Nothing to do counts as success. The check on MDAlmacen also covers the later calls, which
    // use the pointer without testing it again.
    if (Numero == 0 || !MDAlmacen)
        return true;
    QString origen;
    // A customer that is not found leaves origen empty, which then counts as not national. The
    // text is trimmed so that padding in the column does not spoil the comparison.
    Conexion.ReadRows(QStringLiteral("SELECT Origen FROM CLIENTE WHERE Codigo = ?"), {Cliente}, 1,
                      [&](const QVariant* v) { origen = v[0].toString().trimmed(); });
    // This leaves before the transaction is opened, so for other origins the document's lines are
    // not touched at all.
    if (origen != QLatin1String("Nacional"))
        return true;
    // The old tax lines go and the new ones come together: a failure keeps
    // the old ones. The table names are the program's own.
    if (!Conexion.BeginTransaction()) {
        MensajeAviso(kTransaccionNoCompletada);
        return false;
    }
    // Lines that carry an invoice stay as they are and are not summed again.
    const QString sinFactura = LineasAlbaran
                                   ? QStringLiteral(" AND NumeroFactura = 0 AND NumeroFacturaProvisional = 0")
                                   : QString();
    // Table and column names cannot be bound as parameters, so they are joined into the text,
    // while the document number is bound.
    bool ok = Conexion
                  .Exec(QStringLiteral("DELETE FROM ") + TablaLineas + QStringLiteral(" WHERE ") + CampoNumero
                            + QStringLiteral(" = ? AND Linea >= 9000") + sinFactura,
                        {Numero})
                  .Ok();
    QList<QPair<QString, double>> grupos;
    // The sum covers lines under 9000 only, so a tax line is never taxed in turn. Two lines of 3
    // and 5 units whose articles share a levy article give one group of 8; an article with two
    // levies in ECOARTIC adds its quantity to both groups. The invoice filter gets the prefix L.
    // on both of its columns because this query joins two tables; an empty filter stays empty.
    ok = ok
         && Conexion.ReadRows(QStringLiteral("SELECT E.CodigoArticuloEco, SUM(L.Cantidad) FROM ") + TablaLineas
                                  + QStringLiteral(" L JOIN ECOARTIC E ON L.CodigoArticulo = E.CodigoArticulo WHERE L.")
                                  + CampoNumero + QStringLiteral(" = ? AND L.Linea < 9000")
                                  + QString(sinFactura).replace(QStringLiteral(" Numero"), QStringLiteral(" L.Numero"))
                                  + QStringLiteral(" GROUP BY E.CodigoArticuloEco ORDER BY E.CodigoArticuloEco"),
                              {Numero}, 2, [&](const QVariant* v) {
                                  grupos.append({v[0].toString(), fw::db::NumeroDeValor(v[1])});
                              });
    int linea = 9000;
    // This has to run after the delete, when the tax lines left are the invoiced ones. If those
    // reach 9002, numbering goes on at 9003; with none left MAX is null and linea stays 9000.
    if (LineasAlbaran)
        Conexion.ReadRows(QStringLiteral("SELECT MAX(Linea) FROM ") + TablaLineas + QStringLiteral(" WHERE ")
                              + CampoNumero + QStringLiteral(" = ? AND Linea >= 9000"),
                          {Numero}, 1, [&](const QVariant* v) {
                              if (!v[0].isNull())
                                  linea = static_cast<int>(fw::db::NumeroDeValor(v[0])) + 1;
                          });
    for (const auto& [item, cantidad] : grupos) {
        if (!ok)
            break;
        // The tariff with the highest NumeroTarifa sets the price. An article without any tariff
        // keeps 0, and its tax line is still written.
        double precio = 0;
        Conexion.ReadRows(QStringLiteral("SELECT Precio FROM TARIFA WHERE CodigoArticulo = ? ORDER BY NumeroTarifa "
                                         "DESC LIMIT 1"),
                          {item}, 1, [&](const QVariant* v) { precio = fw::db::NumeroDeValor(v[0]); });
        QString descripcion, ampliada;
        Conexion.ReadRows(QStringLiteral("SELECT Descripcion, DescripcionAmpliada FROM ARTICULO WHERE Codigo = ?"),
                          {item}, 2, [&](const QVariant* v) {
                              descripcion = v[0].toString();
                              ampliada = v[1].toString();
                          });
        // The pair is replaced before the single characters, so a Windows line break becomes one
        // space and not two.
        ampliada.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
        const double importe = MDAlmacen->CalculaImporteLinea(cantidad, precio, 0, 0, 0, Moneda);
        // The values follow the column order of the INSERT below. The exit warehouse has to be
        // appended last, because its column is the last one added there.
        QVariantList valores{Numero, linea, item, descripcion, ampliada, cantidad, precio, importe,
                             MDAlmacen->PorcentajeIVAVenta(Cliente, item, ModalidadIVA),
                             MDAlmacen->PorcentajeRgoVenta(Cliente, item, ModalidadIVA)};
        // A delivery note's tax line names the warehouse it would leave
        // from, as its other lines do; it moves no stock.
        if (LineasAlbaran)
            valores << MDAlmacen->CodigoAlmacenSalida(Cliente, item);
        // The statement has ten placeholders, or eleven with the warehouse column. Both must keep
        // step with the list of values, so a new column means changing the columns, the two
        // placeholder lists and the values together.
        ok = Conexion
                 .Exec(QStringLiteral("INSERT INTO ") + TablaLineas + QStringLiteral(" (") + CampoNumero
                           + QStringLiteral(", Linea, CodigoArticulo, Descripcion, DescripcionAmpliada, Cantidad, "
                                            "Precio, Importe, PorcentajeIVA, PorcentajeRgo")
                           + (LineasAlbaran ? QStringLiteral(", CodigoAlmacenSalida) VALUES (?, ?, ?, ?, ?, ?, "
                                                                   "?, ?, ?, ?, ?)")
                                                  : QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
                       valores)
                 .Ok();
        ++linea;
    }
    // A commit that fails clears ok too, so it ends in the same rollback and warning as a failed
    // statement.
    if (ok)
        ok = Conexion.Commit();
    if (!ok) {
        Conexion.Rollback();
        MensajeAviso(kTransaccionNoCompletada);
    }
    return ok;
}

// A null connection takes the same path as a failed update: the warning is shown and false
// returned, so a caller has one case to handle and need not warn again.
bool GrabarPortes(fw::db::TDbConnection* Conexion, const QString& Tabla, const QString& CampoNumero, int Numero,
                  const QString& Tipo, double Importe)
{
    if (Conexion
        && Conexion
               ->Exec(QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET TipoPortes = ?, ImportePortes = ? WHERE ")
                          + CampoNumero + QStringLiteral(" = ?"),
                      {Tipo, Importe, Numero})
               .Ok())
        return true;
    MensajeAviso(kPortesNoReasignados);
    return false;
}

// Works like GrabarPortes, with one column and its own warning; a null connection again counts as
// a failed write.
bool GrabarPesoNeto(fw::db::TDbConnection* Conexion, const QString& Tabla, const QString& CampoNumero, int Numero,
                    double Peso)
{
    if (Conexion
        && Conexion
               ->Exec(QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET PesoNeto = ? WHERE ") + CampoNumero
                          + QStringLiteral(" = ?"),
                      {Peso, Numero})
               .Ok())
        return true;
    MensajeAviso(kPesoNoCalculado);
    return false;
}

void EliminarDocumentoVenta(fw::db::TDbConnection* Conexion, fw::dataset::TDataSet& Cabecera)
{
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Está seguro de querer eliminar el registro y todas sus líneas?"),
                        QStringLiteral("NO"), respuesta);
    // Only the exact answer "SI" goes on; any other answer, an empty one included, leaves the
    // document alone.
    if (respuesta != QLatin1String("SI"))
        return;
    // The header goes with its lines, or none goes.
    const bool propia = Conexion && Conexion->BeginTransaction();
    bool eliminado = false;
    // EAbort is caught ahead of the general handler because such a refusal has already told the
    // user why; in the second handler it would bring up another message. Both paths leave
    // eliminado false.
    try {
        Cabecera.Delete();
        eliminado = true;
    } catch (const fw::dataset::EAbort&) {
        fw::dataset::FalloTolerado("the document's deletion was refused and said why");
    } catch (const std::exception&) {
        MensajeAviso(QStringLiteral("¡ Se ha producido un error eliminando el registro !"));
    }
    // Only a transaction opened here is closed here. After a failed delete the commit is not even
    // tried, as the condition stops at eliminado, and the rollback follows directly.
    if (propia && !(eliminado && Conexion->Commit())) {
        Conexion->Rollback();
        // The handlers above have already dealt with a failed delete, so this message is for the
        // one remaining case: the delete went through but the commit did not.
        if (eliminado)
            MensajeAviso(kTransaccionNoCompletada);
        // After the rollback the rows are still stored, so the dataset is read again to show them.
        Cabecera.Refresh();
    }
}

// Writes the agreement first and then tries to show it. The return value speaks of the master
// window being busy and not of the write, whose failure is told through Fallo alone.
bool GenerarEspecificacionLinea(fw::db::TDbConnection* Conexion, int Cliente, fw::dataset::TDataSet& Linea,
                                bool* Fallo)
{
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Desea generar una especificación para esta línea?"), QStringLiteral("NO"),
                        respuesta);
    if (respuesta != QLatin1String("SI") || !Conexion)
        return true;
    const auto f = [&](const char* Campo) { return Linea.FieldByName(QLatin1String(Campo))->Value(); };
    const QString articulo = Linea.FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
    bool existe = false;
    // The callback runs only if a row comes back, so existe is simply whether the pair of customer
    // and article is there. It chooses between UPDATE and INSERT.
    Conexion->ReadRows(QStringLiteral("SELECT CodigoCliente FROM CLIEARTI WHERE CodigoCliente = ? AND CodigoArticulo = ? "
                                      "LIMIT 1"),
                       {Cliente, articulo}, 1, [&](const QVariant*) { existe = true; });
    // When the update is declined nothing is assigned to r, and the check below still runs on it.
    // Showing the agreement in that case relies on a default result counting as Ok.
    fw::db::TDbResult r;
    if (existe) {
        MensajeConfirmacion(QStringLiteral("La especificación ya existe ¿Desea actualizarla con los nuevos valores?"),
                            QStringLiteral("NO"), respuesta);
        // Declined, the agreement as it stands is still shown.
        if (respuesta == QLatin1String("SI"))
            r = Conexion->Exec(QStringLiteral("UPDATE CLIEARTI SET Descripcion = ?, DescripcionAmpliada = ?, "
                                              "PrecioVenta = ?, DtoLinea1 = ?, DtoLinea2 = ?, DtoLinea3 = ?, Version = ? "
                                              "WHERE CodigoCliente = ? AND CodigoArticulo = ?"),
                               {f("Descripcion"), f("DescripcionAmpliada"), f("Precio"), f("Dto1"), f("Dto2"),
                                f("Dto3"), f("Version"), Cliente, articulo});
    } else {
        r = Conexion->Exec(QStringLiteral("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, Descripcion, "
                                          "DescripcionAmpliada, PrecioVenta, DtoLinea1, DtoLinea2, DtoLinea3, Version) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {Cliente, articulo, f("Descripcion"), f("DescripcionAmpliada"), f("Precio"), f("Dto1"),
                            f("Dto2"), f("Dto3"), f("Version")});
    }
    if (!r.Ok()) {
        MensajeAviso(QStringLiteral("Ha sido imposible generar/actualizar la especificación."));
        if (Fallo)
            *Fallo = true;
        return true;
    }
    // By now the agreement is stored. A user without access to the master just does not see it,
    // and the caller goes on as usual.
    if (!ModuloDatos
        || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(),
                                                  QStringLiteral("Maestro de Especificaciones Cliente-Artículo"),
                                                  QString()))
        return true;
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(QStringLiteral("TfFACTECLA"), form, QStringLiteral("fFACTECLA"), QString());
    // The table is looked up by type and object name inside the form. If the form did not open or
    // has no such table, the work ends quietly with true.
    auto* tabla = form ? form->findChild<TZRBTable*>(QStringLiteral("Table1")) : nullptr;
    if (!tabla)
        return true;
    // Refreshing and moving to another record would disturb what the user is typing there, so the
    // check must come before both.
    if (tabla->State() == fw::dataset::TDataSetState::dsEdit || tabla->State() == fw::dataset::TDataSetState::dsInsert) {
        MensajeAviso(QStringLiteral("¡Está editando registros en el Maestro de Especificaciones Cliente-Artículo!"));
        return false;
    }
    // The row was written by direct SQL, past this dataset, so it has to be read again before
    // Locate can find a new agreement. Not finding it brings a warning but still returns true.
    tabla->Refresh();
    if (!tabla->Locate(QStringLiteral("CodigoCliente;CodigoArticulo"), QVariantList{Cliente, articulo}))
        MensajeAviso(QStringLiteral("¡Ha sido imposible encontrar la especificación!"));
    return true;
}

} // namespace fw::ventas
