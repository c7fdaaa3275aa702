#pragma once
// A small company for prices, rates and price agreements: the general
// parameters (VAT 21/10/4/0/5, surcharges 5.2/1.4/0.5/0/0.75, two currencies
// of 2 and 0 decimals), over the stock-query company of the warehouse
// tests. The central module's general parameters are open, as the program
// keeps them.
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "tests/warehouse/ConsultasAlmacenFixture.h"

#include <optional>

class PreciosAlmacenTest : public ConsultasAlmacenTest {
protected:
    void SetUp() override
    {
        ConsultasAlmacenTest::SetUp();
        if (IsSkipped())
            return;
        Sql(QStringLiteral("DELETE FROM PARAGENE"));
        Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, Iva1, Iva2, Iva3, Iva4, Iva5, Recargo1, Recargo2, "
                           "Recargo3, Recargo4, Recargo5, TipoIVAPortesVenta, PrioridadDtosLineaVenta, "
                           "NumeroDtosLineaVenta, TarifaEnMonedaOriginal, PrioridadDtosLineaCompra, "
                           "NumeroDtosLineaCompra, TipoCambioInvertido) "
                           "VALUES (1, 21, 10, 4, 0, 5, 5.2, 1.4, 0.5, 0, 0.75, 3, 'Articulo', 3, 'NO', 'Articulo', 3, "
                           "'NO')"));
        Sql(QStringLiteral("DELETE FROM MONEDA"));
        Sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (1, 'Euro', 2, 1)"));
        Sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (2, 'Yen', 0, 0)"));
        Sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (3, 'Dólar', 2, 2)"));
        modulo->ParamGenerales->SetConnection(ContextoDatos()->Database());
        modulo->ParamGenerales->SetTableName(QStringLiteral("PARAGENE"));
        Paragene(QStringLiteral("Iva1 = 21"));
    }

    // Changes general parameters and has the central module read them again.
    void Paragene(const QString& Asignaciones, const QVariantList& Valores = {})
    {
        Sql(QStringLiteral("UPDATE PARAGENE SET ") + Asignaciones, Valores);
        modulo->ParamGenerales->Close();
        modulo->ParamGenerales->Open();
    }
    void Cliente(int Codigo, const QString& Modalidad, int Tarifa = 1, const QString& Idioma = QString(),
                 int Moneda = 1)
    {
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre, ModalidadIVA, Tarifa, Idioma, CodigoMoneda) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {Codigo, QStringLiteral("Cliente %1").arg(Codigo), Modalidad, Tarifa, Idioma, Moneda});
    }
    void Proveedor(int Codigo, const QString& Modalidad, int Moneda = 1)
    {
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre, ModalidadIVA, CodigoMoneda) VALUES (?, ?, ?, ?)"),
            {Codigo, QStringLiteral("Proveedor %1").arg(Codigo), Modalidad, Moneda});
    }
    // An article with its VAT types, discounts and prices.
    void ArticuloPrecios(const QString& Codigo, int TipoIVA, int TipoIVAAlternativo, double Dto1 = 0, double Dto2 = 0,
                         double Dto3 = 0, double PrecioCompra = 0, double PrecioStandard = 0)
    {
        Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, DescripcionAmpliada, TipoIVA, "
                           "TipoIVAAlternativo, DtoLinea1, DtoLinea2, DtoLinea3, PrecioCompra, PrecioStandard, "
                           "Comision) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            {Codigo, QStringLiteral("Artículo ") + Codigo, QStringLiteral("Texto de ") + Codigo, TipoIVA,
             TipoIVAAlternativo, Dto1, Dto2, Dto3, PrecioCompra, PrecioStandard});
    }
    // A price agreement answer as text: "null", or its elements joined by
    // "|", numbers in the 'g' form, unfilled elements "-".
    static QString Texto(const std::optional<QVariantList>& E)
    {
        if (!E)
            return QStringLiteral("null");
        QStringList r;
        for (const QVariant& v : *E) {
            if (!v.isValid())
                r << QStringLiteral("-");
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int
                     || v.typeId() == QMetaType::LongLong)
                r << QString::number(v.toDouble(), 'g', 12);
            else
                r << v.toString();
        }
        return r.join(u'|');
    }
};
