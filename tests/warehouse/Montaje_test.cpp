// Automatic assembly: the movements recorded beside the sale or the return
// of an assembled article, and their removal; the explosion they read.
#include "data/ContextoDatos.h"
#include "tests/warehouse/AlmacenFixture.h"
#include "warehouse/ExplosionComponentes.h"

namespace {

class MontajeTest : public AlmacenTest {
protected:
    void SetUp() override
    {
        AlmacenTest::SetUp();
        if (IsSkipped())
            return;
        Modo(QStringLiteral("SI"));
        Articulo(QStringLiteral("M"));
        Sql(QStringLiteral("UPDATE ARTICULO SET MontajeAutomatico = 'SI' WHERE Codigo = 'M'"));
        Articulo(QStringLiteral("C1"));
        Articulo(QStringLiteral("W"));
        Articulo(QStringLiteral("X"));
        Componente(QStringLiteral("M"), 1, QStringLiteral("C1"), 2, QStringLiteral("Pieza"), QStringLiteral("R7"));
        Componente(QStringLiteral("M"), 2, QStringLiteral("W"), 0.5, QStringLiteral("Desperdicio"));
        // The assembly cost reads the routing and the production parameters.
        for (const char* tabla : {"OPERCION", "PARAPROD", "PROCESO"})
            ContextoDatos()->CreacionTablaOK(QLatin1String(tabla), QStringLiteral("Database"), QString(), 0);
        Insertar(Mov("C1", "EC", 100, 4, 400, QDate(2026, 5, 1)));
    }
    // The parameter MontajeAutomatico, and the module made again over it.
    void Modo(const QString& Montaje)
    {
        Parametros(QStringLiteral("MontajeAutomatico = '") + Montaje + u'\'');
        delete MDAlmacen;
        md = TMDAlmacen::CrearMDAlmacen(inic.get());
    }
    void Componente(const QString& Articulo, int Secuencia, const QString& Componente, double Cantidad,
                    const QString& Tipo, const QString& RutaComponente = QString(), const QString& Ruta = QString())
    {
        Sql(QStringLiteral("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
                           "CodigoRutaComponente, Cantidad, Tipo) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Articulo, Ruta.isEmpty() ? QStringLiteral("") : Ruta, Secuencia, Componente, RutaComponente, Cantidad,
             Tipo});
    }
    int Venta(const QString& Tipo, double Cantidad, const QDate& Fecha, const QTime& Hora, int Documento = 500)
    {
        TDatosMovimiento d = Mov("M", Tipo, Cantidad, 0, 0, Fecha, Hora);
        d.NumeroDocumento = Documento;
        d.LineaDocumento = 1;
        return Insertar(d);
    }
    // "article type quantity price date time version" of the movements of a
    // document, other than the one given, in time order.
    QStringList Movimientos(int Documento, int Excepto)
    {
        QStringList r;
        C().ReadRows(QStringLiteral("SELECT CodigoArticulo, TipoMovimiento, Cantidad, Precio, Fecha, Hora, Version "
                                    "FROM MOVIMTO WHERE NumeroDocumento = ? AND Numero <> ? ORDER BY Numero"),
                     {Documento, Excepto}, 7, [&](const QVariant* v) {
                         const auto& d = C().Dialect();
                         r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                                  .arg(v[0].toString(), v[1].toString())
                                  .arg(v[2].toDouble())
                                  .arg(v[3].toDouble())
                                  .arg(d.FromDb(v[4], fw::db::TColumnKind::DateTime).toDate().toString("MM-dd"),
                                       d.FromDb(v[5], fw::db::TColumnKind::Time).toTime().toString("HH:mm:ss"),
                                       v[6].toString());
                     });
        return r;
    }
    int Cuenta() { return Valor(QStringLiteral("SELECT COUNT(*) FROM MOVIMTO")).toInt(); }
};

TEST_F(MontajeTest, ASaleRecordsTheAssemblyJustBeforeItAtItsCost)
{
    const int sv = Venta("SV", 3, QDate(2026, 6, 10), QTime(10, 0));
    Responder({QStringLiteral("SI")});
    ASSERT_TRUE(md->InsertarMovimientosMontaje(sv));
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("C:¿Desea incluir los movimientos de montaje ahora?")});
    EXPECT_EQ(Movimientos(500, sv), (QStringList{"M EOF 3 8 06-10 09:59:51 ", "C1 SOF 6 4 06-10 09:59:51 R7",
                                                 "W EDE 1.5 0 06-10 09:59:51 "}));
    // Issues are valued at the average cost as they are recorded. The
    // assembled article enters and leaves again: its stock is as before.
    EXPECT_EQ(Fila(sv, "StockArticulo"), QStringLiteral("0"));
    EXPECT_EQ(Diferencias("C1"), QString());
}

