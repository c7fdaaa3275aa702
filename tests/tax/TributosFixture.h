#pragma once
// A company that reports its invoices: the invoicing company of the sales
// tests (series 5, customer 31, notes and their lines) with the tax
// module's tables, its own tax id and name, and helpers that write an
// invoice row and read it back as the fiscal invoice reads it.
#include "tests/sales/FacturacionAutomaticaFixture.h"

#include "tax/fiscal/TMDCFactura.h"

#include <QVariantMap>

class TributosTest : public FacturacionAutomaticaTest {
protected:
    void SetUp() override
    {
        FacturacionAutomaticaTest::SetUp();
        if (IsSkipped())
            return;
        TMDFacturacion::ServiciosFiscales() = {};
        Paragene(QStringLiteral("RazonSocial = 'Fábrica S.A.', CIF = 'B00000034', Iva1 = 21"));
    }
    void TearDown() override
    {
        TMDCFacturaExt::RutinasRedefinidas.clear();
        TMDCFacturaExt::Hooks() = {};
        FacturacionAutomaticaTest::TearDown();
    }

    // An invoice of customer 31 dated Fecha; Campos overrides or adds
    // columns (slots, totals, corrective data…).
    void Factura(qlonglong Numero, const QDateTime& Fecha, const QVariantMap& Campos = {})
    {
        QVariantMap v{{"NumeroFactura", Numero},
                      {"Fecha", Fecha},
                      {"Hora", QStringLiteral("10:30:00")},
                      {"CodigoCliente", 31},
                      {"CIF", QStringLiteral("12345678Z")},
                      {"RazonSocial", QStringLiteral("Cliente & Hijos")},
                      {"Nombre", QStringLiteral("Cliente 31")},
                      {"Direccion", QStringLiteral("Calle 1")},
                      {"CodigoPostal", QStringLiteral("20001")},
                      {"CodigoPais", QStringLiteral("ES")},
                      {"Origen", QStringLiteral("Nacional")},
                      {"Cambio", 1}};
        for (auto it = Campos.begin(); it != Campos.end(); ++it)
            v[it.key()] = it.value();
        QStringList marcas(v.size(), QStringLiteral("?"));
        Sql(QStringLiteral("INSERT INTO FACTURA (") + v.keys().join(u',') + QStringLiteral(") VALUES (")
                + marcas.join(u',') + u')',
            v.values());
    }
    // A note dated Fecha whose line Linea (Importe at Iva %) is invoiced in
    // Factura.
    void NotaFacturada(int Nota, const QDateTime& Fecha, qlonglong Factura, double Importe, double Iva = 21)
    {
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, Cambio) VALUES (?, ?, 31, 1)", {Nota, Fecha});
        Linea(Nota, 1, Importe, Iva, static_cast<int>(Factura));
    }
    // The invoice row as the tax documents read it: the invoice and its
    // customer's residence key.
    static QSqlRecord FilaFactura(qlonglong Numero)
    {
        return TMDCFactura::LeerFilaFiscal(
            QStringLiteral("SELECT FACTURA.*, CLIENTE.ClaveIdPaisResidencia FROM FACTURA LEFT OUTER JOIN CLIENTE ON "
                           "FACTURA.CodigoCliente = CLIENTE.Codigo WHERE FACTURA.NumeroFactura = ?"),
            {Numero});
    }
    static std::unique_ptr<TFacturaFiscal> Fiscal(qlonglong Numero, bool Servicios = false)
    {
        return TMDCFactura::GetFacturaFiscal(FilaFactura(Numero), Servicios, false, Numero);
    }
    // The breakdown, whichever way it goes.
    static const TDesglose* Desglose(const TFacturaFiscal& F)
    {
        if (F.Datos.DesgloseFactura)
            return &*F.Datos.DesgloseFactura;
        if (!F.Datos.DesgloseTipoOperacion)
            return nullptr;
        const TDesgloseOperacion& o = *F.Datos.DesgloseTipoOperacion;
        return o.Entrega ? &*o.Entrega : o.PrestacionServicios ? &*o.PrestacionServicios : nullptr;
    }
};
