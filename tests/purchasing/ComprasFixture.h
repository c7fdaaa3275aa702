/*
 * Layers the purchasing and production modules over the warehouse prices company and removes them
 * again before that base is torn down. Tests act through the shared pointer mdc, while the row
 * helpers insert straight into the tables with SQL, so no purchasing logic runs until a test calls
 * the module. The message service is one instance for the whole process: a test calls Responder
 * before the action and reads Mostrados after it.
 */
#pragma once
// A company for the purchasing tests: the prices company of the warehouse
// tests (VAT 21/10/4/0/5, currencies 1 of 2 decimals, 2 of 0 and 3 of 2 at
// rate 2) with the purchasing and production data modules over it, today Monday 15 June
// 2026, and the helpers that write orders, receipts and suppliers.
#include "platform/widgets/MessageService.h"
#include "production/TMDProduccion.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "tests/warehouse/PreciosAlmacenFixture.h"

class ComprasTest : public PreciosAlmacenTest {
protected:
    void SetUp() override
    {
        PreciosAlmacenTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so this one has to stop by
        // itself; derived fixtures repeat the check for the same reason.
        if (IsSkipped())
            return;
        // The decimals are static and outlive the test, so the old value is kept here and put back
        // in TearDown.
        decimalesBase = TModuloDatos::DecimalesMonedaBase;
        TModuloDatos::DecimalesMonedaBase = 2;
        mdc = TMDCompras::CrearMDCompras(inic.get());
        TMDProduccion::CrearMDProduccion(inic.get());
    }
    void TearDown() override
    {
        // Modules go in the reverse order of their creation, and before the base tears down what
        // they were built on.
        delete MDProduccion;
        delete MDCompras;
        mdc = nullptr;
        // Redefined routines are static too: left in place, they would answer in the next test.
        TMDCompras::RutinasRedefinidas.clear();
        TMDCompras::MDComprasExt() = TMDComprasExt();
        TModuloDatos::DecimalesMonedaBase = decimalesBase;
        PreciosAlmacenTest::TearDown();
    }
    void Paracom(const QString& Asignaciones, const QVariantList& Valores = {})
    {
        // The assignments are spliced into the statement as SQL and there is no WHERE, so every
        // row changes; the values fill the question marks in order.
        Sql(QStringLiteral("UPDATE PARACCOM SET ") + Asignaciones, Valores);
    }
    // A supplier with its terms.
    void ProveedorCompras(int Codigo, int Moneda = 1)
    {
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre, RazonSocial, Direccion, Poblacion, ModalidadIVA, "
                           "CodigoMoneda, DtoComercial, DtoPPago, RgoFinanciacion, CodigoTransporte, CodigoFPago, "
                           "TipoPortes, Incoterms, Homologado) VALUES (?, ?, ?, 'Calle 1', 'Vigo', 'Normal', ?, 3, 2, "
                           "1, 4, 5, 'Debidos', 'FOB', 'SI')"),
            {Codigo, QStringLiteral("Proveedor %1").arg(Codigo), QStringLiteral("Proveedor %1 S.L.").arg(Codigo),
             Moneda});
    }
    void Pedido(int Numero, int Proveedor = 7, const QString& Estado = QStringLiteral("Pendiente"))
    {
        Sql(QStringLiteral("INSERT INTO PEDIDOC (NumeroPedido, Fecha, CodigoProveedor, CodigoMoneda, Cambio, Estado) "
                           "VALUES (?, ?, ?, 1, 1, ?)"),
            {Numero, F(2026, 6, 1), Proveedor, Estado});
    }
    void LineaPedido(int Numero, int Linea, double Cantidad, double Importe, double Iva = 21, double Rgo = 0,
                     const QString& Estado = QStringLiteral("Pendiente"))
    {
        // Only the line is written: the order's header and its state stay as they were.
        Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Importe, "
                           "PorcentajeIVA, PorcentajeRgo, Estado) VALUES (?, ?, 'A', ?, ?, ?, ?, ?)"),
            {Numero, Linea, Cantidad, Importe, Iva, Rgo, Estado});
    }
    void LineaEntrada(int Registro, int Linea, int Pedido, int LineaPed, double Cantidad)
    {
        Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad, NumeroPedido, "
                           "LineaPedido) VALUES (?, ?, 'A', ?, ?, ?)"),
            {Registro, Linea, Cantidad, Pedido, LineaPed});
    }
    QString EstadoLinea(int Numero, int Linea)
    {
        return Consulta(QStringLiteral("SELECT Estado FROM LPEDIDOC WHERE NumeroPedido = ? AND Linea = ?"),
                        {Numero, Linea});
    }
    QString EstadoPedido(int Numero)
    {
        return Consulta(QStringLiteral("SELECT Estado FROM PEDIDOC WHERE NumeroPedido = ?"), {Numero});
    }
    static void Silencio()
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso = QStringLiteral("Silenciosa");
        mensajes.MensajeProceso.clear();
    }
    // Messages shown (not silent) with their kinds.
    static void Responder(const QStringList& Respuestas)
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        // Lifts the silence a previous Silencio may have left, and drops earlier messages so that
        // Mostrados tells only of what follows.
        mensajes.GradoSilencioProceso.clear();
        mensajes.ClearShown();
        mensajes.PresetAnswers(Respuestas);
    }
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Texto;
        return r;
    }

    TMDCompras* mdc = nullptr;
    int decimalesBase = 0;
};
