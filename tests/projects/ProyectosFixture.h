/*
 * Each test starts with the base company's SetUp, then a fabrication module built on its
 * connection object; teardown undoes both in reverse. The row helpers write straight to the tables
 * with SQL, bypassing the module's own logic, so amounts and states are stored exactly as given.
 * Parafabr also refreshes the parameter dataset held by the module, so it needs a completed SetUp.
 * Responder and Mostrados work on the shared message service: the first clears it and queues
 * answers, the second reads what has been shown since.
 */
#pragma once
// A company with the project work-order module over it, and the helpers that
// write orders, units, reports, purchase and receipt lines.
#include "platform/widgets/MessageService.h"
#include "production/TMDFabricacion.h"
#include "tests/common/EmpresaFixture.h"

#include <QDateTime>

class ProyectosTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is checked again
        // here before inic is used.
        if (IsSkipped())
            return;
        md = TMDFabricacion::CrearMDFabricacion(inic.get());
    }
    void TearDown() override
    {
        // The module was built from inic, so it goes before the base teardown. TearDown also runs
        // after a skipped SetUp, when md is still null.
        delete MDFabricacion;
        md = nullptr;
        // The redefined routines and the extension object are static and outlive the module;
        // resetting them keeps one test's overrides out of the next.
        TMDFabricacion::RutinasRedefinidas.clear();
        TMDFabricacion::MDFabricacionExt() = TMDFabricacionExt();
        EmpresaTest::TearDown();
    }

    static QDateTime F(int Anio, int Mes, int Dia) { return QDateTime(QDate(Anio, Mes, Dia), QTime(0, 0)); }

    void Orden(int Numero, int Principal = 0, const QString& Descripcion = QString())
    {
        // An empty description becomes one made from the number: Orden(7) stores "Orden 7".
        Sql(QStringLiteral("INSERT INTO ORDENF (NumeroOrden, OrdenPrincipal, Descripcion, Situacion, Cantidad, "
                           "PrecioKilometro) VALUES (?, ?, ?, 'Abierta', 1, 0.5)"),
            {Numero, Principal, Descripcion.isEmpty() ? QStringLiteral("Orden %1").arg(Numero) : Descripcion});
    }
    void UnidadCOM(int Orden, const QString& Unidad, double Cantidad, const QString& Articulo = QString(),
                   double Importe = 0)
    {
        // Importe is stored as passed, not worked out from Cantidad; unit "A" gets the description
        // "Comercial A".
        Sql(QStringLiteral("INSERT INTO UDADCOM (NumeroOrden, Unidad, CodigoArticulo, Descripcion, Cantidad, Importe) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {Orden, Unidad, Articulo, QStringLiteral("Comercial ") + Unidad, Cantidad, Importe});
    }
    void UnidadEXT(int Orden, const QString& Unidad, double Cantidad, double Trabajos = 0, double Materiales = 0)
    {
        Sql(QStringLiteral("INSERT INTO UDADEXT (NumeroOrden, Unidad, CodigoOperacion, Descripcion, Cantidad, "
                           "PrecioTrabajos, PrecioMateriales) VALUES (?, ?, 'EXT', ?, ?, ?, ?)"),
            {Orden, Unidad, QStringLiteral("Externa ") + Unidad, Cantidad, Trabajos, Materiales});
    }
    void UnidadINT(int Orden, const QString& Unidad, const QString& Tipo = QStringLiteral("Interna"), double Tiempo = 0,
                   double Tarifa = 0)
    {
        Sql(QStringLiteral("INSERT INTO UDADINT (NumeroOrden, Unidad, CodigoOperacion, Descripcion, TipoOperacion, "
                           "Tiempo, Tarifa) VALUES (?, ?, 'INT', ?, ?, ?, ?)"),
            {Orden, Unidad, QStringLiteral("Interna ") + Unidad, Tipo, Tiempo, Tarifa});
    }
    void Parte(int Numero, int Orden, const QString& Unidad, const QString& Grado,
               const QDateTime& Fecha = QDateTime(QDate(2026, 6, 1), QTime(0, 0)), double Importe = 0,
               double Gastos = 0, double Kilometros = 0)
    {
        // Operator 1, time 2 and quantity done 1 are literals among the placeholders, so the eight
        // bound values must follow the column order with those three left out.
        Sql(QStringLiteral("INSERT INTO PARTEF (NumeroParte, CodigoOperario, NumeroOrden, Unidad, GradoAvance, Fecha, "
                           "Tiempo, Importe, ImporteGastos, Kilometros, CantidadRealizada) "
                           "VALUES (?, 1, ?, ?, ?, ?, 2, ?, ?, ?, 1)"),
            {Numero, Orden, Unidad, Grado, Fecha, Importe, Gastos, Kilometros});
    }
    void Material(int Numero, int Orden, const QString& Unidad, double Cantidad, const QDateTime& Fecha,
                  double Importe = 0)
    {
        Sql(QStringLiteral("INSERT INTO PARTMATF (NumeroParte, NumeroOrden, Unidad, Fecha, Cantidad, Importe) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {Numero, Orden, Unidad, Fecha, Cantidad, Importe});
    }
    // The default date falls one month before the default date of Parte.
    void LineaCompra(int Pedido, int Linea, const QString& Destino, const QString& Estado,
                     const QDateTime& Fecha = QDateTime(QDate(2026, 5, 1), QTime(0, 0)), double Cantidad = 1)
    {
        Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, Destino, Estado, Fecha, Cantidad) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {Pedido, Linea, Destino, Estado, Fecha, Cantidad});
    }
    void Recepcion(int Registro, const QDateTime& Fecha, double Cambio = 1)
    {
        Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, Fecha, Cambio) VALUES (?, ?, ?)"),
            {Registro, Fecha, Cambio});
    }
    void LineaRecepcion(int Registro, int Linea, const QString& Destino, double Cantidad, double Importe = 0,
                        int Pedido = 0, int LineaPedido = 0)
    {
        // Without an order, NumeroPedido and LineaPedido are stored as 0, not NULL. The ENTRADA
        // header is not created here; Recepcion writes it.
        Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, Destino, Cantidad, Importe, NumeroPedido, "
                           "LineaPedido) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Registro, Linea, Destino, Cantidad, Importe, Pedido, LineaPedido});
    }
    void Parafabr(const QString& Asignaciones, const QVariantList& Valores = {})
    {
        // Asignaciones is pasted into the statement and Valores fill its question marks in order.
        // There is no WHERE, so every row of PARAFABR changes.
        Sql(QStringLiteral("UPDATE PARAFABR SET ") + Asignaciones, Valores);
        // The module's dataset was loaded earlier and would otherwise keep the old values.
        md->Parametros->Refresh();
    }
    // Messages shown with their kinds ("A:texto").
    static void Responder(const QStringList& Respuestas)
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        // Silenced messages and earlier ones are cleared first, so a later Mostrados lists only
        // what follows this call.
        mensajes.GradoSilencioProceso.clear();
        mensajes.ClearShown();
        mensajes.PresetAnswers(Respuestas);
    }
    static QStringList Mostrados()
    {
        QStringList r;
        // Reading leaves Shown untouched, so repeated calls give the same list until it is
        // cleared.
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }

    TMDFabricacion* md = nullptr;
};
