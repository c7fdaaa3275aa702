// The transfer of clockings to the reports: production's work reports
// (lines by defect, the time shared by pieces, the direct mode, a start
// alone, a taken moment, a failure that keeps nothing, the installation's
// own transfer), the works reports of project orders and the tickets of
// stops.
#include "tests/attendance/PresenciaFixture.h"

namespace {

// Order 700 makes 100 P; its operation 10 (the last) runs on process PR1
// (30 an hour). Project order 900 has the internal unit U1 (operation OP1,
// process PR2, 25 an hour); project order 901 has no unit.
class TraspasosTest : public PresenciaTest {
protected:
    void SetUp() override
    {
        PresenciaTest::SetUp();
        if (IsSkipped())
            return;
        Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, PrecioStandard) VALUES ('P', 'Pieza', 1)"));
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Fecha, Situacion) "
                           "VALUES (700, 'P', 100, ?, 'Abierta')"),
            {F(2026, 6, 1)});
        Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion, "
                           "Cantidad, TipoOperacion, CodigoProceso, UnidadTiempo, SituacionOrden) "
                           "VALUES (700, 10, 'P', 10, 100, 'Interna', 'PR1', 'Horas', 'Abierta')"));
        Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('PR1', 'Montaje', 30)"));
        Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('PR2', 'Soldadura', 40)"));
        Sql(QStringLiteral("INSERT INTO ORDENF (NumeroOrden, Descripcion) VALUES (900, 'Obra'), (901, 'Otra obra')"));
        Sql(QStringLiteral("INSERT INTO UDADINT (NumeroOrden, Unidad, CodigoOperacion, CodigoProceso, Tarifa) "
                           "VALUES (900, 'U1', 'OP1', 'PR2', 25)"));
        Sql(QStringLiteral("INSERT INTO PARAPRIM (IdRegistro, ActANoControl, ActParadaImputable, "
                           "ActParadaNoImputable) VALUES (1, 60, 70, 80)"));
        Sql(QStringLiteral("INSERT INTO INCIDENC (Codigo, Descripcion, Imputable) VALUES (1, 'Avería', 'NO'), "
                           "(2, 'Cambio de útil', 'SI')"));
    }
    // The pair 1 (start) and 2 (end) of a job on order 700, Monday 12:00 to
    // 16:00: two hours by schedule 1.
    void ParProduccion(const QString& Tipo, double Buenas, double Defectuosas, const QString& Observaciones)
    {
        TFila inicio;
        inicio.Numero = 1;
        inicio.Hora = H(12);
        inicio.Tipo = QStringLiteral("Inicio Trabajo");
        inicio.Orden = 700;
        inicio.Secuencia = 10;
        Marcaje(inicio);
        TFila fin = inicio;
        fin.Numero = 2;
        fin.Hora = H(16);
        fin.Tipo = Tipo;
        fin.Buenas = Buenas;
        fin.Defectuosas = Defectuosas;
        fin.Observaciones = Observaciones;
        fin.Grado = QStringLiteral("2");
        Marcaje(fin);
    }
    QString Marcas()
    {
        return Filas(QStringLiteral("SELECT Numero, TraspasadoProduccion FROM MARCAJE ORDER BY Numero"));
    }
    QString Partes()
    {
        return FilasHora(QStringLiteral(
            "SELECT Hora, HoraFinal, CantidadTerminada, CantidadDefectuosas, CodigoTipoDefectuosas, TiempoEjecucion, "
            "TiempoPreparacion, CodigoProceso, Tarifa, TarifaOperario, PiezasContables, Observaciones "
            "FROM PARTE ORDER BY Hora, NumeroParte"));
    }
    // The abort of a production transfer, or empty when none came.
    QString Traspasar(int Inicio, int Final, const QString& Parametros = QString())
    {
        try {
            presencia->TraspasarMarcajeAProduccion(Inicio, Final, Parametros);
        } catch (const EAbortParte& e) {
            return e.Motivo;
        }
        return QString();
    }
};

