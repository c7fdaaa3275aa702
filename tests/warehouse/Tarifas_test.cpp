// Sale rates recomputed from a base price and a margin: automatic rates at
// once, interactive ones through the list of proposals.
#include "tests/warehouse/PreciosAlmacenFixture.h"

#include "helpers/Numeros.h"
#include "platform/format/Regional.h"
#include "warehouse/CosteRutasAuxiliares.h"
#include "warehouse/PreciosCoste.h"
#include "warehouse/RegistroAlmacen.h"

namespace {

class TarifasTest : public PreciosAlmacenTest {
protected:
    void SetUp() override
    {
        PreciosAlmacenTest::SetUp();
        if (IsSkipped())
            return;
        ArticuloPrecios(QStringLiteral("A"), 1, 2, 0, 0, 0, 0, 10);
        Tarifa(1, 0, QStringLiteral("SI"), QStringLiteral("SI"), 0);
        Tarifa(2, 23.7, QStringLiteral("NO"), QStringLiteral("SI"), 0.05);
        Tarifa(3, 0, QStringLiteral("SI"), QStringLiteral("NO"), 0);
        Tarifa(4, 0, QStringLiteral("NO"), QStringLiteral("I"), 0);
        // The last receipt: a line at 10 less 10 %.
        Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, Cambio) VALUES (40, 1)"));
        Sql(QStringLiteral("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Precio, Dto1) "
                           "VALUES (40, 1, 'A', 5, 10, 10)"));
        TMov m;
        m.Numero = 1;
        m.Articulo = QStringLiteral("A");
        m.Fecha = F(2026, 6, 1);
        m.Documento = 40;
        m.Linea = 1;
        Mov(m);
    }
    void Tarifa(int Numero, double Margen, const QString& AplicarIVA, const QString& Auto, double RedondeoA)
    {
        Sql(QStringLiteral("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio, PorcentajeMargen, AplicarIVA, "
                           "RecalculoTarifaAuto, RedondeoA) VALUES ('A', ?, 1, ?, ?, ?, ?)"),
            {Numero, Margen, AplicarIVA, Auto, RedondeoA});
    }
    void Recalculo(const QString& Activo, const QString& TipoPrecio)
    {
        Sql(QStringLiteral("UPDATE PARAALMA SET RecalculoTarifaAuto = ?, TipoPrecioRecalculoTarifa = ?, "
                           "PorcentajeMargenTarifa = 25"),
            {Activo, TipoPrecio});
        delete md;
        md = TMDAlmacen::CrearMDAlmacen(inic.get());
    }
    double Columna(const QString& Campo, int Numero)
    {
        return md->Conexion()
            ->Scalar(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM TARIFA WHERE NumeroTarifa = ?"),
                     {Numero})
            .toDouble();
    }
    double Precio(int Numero) { return Columna(QStringLiteral("Precio"), Numero); }
    static QString N(double Valor) { return fw::NumeroGeneralRegional(Valor); }
    void TearDown() override
    {
        TMDAlmacen::SetMantenimientoLista({});
        InstalarPreciosCoste(nullptr);
        PreciosAlmacenTest::TearDown();
    }
    QStringList mostradas;
    QString definicion;
};