TEST_F(MontajeTest, TheMomentCrossesMidnightNearIt)
{
    Modo(QStringLiteral("AUTO"));
    Responder({});
    const int sv = Venta("SV", 1, QDate(2026, 6, 10), QTime(0, 0, 5), 501);
    ASSERT_TRUE(md->InsertarMovimientosMontaje(sv));
    // Nothing is asked with "AUTO".
    EXPECT_EQ(Mostrados(), QStringList());
    EXPECT_EQ(Movimientos(501, sv).first(), QStringLiteral("M EOF 1 8 06-09 23:59:42 "));

    // A return: just after it, the article leaves at the return's average
    // cost and the components come back at theirs.
    const int edv = Venta("EDV", 1, QDate(2026, 6, 10), QTime(23, 59, 50), 502);
    const double medio = Valor(QStringLiteral("SELECT PrecioMedio FROM MOVIMTO WHERE Numero = ?"), {edv}).toDouble();
    ASSERT_TRUE(md->InsertarMovimientosMontaje(edv));
    EXPECT_EQ(Movimientos(502, edv), (QStringList{QStringLiteral("M SOF 1 %1 06-11 00:00:09 ").arg(medio),
                                                  "C1 EOF 2 4 06-11 00:00:09 R7", "W EOF 0.5 0 06-11 00:00:09 "}));
}

TEST_F(MontajeTest, NothingIsRecordedWhenTheUserDeclinesOrTheFeatureIsOff)
{
    const int sv = Venta("SV", 3, QDate(2026, 6, 10), QTime(10, 0));
    const int antes = Cuenta();
    Responder({QStringLiteral("NO")});
    EXPECT_TRUE(md->InsertarMovimientosMontaje(sv));
    EXPECT_EQ(Cuenta(), antes);
    Modo(QStringLiteral("NO"));
    Responder({});
    EXPECT_TRUE(md->InsertarMovimientosMontaje(sv));
    EXPECT_TRUE(md->EliminarMovimientosMontaje(sv));
    EXPECT_EQ(Mostrados(), QStringList());
    EXPECT_EQ(Cuenta(), antes);
    // A movement that does not exist.
    Modo(QStringLiteral("AUTO"));
    EXPECT_FALSE(md->InsertarMovimientosMontaje(9999));
    EXPECT_FALSE(md->EliminarMovimientosMontaje(9999));
}