TEST_F(TraspasosTest, APairBecomesOneReportPerLineWithTheTimeSharedByPieces)
{
    const struct {
        const char* Tipo;
        double Buenas, Defectuosas;
        const char* Observaciones;
        const char* Partes;
    } casos[] = {
        // No defect list: one report, the whole time to execution.
        {"Final Trabajo", 90, 10, "Lote A", "12:00:00|16:00:00|90|10|0|2|0|PR1|30|12|SI|Lote A"},
        // Line 0 and a line per defect, each a second later; 100 pieces
        // share the two hours; the list leaves the remarks.
        {"Final Trabajo", 90, 0, "Def:4/2;6/3",
         "12:00:00|16:00:00|90|0|0|1.8|0|PR1|30|12|SI|;"
         "12:00:01|16:00:00|0|4|2|0.08|0|PR1|30|12|SI|;"
         "12:00:02|16:00:00|0|6|3|0.12|0|PR1|30|12|SI|"},
        // The end of a preparation puts the whole time there.
        {"Final Preparacion", 5, 0, "", "12:00:00|16:00:00|5|0|0|0|2|PR1|30|12|SI|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Observaciones);
        Sql(QStringLiteral("DELETE FROM MARCAJE"));
        Sql(QStringLiteral("DELETE FROM PARTE"));
        Sql(QStringLiteral("DELETE FROM BONO"));
        ParProduccion(QString::fromUtf8(c.Tipo), c.Buenas, c.Defectuosas, QString::fromUtf8(c.Observaciones));
        EXPECT_EQ(Traspasar(1, 2), QString());
        EXPECT_EQ(Partes(), QString::fromUtf8(c.Partes));
        // Both clockings stay, passed on.
        EXPECT_EQ(Marcas(), QStringLiteral("1|SI;2|SI"));
        // Production posted each report: its operator's work ticket.
        EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM BONO")),
                  Filas(QStringLiteral("SELECT COUNT(*) FROM PARTE")));
    }
    // The finished and the defective pieces of the last operation came in.
    EXPECT_NE(Filas(QStringLiteral("SELECT COUNT(*) FROM MOVIMTO WHERE NumeroDocumento = 700")), QStringLiteral("0"));
}

TEST_F(TraspasosTest, TheDirectModeTakesItsTimesAndDeletesTheClocking)
{
    TFila fin;
    fin.Numero = 7;
    fin.Hora = H(9, 30);
    fin.Tipo = QStringLiteral("Final Trabajo");
    fin.Orden = 700;
    fin.Secuencia = 10;
    fin.Buenas = 3;
    Marcaje(fin);
    EXPECT_EQ(Traspasar(0, 7, QStringLiteral("Tiempo=1,5\r\nTiempoPreparacion=0,25")), QString());
    EXPECT_EQ(Partes(), QStringLiteral("09:30:00|09:30:00|3|0|0|1.5|0.25|PR1|30|12|SI|"));
    EXPECT_EQ(Marcas(), QString());

    // Unreadable times are nothing.
    fin.Numero = 8;
    Marcaje(fin);
    Sql(QStringLiteral("DELETE FROM PARTE"));
    EXPECT_EQ(Traspasar(0, 8, QStringLiteral("Tiempo=mucho")), QString());
    EXPECT_EQ(Partes(), QStringLiteral("09:30:00|09:30:00|3|0|0|0|0|PR1|30|12|SI|"));
}

TEST_F(TraspasosTest, AStartAloneBeginsItsOperation)
{
    TFila inicio;
    inicio.Numero = 3;
    inicio.Hora = H(7, 45);
    inicio.Tipo = QStringLiteral("Inicio Trabajo");
    inicio.Orden = 700;
    inicio.Secuencia = 10;
    Marcaje(inicio);
    EXPECT_EQ(Traspasar(3, 3), QString());
    EXPECT_EQ(FilasHora(QStringLiteral("SELECT CodigoOperario, Hora, GradoAvance FROM PARTE")),
              QStringLiteral("4|07:45:00|1"));
    EXPECT_EQ(Marcas(), QStringLiteral("3|NO"));
}

TEST_F(TraspasosTest, AMomentAlreadyReportedMovesTheReportOnByASecond)
{
    // An installation that keeps one report per operator and moment.
    Sql(QStringLiteral("CREATE UNIQUE INDEX PARTE_Momento ON PARTE (CodigoOperario, Fecha, Hora)"));
    Sql(QStringLiteral("INSERT INTO PARTE (CodigoOperario, Fecha, Hora, NumeroParte) VALUES (4, ?, ?, 50)"),
        {F(2026, 6, 15), H(12)});
    ParProduccion(QStringLiteral("Final Trabajo"), 10, 0, QString());
    EXPECT_EQ(Traspasar(1, 2), QString());
    EXPECT_EQ(FilasHora(QStringLiteral("SELECT NumeroParte, Hora, CantidadTerminada FROM PARTE ORDER BY NumeroParte")),
              QStringLiteral("50|12:00:00|0;51|12:00:01|10"));
}

TEST_F(TraspasosTest, AFailingReportKeepsNothingAndTellsWhy)
{
    // A defect type that does not fit, then a posting production refuses.
    ParProduccion(QStringLiteral("Final Trabajo"), 90, 0, QStringLiteral("Def:4/2;6/99999"));
    const QString motivo = Traspasar(1, 2);
    EXPECT_TRUE(motivo.startsWith(QStringLiteral("¡Parte no registrado!. Motivo: "))) << motivo.toStdString();
    EXPECT_GT(motivo.size(), QStringLiteral("¡Parte no registrado!. Motivo: ").size());
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTE")), QStringLiteral("0"));
    EXPECT_EQ(Marcas(), QStringLiteral("1|NO;2|NO"));

    Sql(QStringLiteral("UPDATE MARCAJE SET Observaciones = ''"));
    TMDProduccion::RutinasRedefinidas = QStringLiteral(":ActualizarParte:");
    TMDProduccion::MDProduccionExt().ActualizarParte = [](int, const QDateTime&, const QTime&, int) { return false; };
    EXPECT_EQ(Traspasar(1, 2), QStringLiteral("¡Parte no registrado!. Motivo: "));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTE")), QStringLiteral("0"));
    EXPECT_EQ(Marcas(), QStringLiteral("1|NO;2|NO"));
}