// Automatic rates: the default margin for a margin of 0, VAT when the rate
// includes it, the rounding step; "NO" rates untouched, "I" rates only
// through the list.
TEST_F(TarifasTest, TarifasAutomaticas)
{
    TMDAlmacen::SetMantenimientoLista([this](const QString& Definicion, const QString& Datos) {
        definicion = Definicion;
        mostradas << Datos;
        return Datos; // abandoned
    });
    Recalculo(QStringLiteral("NO"), QStringLiteral("Precio Standard"));
    md->RecalculaTarifaAuto(QStringLiteral("A"));
    EXPECT_TRUE(mostradas.isEmpty());
    EXPECT_DOUBLE_EQ(Precio(1), 1);

    Recalculo(QStringLiteral("SI"), QStringLiteral("Precio Standard"));
    md->RecalculaTarifaAuto(QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(Precio(1), 15.125); // 10 x 1.25 x 1.21
    EXPECT_DOUBLE_EQ(Precio(2), 12.35); // 12.37 to a multiple of 0.05
    EXPECT_DOUBLE_EQ(Precio(3), 1);
    EXPECT_DOUBLE_EQ(Precio(4), 1); // abandoned: nothing written
    ASSERT_EQ(mostradas.size(), 1);
    EXPECT_TRUE(definicion.contains(QStringLiteral("Titulo=Nuevas Tarifas Propuestas")));
}

// Following the purchase price, the proposals start from the last receipt
// line less its discount; what the user leaves in the list is written.
TEST_F(TarifasTest, PropuestasDesdeLaUltimaEntrada)
{
    TMDAlmacen::SetMantenimientoLista([this](const QString&, const QString& Datos) {
        mostradas << Datos;
        // The user sets the margin to 30 and the new price to 11.7.
        QStringList f = Datos.split(u'|');
        f[5] = N(30);
        f[6] = N(11.7);
        return f.mid(0, 7).join(u'|') + u'|';
    });
    Recalculo(QStringLiteral("SI"), QStringLiteral("Precio Compra"));
    md->RecalculaTarifaAuto(QStringLiteral("A"));
    ASSERT_EQ(mostradas.size(), 1);
    // Rate 4: base 10, discount 10, the current price, no VAT, margin 0,
    // proposed 10 x 0.9 x 1.25.
    EXPECT_TRUE(mostradas[0].startsWith(QStringList{N(4), N(10), N(10), N(1), N(0), N(0), N(11.25)}.join(u'|')))
        << mostradas[0].toStdString();
    EXPECT_DOUBLE_EQ(Precio(1), 13.6125); // 9 x 1.25 x 1.21
    EXPECT_DOUBLE_EQ(Precio(4), 11.7);
    EXPECT_DOUBLE_EQ(Columna(QStringLiteral("PorcentajeMargen"), 4), 30);

    // A line the rates do not hold is reported, and the others still go.
    TMDAlmacen::SetMantenimientoLista([](const QString&, const QString& Datos) {
        QStringList f = Datos.split(u'|');
        f[6] = N(12);
        const QString linea = f.mid(0, 7).join(u'|') + u'|';
        return QStringLiteral("99|") + linea.mid(linea.indexOf(u'|') + 1) + QStringLiteral("\r\n") + linea;
    });
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.GradoSilencioProceso.clear();
    mensajes.ClearShown();
    mensajes.PresetAnswers({});
    md->RecalculaTarifaAuto(QStringLiteral("A"));
    QStringList avisos;
    for (const auto& m : mensajes.Shown)
        avisos << m.Texto;
    EXPECT_EQ(avisos, QStringList{QStringLiteral("¡Tarifa no actualizada!")});
    EXPECT_DOUBLE_EQ(Precio(4), 12);
}

// The cost of an assembled article: components at their average price,
// waste subtracted only when the production parameters count it, and the
// route's operations at their process's rate.
TEST_F(TarifasTest, CosteDeMontaje)
{
    Mov(2, QStringLiteral("C1"), F(2026, 6, 2), QTime(8, 0), QStringLiteral("EC"), QString(), 1);
    Mov(3, QStringLiteral("C2"), F(2026, 6, 2), QTime(8, 0), QStringLiteral("EC"), QString(), 1);
    Sql(QStringLiteral("UPDATE MOVIMTO SET PrecioMedio = 5 WHERE Numero = 2"));
    Sql(QStringLiteral("UPDATE MOVIMTO SET PrecioMedio = 4 WHERE Numero = 3"));
    const auto componente = [&](int Secuencia, const QString& Codigo, double Cantidad, const QString& Tipo) {
        Sql(QStringLiteral("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
                           "Cantidad, Tipo) VALUES ('A', 'R1', ?, ?, ?, ?)"),
            {Secuencia, Codigo, Cantidad, Tipo});
    };
    componente(1, QStringLiteral("C1"), 2, QStringLiteral("Material"));
    componente(2, QStringLiteral("C2"), 0.5, QStringLiteral("Desperdicio"));
    Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, TarifaCTS) VALUES ('P', 30)"));
    Sql(QStringLiteral("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, CodigoProceso, "
                       "TiempoPreparacionPrev, TiempoEjecucionPrev, UnidadTiempo) VALUES ('A', 'R1', 10, 'P', 0.5, "
                       "10, 'P/Hora')"));
    Sql(QStringLiteral("DELETE FROM PARAPROD"));
    Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, IncluirDesperdicioEnCoste) VALUES (1, 'NO')"));
    // 2 x 5, then 0.5 x 30 of set-up and 30 / 10 pieces an hour.
    EXPECT_DOUBLE_EQ(md->PrecioCosteMontaje(QStringLiteral("A"), QStringLiteral("R1")), 28);
    Sql(QStringLiteral("UPDATE PARAPROD SET IncluirDesperdicioEnCoste = 'SI'"));
    EXPECT_DOUBLE_EQ(md->PrecioCosteMontaje(QStringLiteral("A"), QStringLiteral("R1")), 26);
    Sql(QStringLiteral("UPDATE OPERCION SET UnidadTiempo = 'Horas'"));
    EXPECT_DOUBLE_EQ(md->PrecioCosteMontaje(QStringLiteral("A"), QStringLiteral("R1")), 323);
    EXPECT_DOUBLE_EQ(md->PrecioCosteMontaje(QStringLiteral("A"), QStringLiteral("OTRA")), 0);

    // The running program prices an assembled article's entry at that cost,
    // on the route of its current version, when nothing else prices it.
    RegistrarModuloAlmacen();
    Sql(QStringLiteral("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Situacion) VALUES ('A', '', 'R1', "
                       "'En Vigor')"));
    Sql(QStringLiteral("UPDATE ARTICULO SET PrecioStandard = 0 WHERE Codigo = 'A'"));
    Mov(9, QStringLiteral("A"), F(2026, 6, 3), QTime(8, 0), QStringLiteral("EOF"), QString(), 2);
    QString motivo;
    ASSERT_TRUE(md->AsignarPrecioMovimiento(9, &motivo)) << motivo.toStdString();
    EXPECT_DOUBLE_EQ(md->Conexion()->Scalar(QStringLiteral("SELECT Importe FROM MOVIMTO WHERE Numero = 9")).toDouble(),
                     646);
}