TEST_F(MontajeTest, DeletingASaleRemovesOnlyItsAssemblyMovements)
{
    Modo(QStringLiteral("AUTO"));
    const int sv = Venta("SV", 3, QDate(2026, 6, 10), QTime(10, 0));
    // A work order numbered like the sale's document: its own issue of the
    // component at the same moment, and an unrelated article of the line.
    TDatosMovimiento orden = Mov("C1", "SOF", 5, 0, 0, QDate(2026, 6, 10), QTime(9, 59, 51));
    orden.NumeroDocumento = 500;
    orden.LineaDocumento = 1;
    const int sof = Insertar(orden);
    Sql(QStringLiteral("UPDATE MOVIMTO SET Auto = 'NO' WHERE Numero = ?"), {sof});
    TDatosMovimiento otro = Mov("X", "EC", 1, 1, 1, QDate(2026, 6, 10), QTime(9, 59, 51));
    otro.NumeroDocumento = 500;
    otro.LineaDocumento = 1;
    Insertar(otro);
    ASSERT_TRUE(md->InsertarMovimientosMontaje(sv));
    ASSERT_EQ(Movimientos(500, sv).size(), 5);

    ASSERT_TRUE(md->EliminarMovimientosMontaje(sv));
    EXPECT_EQ(Movimientos(500, sv), (QStringList{"C1 SOF 5 4 06-10 09:59:51 ", "X EC 1 1 06-10 09:59:51 "}));
    EXPECT_EQ(Diferencias("C1"), QString());
    EXPECT_EQ(Diferencias("M"), QString());
}

TEST_F(MontajeTest, AFailingComponentMovementLeavesNone)
{
    Modo(QStringLiteral("AUTO"));
    const int sv = Venta("SV", 3, QDate(2026, 6, 10), QTime(10, 0));
    const int antes = Cuenta();
    // The installation's own recording refuses the waste article.
    TMDAlmacen::RutinasRedefinidas = QStringLiteral(":InsertarMovimiento:");
    TMDAlmacen::MDAlmacenExt().InsertarMovimiento = [this](const TDatosMovimiento& D, int& N, QString& E) {
        if (D.CodigoArticulo == QLatin1String("W")) {
            E = QStringLiteral("rechazado");
            return false;
        }
        TMDAlmacen::RutinasRedefinidas.clear();
        const bool ok = md->InsertarMovimiento(D, N, E);
        TMDAlmacen::RutinasRedefinidas = QStringLiteral(":InsertarMovimiento:");
        return ok;
    };
    QString motivo;
    EXPECT_FALSE(md->InsertarMovimientosMontajeAlmacen(sv, &motivo));
    TMDAlmacen::MDAlmacenExt().InsertarMovimiento = nullptr;
    TMDAlmacen::RutinasRedefinidas.clear();
    EXPECT_EQ(motivo, QStringLiteral("rechazado"));
    EXPECT_EQ(Cuenta(), antes);
    EXPECT_EQ(Diferencias("C1"), QString());
}

TEST_F(MontajeTest, TheExplosionFollowsSubAssembliesAndStopsOnALoop)
{
    // S is a sub-assembly of M by its route R2, made of 4 of C1 a unit;
    // L contains itself.
    Componente(QStringLiteral("M"), 3, QStringLiteral("S"), 2, QStringLiteral("Conjunto"), QStringLiteral("R2"));
    Componente(QStringLiteral("S"), 1, QStringLiteral("C1"), 4, QStringLiteral("Pieza"), QString(),
               QStringLiteral("R2"));
    Componente(QStringLiteral("L"), 1, QStringLiteral("L"), 1, QStringLiteral("Conjunto"));
    QStringList r;
    for (const auto& f : fw::funciones::fnTalven_ExplosionComponentes(C(), QStringLiteral("M"), QString()))
        r << QStringLiteral("%1/%2/%3/%4/%5")
                 .arg(f.CodigoArticulo, f.CodigoRuta)
                 .arg(f.Cantidad)
                 .arg(f.Tipo)
                 .arg(f.Nivel);
    EXPECT_EQ(r, (QStringList{"C1/R7/2/Pieza/1", "W//0.5/Desperdicio/1", "S/R2/2/Conjunto/1", "C1//8/Pieza/2"}));
    EXPECT_EQ(fw::funciones::fnTalven_ExplosionComponentes(C(), QStringLiteral("L"), QString()).size(),
              fw::funciones::kProfundidadMaximaExplosion);
}

} // namespace
