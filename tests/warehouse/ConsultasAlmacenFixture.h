#pragma once
// A company database of the engine of the run with the central data module
// and the warehouse data module over it, today fixed at Monday 15 June
// 2026, and the movements of the stock queries written as the movement
// recording leaves them: each row with its running values, so that a case
// states exactly what the queries read.
#include "data/TModuloDatos.h"
#include "tests/common/EmpresaFixture.h"
#include "warehouse/TMDAlmacen.h"

#include <QDateTime>

class ConsultasAlmacenTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        TMDAlmacen::SetReloj([] { return QDate(2026, 6, 15); });
        Controles(QStringLiteral("SI"), QStringLiteral("SI"), QStringLiteral("SI"), QStringLiteral("SI"));
    }
    void TearDown() override
    {
        delete md;
        md = nullptr;
        TMDAlmacen::SetReloj({});
        EmpresaTest::TearDown();
    }

    // The warehouse parameters' switches (and the module made again over
    // them): warehouses, lots, versions, locations.
    void Controles(const QString& Almacenes, const QString& Lotes, const QString& Versiones, const QString& Ubicaciones,
                   const QString& Montaje = QStringLiteral("SI"))
    {
        delete md;
        md = nullptr;
        Sql(QStringLiteral("DELETE FROM PARAALMA"));
        Sql(QStringLiteral("INSERT INTO PARAALMA (IdRegistro, ControlAlmacenes, ControlNumeroLote, ControlVersion, "
                           "ControlUbicaciones, AlmacenSalida, MontajeAutomatico) VALUES (1, ?, ?, ?, ?, ?, ?)"),
            {Almacenes, Lotes, Versiones, Ubicaciones, QStringLiteral("SAL"), Montaje});
        md = TMDAlmacen::CrearMDAlmacen(inic.get());
    }

    static QDateTime F(int Anio, int Mes, int Dia) { return QDateTime(QDate(Anio, Mes, Dia), QTime(0, 0)); }

    void Articulo(const QString& Codigo, const QString& Comportamiento = QString(), const QString& Almacen = QString())
    {
        Sql(QStringLiteral(
                "INSERT INTO ARTICULO (Codigo, Descripcion, Comportamiento, CodigoAlmacen) VALUES (?, ?, ?, ?)"),
            {Codigo, QStringLiteral("Artículo ") + Codigo, Comportamiento, Almacen});
    }

    // One movement with the values the recording would have left on it.
    struct TMov {
        int Numero = 0;
        QString Articulo;
        QDateTime Fecha;
        QTime Hora = QTime(8, 0);
        QString Tipo = QStringLiteral("EC");
        QString Almacen;
        double Cantidad = 0;
        QString Lote;
        QString Version;
        QString Ubicacion;
        double StockArticulo = 0;
        double StockAlmacen = 0;
        double StockLote = 0;
        double StockVersion = 0;
        double StockUbicacion = 0;
        double PrecioMedio = 0;
        QDateTime Caducidad;
        int Cuenta = 0;
        int Documento = 0;
        int Linea = 0;
    };
    void Mov(const TMov& m)
    {
        Sql(QStringLiteral(
                "INSERT INTO MOVIMTO (Numero, CodigoArticulo, Fecha, Hora, TipoMovimiento, CodigoAlmacen, "
                "Cantidad, NumeroLote, Version, Ubicacion, StockArticulo, StockAlmacen, StockLote, "
                "StockVersion, StockUbicacion, PrecioMedio, FechaCaducidad, CodigoCuenta, NumeroDocumento, "
                "LineaDocumento, Auto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {m.Numero,
             m.Articulo,
             m.Fecha,
             m.Hora,
             m.Tipo,
             m.Almacen,
             m.Cantidad,
             m.Lote,
             m.Version,
             m.Ubicacion,
             m.StockArticulo,
             m.StockAlmacen,
             m.StockLote,
             m.StockVersion,
             m.StockUbicacion,
             m.PrecioMedio,
             m.Caducidad.isValid() ? QVariant(m.Caducidad) : QVariant(),
             m.Cuenta,
             m.Documento,
             m.Linea,
             QStringLiteral("SI")});
    }
    // A movement of quantity and lot whose running values are its own
    // effect alone: enough where only the walk over the rows counts.
    void Mov(int Numero, const QString& Articulo, const QDateTime& Fecha, const QTime& Hora, const QString& Tipo,
             const QString& Almacen, double Cantidad, const QString& Lote = QString(),
             const QString& Ubicacion = QString())
    {
        TMov m;
        m.Numero = Numero;
        m.Articulo = Articulo;
        m.Fecha = Fecha;
        m.Hora = Hora;
        m.Tipo = Tipo;
        m.Almacen = Almacen;
        m.Cantidad = Cantidad;
        m.Lote = Lote;
        m.Ubicacion = Ubicacion;
        Mov(m);
    }

    TMDAlmacen* md = nullptr;
};