// The unit cost of an offer line from its costing rows: materials,
// operations with their margins (set-up spread over the route's lot, a
// pieces-per-hour run of 0 adding nothing) and margin lines.
TEST_F(TarifasTest, CosteUnitarioDeOferta)
{
    Sql(QStringLiteral("INSERT INTO LOFERTA (NumeroOferta, Linea, Cantidad) VALUES (3, 1, 10)"));
    Sql(QStringLiteral("INSERT INTO COMPOAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroSecuencia, Importe) "
                       "VALUES ('3/1', 'P', 'R1', 1, 5), ('3/1', 'P', 'R1', 2, 7)"));
    Sql(QStringLiteral("INSERT INTO RUTAAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, CantidadLote) "
                       "VALUES ('3/1', 'P', 'R1', 4)"));
    Sql(QStringLiteral("INSERT INTO OPERAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroOperacion, Precio, "
                       "PorcentajeMargen, TipoOperacion, UnidadTiempo, TiempoPreparacionPrev, TiempoEjecucionPrev) "
                       "VALUES ('3/1', 'P', 'R1', 10, 20, 10, 'Interna', 'P/Hora', 2, 0), "
                       "('3/1', 'P', 'R1', 20, 8, 0, 'Externa', '', 1, 0)"));
    Sql(QStringLiteral("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Resultado) VALUES ('3/1', 1, 3)"));
    double materiales = -1;
    double internas = -1;
    double externas = -1;
    // 12 of materials, 2 x 22 / 4 inside, 1 x 8 / 4 + 8 outside, 3 of margin.
    EXPECT_DOUBLE_EQ(md->PrecioCostoUnitario(QStringLiteral("3/1"), 0, materiales, internas, externas), 36);
    EXPECT_DOUBLE_EQ(materiales, 12);
    EXPECT_DOUBLE_EQ(internas, 11);
    EXPECT_DOUBLE_EQ(externas, 10);
    Sql(QStringLiteral("UPDATE OPERAUX SET UnidadTiempo = 'Horas', TiempoEjecucionPrev = 0.5 WHERE NumeroOperacion = "
                       "10"));
    EXPECT_DOUBLE_EQ(md->PrecioCostoUnitario(QStringLiteral("3/1"), 0, materiales, internas, externas), 47);
    EXPECT_DOUBLE_EQ(internas, 22);

    // Every line of the offer at once gives what each gives alone; a line
    // without rows costs 0, and offer 33's documents are not offer 3's.
    Sql(QStringLiteral("INSERT INTO COMPOAUX (NumeroDocumento, CodigoArticulo, CodigoRuta, NumeroSecuencia, Importe) "
                       "VALUES ('3/2', 'P', 'R1', 1, 4), ('33/1', 'P', 'R1', 1, 100)"));
    Sql(QStringLiteral("INSERT INTO MARGNAUX (NumeroDocumento, Linea, Resultado) VALUES ('3', 1, 50)"));
    const QHash<QString, double> costes = PreciosCostoUnitariosOferta(*md, 3, {{1, 10}, {2, 5}, {3, 1}});
    EXPECT_DOUBLE_EQ(costes.value(QStringLiteral("3/1")), 47);
    EXPECT_DOUBLE_EQ(costes.value(QStringLiteral("3/2")), 4);
    EXPECT_TRUE(costes.contains(QStringLiteral("3/3")));
    EXPECT_DOUBLE_EQ(costes.value(QStringLiteral("3/3")), 0);
    EXPECT_DOUBLE_EQ(md->PrecioCostoUnitario(QStringLiteral("3/2"), 5, materiales, internas, externas), 4);
    // Without a quantity the set-up counts nothing.
    EXPECT_DOUBLE_EQ(PreciosCostoUnitariosOferta(*md, 3, {{1, 0}}).value(QStringLiteral("3/1")),
                     md->PrecioCostoUnitario(QStringLiteral("3/1"), 10, materiales, internas, externas) - 11 - 2);
}

} // namespace
