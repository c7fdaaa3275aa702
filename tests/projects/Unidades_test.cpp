// How far the units of a project order have gone, when they really started
// and ended, and what they consumed: on both engines.
#include "tests/projects/ProyectosFixture.h"

#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"

namespace {

class UnidadesTest : public ProyectosTest { };

// The module's parameters are one row, written with the defaults when the
// company had none.
TEST_F(UnidadesTest, LosParametrosSonUnaFilaConSusValoresPorDefecto)
{
    EXPECT_EQ(Consulta(QStringLiteral("SELECT IdRegistro, IncluirGastosEnCostes, Series, GenerarMovimientoMaterial, "
                                      "TarifaPTrabajoEnAlbaran FROM PARAFABR")),
              QStringLiteral("1|NO|NO|SI|Por Defecto"));
    EXPECT_EQ(md->Parametro(QStringLiteral("Series")), QStringLiteral("NO"));
    EXPECT_EQ(md->Tag, 0);
}

// Unit codes are texts of 20 characters at most, on both engines.
TEST_F(UnidadesTest, ElCodigoDeUnidadEsUnTextoDeVeinte)
{
    Orden(1);
    UnidadINT(1, QStringLiteral("9"));
    UnidadINT(1, QStringLiteral("10"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Unidad FROM UDADINT ORDER BY Unidad")), QStringLiteral("10\r\n9"));
    const QString r = modulo->EjecutarSentenciaSQLParametros(
        QStringLiteral("INSERT INTO UDADINT (NumeroOrden, Unidad) VALUES (1, ?)"), QStringLiteral("Database"),
        QStringLiteral("Silenciosa"), {QString(21, u'U')});
    EXPECT_TRUE(r.startsWith(QLatin1String("Error"))) << r.toStdString();
}

// An order's customer orders are free text of 100 characters at most.
TEST_F(UnidadesTest, LosPedidosDeUnaOrdenSonTextoLibre)
{
    Orden(1);
    const QString pedidos = QStringLiteral("1207, 1211/B ") + QString(87, u'x');
    const auto grabar = [&](const QString& Texto) {
        return modulo->EjecutarSentenciaSQLParametros(
            QStringLiteral("UPDATE ORDENF SET NumeroPedido = ? WHERE NumeroOrden = 1"), QStringLiteral("Database"),
            QStringLiteral("Silenciosa"), {Texto});
    };
    EXPECT_FALSE(grabar(pedidos).startsWith(QLatin1String("Error")));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT NumeroPedido FROM ORDENF WHERE NumeroOrden = 1")), pedidos);
    EXPECT_TRUE(grabar(pedidos + u'x').startsWith(QLatin1String("Error")));
}

// The grade of bought units follows what was ordered, received and
// reported: a table of cases.
TEST_F(UnidadesTest, GradoDeUnidadesCompradas)
{
    Orden(100);
    Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, FactorConversionCompra) VALUES ('K', 'Caja', 12)"));
    // Pending line, no material: ordered only; any material: under way.
    UnidadCOM(100, QStringLiteral("1"), 5);
    LineaCompra(50, 1, QStringLiteral("UC:100/1"), QStringLiteral("Pendiente"));
    EXPECT_EQ(md->GradoAvanceUnidadCOM(100, QStringLiteral("1")), QStringLiteral("1"));
    Material(1, 100, QStringLiteral("1"), 0.5, F(2026, 6, 1));
    EXPECT_EQ(md->GradoAvanceUnidadCOM(100, QStringLiteral("1")), QStringLiteral("2"));
    // Ten boxes of twelve: 120 reported complete it, 119 do not.
    UnidadCOM(100, QStringLiteral("2"), 10, QStringLiteral("K"));
    Material(2, 100, QStringLiteral("2"), 119, F(2026, 6, 1));
    EXPECT_EQ(md->GradoAvanceUnidadCOM(100, QStringLiteral("2")), QStringLiteral("2"));
    Material(3, 100, QStringLiteral("2"), 1, F(2026, 6, 2));
    EXPECT_EQ(md->GradoAvanceUnidadCOM(100, QStringLiteral("2")), QStringLiteral("3"));
    // Nothing at all, and no such unit.
    UnidadCOM(100, QStringLiteral("3"), 4);
    EXPECT_EQ(md->GradoAvanceUnidadCOM(100, QStringLiteral("3")), QStringLiteral("0"));
    EXPECT_EQ(md->GradoAvanceUnidadCOM(100, QStringLiteral("99")), QStringLiteral("0"));
    EXPECT_EQ(md->GradoAvanceUnidadCOM(0, QStringLiteral("1")), QStringLiteral("0"));
    // Received in full while its line is still pending: under way.
    UnidadEXT(100, QStringLiteral("1"), 3);
    LineaCompra(51, 1, QStringLiteral("UE:100/1"), QStringLiteral("Pendiente"));
    Recepcion(1, F(2026, 6, 3));
    LineaRecepcion(1, 1, QStringLiteral("UE:100/1"), 3);
    EXPECT_EQ(md->GradoAvanceUnidadEXT(100, QStringLiteral("1")), QStringLiteral("2"));
    // Its line served, the unit is complete; one short, under way.
    Sql(QStringLiteral("UPDATE LPEDIDOC SET Estado = 'Terminado' WHERE NumeroPedido = 51"));
    EXPECT_EQ(md->GradoAvanceUnidadEXT(100, QStringLiteral("1")), QStringLiteral("3"));
    Sql(QStringLiteral("UPDATE LENTRADA SET Cantidad = 2"));
    EXPECT_EQ(md->GradoAvanceUnidadEXT(100, QStringLiteral("1")), QStringLiteral("2"));
}

// The redefined routine answers in place of the module's own.
TEST_F(UnidadesTest, GradoComercialRedefinido)
{
    Orden(100);
    UnidadCOM(100, QStringLiteral("1"), 5);
    TMDFabricacion::MDFabricacionExt().GradoAvanceUnidadCOM = [](int, const QString&) { return QStringLiteral("3"); };
    EXPECT_EQ(md->GradoAvanceUnidadCOM(100, QStringLiteral("1")), QStringLiteral("0"));
    TMDFabricacion::RutinasRedefinidas = QStringLiteral(":GradoAvanceUnidadCOM:");
    EXPECT_EQ(md->GradoAvanceUnidadCOM(100, QStringLiteral("1")), QStringLiteral("3"));
}

// A control unit inspects the ordinary units after it up to the next
// control unit; its grade is the lowest of theirs, a unit without reports
// leaving it at "0".
TEST_F(UnidadesTest, UnidadDeControl)
{
    Orden(100);
    UnidadINT(100, QStringLiteral("05"));
    UnidadINT(100, QStringLiteral("10"), QStringLiteral("Control"));
    UnidadINT(100, QStringLiteral("20"));
    UnidadINT(100, QStringLiteral("30"));
    UnidadINT(100, QStringLiteral("40"), QStringLiteral("Control"));
    UnidadINT(100, QStringLiteral("45"), QStringLiteral("Control"));
    UnidadINT(100, QStringLiteral("50"));
    UnidadINT(100, QStringLiteral("60"));
    EXPECT_EQ(md->GetUnidadesDependientes(100, QStringLiteral("10")), QStringLiteral("20\r\n30"));
    // The last control unit inspects every ordinary unit after it.
    EXPECT_EQ(md->GetUnidadesDependientes(100, QStringLiteral("45")), QStringLiteral("50\r\n60"));
    EXPECT_EQ(md->GetUnidadesDependientes(100, QStringLiteral("40")), QString());

    Parte(1, 100, QStringLiteral("20"), QStringLiteral("3"));
    EXPECT_EQ(md->GradoAvanceUnidadINT(100, QStringLiteral("10")), QStringLiteral("0"));
    Parte(2, 100, QStringLiteral("30"), QStringLiteral("1"));
    Parte(3, 100, QStringLiteral("30"), QStringLiteral("2"));
    EXPECT_EQ(md->GradoAvanceUnidadINT(100, QStringLiteral("10")), QStringLiteral("2"));
    EXPECT_EQ(md->GradoAvanceUnidadINT(100, QStringLiteral("20")), QStringLiteral("3"));
    EXPECT_EQ(md->GradoAvanceUnidadINT(100, QStringLiteral("05")), QStringLiteral("0"));
    // A control unit with nothing to inspect.
    EXPECT_EQ(md->GradoAvanceUnidadINT(100, QStringLiteral("40")), QStringLiteral("0"));
    const QVariantList nada = md->SituacionUnidadINT(100, QStringLiteral("40"), F(1980, 1, 1), F(2100, 12, 31),
                                                     QStringLiteral("TipoOperacion=Control"));
    EXPECT_EQ(nada, (QVariantList{0.0, 0.0, 0.0, 0.0, QStringLiteral("0")}));
    // The control unit's situation gathers its units' reports.
    const QVariantList control = md->SituacionUnidadINT(100, QStringLiteral("10"), F(1980, 1, 1), F(2100, 12, 31),
                                                        QStringLiteral("TipoOperacion=Control"));
    EXPECT_EQ(control.value(0).toDouble(), 6);
    EXPECT_EQ(control.value(4).toString(), QStringLiteral("3"));
    // First and previous units.
    EXPECT_TRUE(md->EsPrimeraUnidadINT(100, QStringLiteral("05")));
    // Control units before it do not count; an ordinary one does.
    Sql(QStringLiteral("UPDATE UDADINT SET TipoOperacion = 'Control' WHERE Unidad = '05'"));
    EXPECT_TRUE(md->EsPrimeraUnidadINT(100, QStringLiteral("20")));
    EXPECT_FALSE(md->EsPrimeraUnidadINT(100, QStringLiteral("30")));
    EXPECT_FALSE(md->EsPrimeraUnidadINT(0, QStringLiteral("05")));
    EXPECT_EQ(md->SituacionUnidadINTAnterior(100, QStringLiteral("05")),
              (QVariantList{0.0, 0.0, 0.0, 0.0, QStringLiteral("0")}));
    EXPECT_EQ(md->SituacionUnidadINTAnterior(100, QStringLiteral("30")).value(4).toString(), QStringLiteral("3"));
}

// Real dates: the earlier of those that exist, the start of the latest
// report as the end of an internal unit.
TEST_F(UnidadesTest, FechasReales)
{
    Orden(100);
    UnidadCOM(100, QStringLiteral("1"), 5);
    UnidadINT(100, QStringLiteral("1"));
    EXPECT_FALSE(md->FechaInicioRealUnidadCOM(100, QStringLiteral("1")).isValid());
    // Material reports and no purchase line: their earliest date.
    Material(1, 100, QStringLiteral("1"), 1, F(2026, 6, 9));
    Material(2, 100, QStringLiteral("1"), 1, F(2026, 6, 4));
    EXPECT_EQ(md->FechaInicioRealUnidadCOM(100, QStringLiteral("1")), F(2026, 6, 4));
    EXPECT_EQ(md->FechaFinalRealUnidadCOM(100, QStringLiteral("1")), F(2026, 6, 9));
    LineaCompra(50, 1, QStringLiteral("UC:100/1"), QStringLiteral("Pendiente"), F(2026, 6, 2));
    EXPECT_EQ(md->FechaInicioRealUnidadCOM(100, QStringLiteral("1")), F(2026, 6, 2));
    Recepcion(1, F(2026, 6, 20));
    LineaRecepcion(1, 1, QStringLiteral("UC:100/1"), 1, 0, 50, 1);
    EXPECT_EQ(md->FechaFinalRealUnidadCOM(100, QStringLiteral("1")), F(2026, 6, 20));
    // An external unit not received ends on its delivery date.
    LineaCompra(51, 1, QStringLiteral("UE:100/2"), QStringLiteral("Pendiente"), F(2026, 5, 5));
    Sql(QStringLiteral("UPDATE LPEDIDOC SET FechaEntrega = ? WHERE NumeroPedido = 51"), {F(2026, 7, 1)});
    EXPECT_EQ(md->FechaInicioRealUnidadEXT(100, QStringLiteral("2")), F(2026, 5, 5));
    EXPECT_EQ(md->FechaFinalRealUnidadEXT(100, QStringLiteral("2")), F(2026, 7, 1));
    // The internal unit's end is its latest report's start.
    Parte(1, 100, QStringLiteral("1"), QStringLiteral("1"), F(2026, 6, 1));
    Parte(2, 100, QStringLiteral("1"), QStringLiteral("2"), F(2026, 6, 8));
    Sql(QStringLiteral("UPDATE PARTEF SET FechaFinal = ? WHERE NumeroParte = 2"), {F(2026, 6, 30)});
    EXPECT_EQ(md->FechaInicioRealUnidadINT(100, QStringLiteral("1")), F(2026, 6, 1));
    EXPECT_EQ(md->FechaFinalRealUnidadINT(100, QStringLiteral("1")), F(2026, 6, 8));
}

// The operator's latest report by its end; one without an end reads as no
// date rather than failing.
TEST_F(UnidadesTest, UltimaFechaOperario)
{
    QDateTime fecha, hora;
    md->UltimaFechaOperario(1, fecha, hora);
    EXPECT_FALSE(fecha.isValid());
    Orden(100);
    Parte(1, 100, QStringLiteral("1"), QStringLiteral("1"));
    md->UltimaFechaOperario(1, fecha, hora);
    EXPECT_FALSE(fecha.isValid());
    EXPECT_FALSE(hora.isValid());
    Parte(2, 100, QStringLiteral("1"), QStringLiteral("1"));
    Parte(3, 100, QStringLiteral("1"), QStringLiteral("1"));
    const QDateTime h9(QDate(1899, 12, 30), QTime(9, 0)), h17(QDate(1899, 12, 30), QTime(17, 0));
    Sql(QStringLiteral("UPDATE PARTEF SET FechaFinal = ?, HoraFinal = ? WHERE NumeroParte = 2"), {F(2026, 6, 5), h17});
    Sql(QStringLiteral("UPDATE PARTEF SET FechaFinal = ?, HoraFinal = ? WHERE NumeroParte = 3"), {F(2026, 6, 5), h9});
    md->UltimaFechaOperario(1, fecha, hora);
    EXPECT_EQ(fecha, F(2026, 6, 5));
    EXPECT_EQ(hora.time(), QTime(17, 0));
}

// Labour with the report's expenses and kilometres when the parameters
// count them; material and receipts within the dates.
TEST_F(UnidadesTest, Situaciones)
{
    Orden(100);
    UnidadINT(100, QStringLiteral("1"));
    Parte(1, 100, QStringLiteral("1"), QStringLiteral("2"), F(2026, 6, 1), 100, 20, 30);
    EXPECT_EQ(md->SituacionUnidadINT(100, QStringLiteral("1")).value(1).toDouble(), 100);
    Parafabr(QStringLiteral("IncluirGastosEnCostes = 'SI'"));
    const QVariantList s = md->SituacionUnidadINT(100, QStringLiteral("1"));
    EXPECT_EQ(s, (QVariantList{2.0, 135.0, 1.0, 0.0, QStringLiteral("2")}));
    EXPECT_EQ(md->SituacionUnidadINT(100, QString()).value(1).toDouble(), 135);
    EXPECT_EQ(md->SituacionUnidadINT(100, QStringLiteral("1"), F(2026, 6, 2), F(2026, 6, 30), QString()).value(1),
              QVariant(0.0));

    Material(1, 100, QStringLiteral("1"), 2, F(2026, 6, 1), 30);
    Material(2, 100, QStringLiteral("2"), 3, F(2026, 6, 10), 40);
    EXPECT_EQ(md->SituacionUnidadCOM(100, QStringLiteral("1")), (QVariantList{2.0, 30.0}));
    EXPECT_EQ(md->SituacionUnidadCOM(100, QString()), (QVariantList{5.0, 70.0}));
    EXPECT_EQ(md->SituacionUnidadCOM(100, QString(), F(2026, 6, 5), F(2026, 6, 30)), (QVariantList{3.0, 40.0}));

    Recepcion(1, F(2026, 6, 3), 2);
    LineaRecepcion(1, 1, QStringLiteral("UE:100/1"), 4, 50);
    LineaRecepcion(1, 2, QStringLiteral("UE:100/2"), 1, 10);
    LineaRecepcion(1, 3, QStringLiteral("UE:1000/1"), 9, 90);
    EXPECT_EQ(md->SituacionUnidadEXT(100, QStringLiteral("1")), (QVariantList{4.0, 50.0}));
    EXPECT_EQ(md->SituacionUnidadEXT(100, QString()), (QVariantList{5.0, 60.0}));
}

} // namespace