TEST_F(TraspasosTest, AnInstallationsOwnTransferRunsInstead)
{
    TMDPresenciaExt::CrearMDPresenciaExt(inic.get());
    QString llamada;
    TMDPresenciaExt::Rutinas().TraspasarMarcajeAProduccion = [&](int Inicio, int Final, const QString& Parametros) {
        llamada = QStringLiteral("%1|%2|%3").arg(Inicio).arg(Final).arg(Parametros);
    };
    ParProduccion(QStringLiteral("Final Trabajo"), 10, 0, QString());
    // Not named: the module's own transfer.
    EXPECT_FALSE(TMDPresenciaExt::EstaRedefinida(QStringLiteral("TraspasarMarcajeAProduccion")));
    TMDPresenciaExt::RutinasRedefinidas = QStringLiteral(":TraspasarMarcajeAProduccion:");
    EXPECT_EQ(Traspasar(1, 2, QStringLiteral("Tiempo=1")), QString());
    EXPECT_EQ(llamada, QStringLiteral("1|2|Tiempo=1"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PARTE")), QStringLiteral("0"));
    delete MDPresenciaExt;
}

TEST_F(TraspasosTest, WorksReportsTakeTheUnitsRateOrTheProcessesAndTheOperators)
{
    TFila inicio;
    inicio.Numero = 1;
    inicio.Hora = H(10);
    inicio.Tipo = QStringLiteral("Inicio Trabajo");
    inicio.Orden = 900;
    inicio.Unidad = QStringLiteral("U1");
    Marcaje(inicio);
    TFila fin = inicio;
    fin.Numero = 2;
    fin.Hora = H(12);
    fin.Tipo = QStringLiteral("Final Trabajo");
    fin.Buenas = 4;
    fin.Defectuosas = 1;
    Marcaje(fin);
    // Two hours by schedule 1, half as long again.
    presencia->TraspasarMarcajeAFabricacion(1, 2, QStringLiteral("FactorTiempo=1,5"));
    // Without a unit: process PR1's rate and the operator's; direct mode.
    fin.Numero = 3;
    fin.Orden = 901;
    fin.Unidad.clear();
    fin.Proceso = QStringLiteral("PR1");
    Marcaje(fin);
    presencia->TraspasarMarcajeAFabricacion(0, 3, QStringLiteral("Tiempo=2"));
    EXPECT_EQ(Mostrados(), QStringList());
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroParte, CodigoOperario, NumeroOrden, Unidad, CodigoOperacion, "
                                   "CodigoProceso, Tiempo, Tarifa, Importe, CantidadRealizada, CantidadDefectuosas "
                                   "FROM PARTEF ORDER BY NumeroParte")),
              QStringLiteral("1|4|900|U1|OP1|PR2|3|25|75|4|1;2|4|901|||PR1|2|42|84|4|1"));
    EXPECT_EQ(Marcas(), QStringLiteral("1|SI;2|SI"));
}

TEST_F(TraspasosTest, AStopBecomesATicketByItsIncidence)
{
    const struct {
        int Incidencia;
        const char* Bono;
    } casos[] = {
        {1, "4|10:00:00|11:30:00|Parada No Imputable|80|1.5"},
        {2, "4|10:00:00|11:30:00|Parada Imputable|70|1.5"},
        // An incidence not defined counts as imputable.
        {9, "4|10:00:00|11:30:00|Parada Imputable|70|1.5"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Incidencia);
        Sql(QStringLiteral("DELETE FROM MARCAJE"));
        Sql(QStringLiteral("DELETE FROM BONO"));
        TFila inicio;
        inicio.Numero = 1;
        inicio.Hora = H(10);
        inicio.Tipo = QStringLiteral("Inicio Parada");
        inicio.Incidencia = c.Incidencia;
        Marcaje(inicio);
        TFila fin = inicio;
        fin.Numero = 2;
        fin.Hora = H(11, 30);
        fin.Tipo = QStringLiteral("Final Parada");
        Marcaje(fin);
        presencia->TraspasarMarcajeAPrimas(1, 2);
        EXPECT_EQ(FilasHora(QStringLiteral("SELECT CodigoOperario, Hora, HoraFinal, TipoTrabajo, Actividad, Tiempo "
                                           "FROM BONO")),
                  QString::fromUtf8(c.Bono));
        EXPECT_EQ(Marcas(), QStringLiteral("1|SI;2|SI"));
    }
    // A missing end writes nothing.
    Sql(QStringLiteral("DELETE FROM BONO"));
    presencia->TraspasarMarcajeAPrimas(1, 5);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM BONO")), QStringLiteral("0"));
}

} // namespace
