/*
 * Builds the company state that order tests start from and gives them short helpers to add rows
 * and read results. SetUp creates the order data module on the base fixture's session, installs
 * the order state manager, then seeds parameters, currency, customer and articles; TearDown undoes
 * this before the base fixture closes. The writers insert straight into the tables with fixed
 * dates and customer 7, so no business code runs while a test prepares its data. The readers
 * return the order tables as text in a fixed order, ready to compare.
 */
#pragma once
// A company for the orders made from delivery schedules and the schedule
// forms: the EDI company with the order and delivery-note tables, the order
// states' manager, customer 7 with the delivery points P1 (3 transit days)
// and P2, articles A, B and E, the general parameters the prices read, and
// the helpers that write schedules, orders and delivery notes.
#include "data/CompletarEstructura.h"
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "production/GestorPedidos.h"
#include "sales/RegistroVentas.h"
#include "sales/TMDPedidos.h"
#include "tests/edi/EdiFixture.h"
#include "warehouse/EstadoPedidos.h"

class PedidosEDITest : public EdiTest {
protected:
    void SetUp() override
    {
        RegistrarFuncionesSQLVentas();
        EdiTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be checked here
        // or the inserts below would run without a prepared company.
        if (IsSkipped())
            return;
        TMDPedidos::CrearMDPedidos(inic.get());
        static const char* const kTablas[] = {"PARAGENE", "CLIEARTI", "CLIEARTR", "TARIFA", "GACLIARR"};
        CompletarTablasEmpresa(kTablas);
        InstalarEstadoPedidos(std::make_unique<TGestorPedidos>());
        // Emptying the table first leaves the row with IdRegistro 1 as the only set of parameters.
        Sql(QStringLiteral("DELETE FROM PARAGENE"));
        Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, Iva1, NumeroDtosLineaVenta, TarifaEnMonedaOriginal, "
                           "PrioridadDtosLineaVenta) VALUES (1, 21, 3, 'NO', 'Articulo')"));
        modulo->ParamGenerales->SetConnection(ContextoDatos()->Database());
        modulo->ParamGenerales->SetTableName(QStringLiteral("PARAGENE"));
        // Closed and reopened after the insert, so the dataset reads the row just written and not
        // what it held before.
        modulo->ParamGenerales->Close();
        modulo->ParamGenerales->Open();
        Sql(QStringLiteral("DELETE FROM MONEDA"));
        Sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (1, 'Euro', 2, 1)"));
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre, Direccion, CodigoMoneda) VALUES (7, 'Cliente 7', "
                           "'Calle Mayor 1', 1)"));
        Sql(QStringLiteral("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, Direccion, "
                           "DiasTransito) VALUES (7, 'Envio', 'P1', 'Muelle Norte', 'Polígono 3', 3)"));
        // P2 leaves DiasTransito unset, which gives tests a delivery point without transit days
        // beside P1 with its 3.
        Sql(QStringLiteral("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre) VALUES "
                           "(7, 'Envio', 'P2', 'Muelle Sur')"));
        for (const char* a : {"A", "B", "E"})
            Articulo(QLatin1String(a));
        Silencio();
    }
    void TearDown() override
    {
        // The manager goes first, then the data module, and the base fixture last: the reverse of
        // the order in SetUp.
        InstalarEstadoPedidos(nullptr);
        delete MDPedidos;
        EdiTest::TearDown();
    }
    // Also drops the text gathered so far, so a test that calls it again midway sees just the
    // messages that come after.
    static void Silencio()
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso = QStringLiteral("Silenciosa");
        mensajes.MensajeProceso.clear();
    }
    void Mensaje(const QString& Numero, const QString& Tipo = QStringLiteral("Pedido Abierto"))
    {
        Sql(QStringLiteral("INSERT INTO DELINS (NumeroMensaje, CodigoCliente, Tipo, FechaMensaje) VALUES (?, 7, ?, ?)"),
            {Numero, Tipo, QDateTime(QDate(2026, 3, 2), QTime(0, 0))});
    }
    struct TLinea {
        int Linea;
        QString Articulo;
        double Cantidad;
        QDate Entrega = QDate(2026, 3, 20);
        QString Punto = QStringLiteral("P1");
        QString SuPedido = QStringLiteral("REF");
        int UltimoAlbaran = 0;
        double Precio = 0, Dto1 = 0;
        QString TipoEntrega = QString(), Observaciones = QString();
    };
    void Linea(const QString& Numero, const TLinea& L)
    {
        // The values bind by position and follow the column list, not the struct: Punto and
        // SuPedido come before Articulo here.
        Sql(QStringLiteral("INSERT INTO LDELINS (NumeroMensaje, Linea, CodigoDireccionEnvio, SuPedido, CodigoArticulo, "
                           "UltimoAlbaran, Cantidad, FechaEntrega, Precio, Dto1, TipoEntrega, Observaciones) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Numero, L.Linea, L.Punto, L.SuPedido, L.Articulo, L.UltimoAlbaran, L.Cantidad,
             QDateTime(L.Entrega, QTime(0, 0)), L.Precio, L.Dto1, L.TipoEntrega, L.Observaciones});
    }
    // Writes the header alone; its lines come from LineaPedido. The date, 5 January 2026, is
    // earlier than the delivery notes of 1 February and the schedules of 2 March.
    void Pedido(int Numero, const QString& SuPedido = QStringLiteral("OLD"),
                const QString& Punto = QStringLiteral("P1"))
    {
        Sql(QStringLiteral("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoDireccionEnvio, SuPedido, "
                           "CodigoMoneda, Cambio, Estado) VALUES (?, ?, 7, ?, ?, 1, 1, 'Pendiente')"),
            {Numero, QDateTime(QDate(2026, 1, 5), QTime(0, 0)), Punto, SuPedido});
    }
    // Estado touches this line only: a line written in another state leaves its header as
    // 'Pendiente'.
    void LineaPedido(int Numero, int Linea, const QString& Articulo, double Cantidad,
                     const QString& Estado = QStringLiteral("Pendiente"))
    {
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoCliente, CodigoArticulo, Cantidad, "
                           "Estado) VALUES (?, ?, 7, ?, ?, ?)"),
            {Numero, Linea, Articulo, Cantidad, Estado});
    }
    // A delivery note of the customer's point with one line of the article,
    // serving an order line when given.
    void Albaran(int Numero, const QString& Articulo, double Cantidad, int Pedido = 0, int LineaPed = 0,
                 const QString& Punto = QStringLiteral("P1"), const QString& Aceptado = QString())
    {
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoDireccionEnvio, "
                           "CodigoMoneda, Cambio) VALUES (?, ?, 7, ?, 1, 1)"),
            {Numero, QDateTime(QDate(2026, 2, 1), QTime(0, 0)), Punto});
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoCliente, CodigoArticulo, Cantidad, "
                           "NumeroRegistro, LineaRegistro, UltimoEnvioAceptado) VALUES (?, 1, 7, ?, ?, ?, ?, ?)"),
            {Numero, Articulo, Cantidad, Pedido, LineaPed, Aceptado});
    }
    // Campos is pasted into the SELECT as it stands, so it may hold any column list or expression;
    // the sort by order and line stays the same whichever columns are chosen.
    QString
    LineasPedido(const QString& Campos = QStringLiteral("NumeroRegistro, Linea, CodigoArticulo, Cantidad, Estado"))
    {
        return Filas(QStringLiteral("SELECT ") + Campos
                     + QStringLiteral(" FROM LPEDIDO ORDER BY NumeroRegistro, Linea"));
    }
    QString Pedidos(const QString& Campos = QStringLiteral("NumeroRegistro, SuPedido, CodigoDireccionEnvio"))
    {
        return Filas(QStringLiteral("SELECT ") + Campos + QStringLiteral(" FROM PEDIDO ORDER BY NumeroRegistro"));
    }
};
